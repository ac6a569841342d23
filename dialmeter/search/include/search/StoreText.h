#pragma once

#include <string>
#include <string_view>

namespace search {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates (U+D800 to U+DFFF),
// nothing beyond U+10FFFF, no bytes C0, C1 or F5 to FF, no sequence cut short.
bool isUtf8(std::string_view bytes) noexcept;

// The store holds lines exactly as the modem log gave them. Text that is well-formed UTF-8 is
// taken as it is; anything else is taken as Windows-1252, the code page the modem logs of the
// time were written in, and converted (its five unassigned bytes become U+FFFD). Every front end
// shows store text through this, so all of them show the same characters.
std::string decodeStoreText(std::string_view bytes);

// The first `characters` characters of decodeStoreText(bytes), made without decoding the rest:
// what a message quotes of a line that may be very long.
std::string decodeStoreTextStart(std::string_view bytes, std::size_t characters);

} // namespace search
