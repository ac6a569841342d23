/*
 * Reads numbers from the start of free text, leaving it to winglue to decide how far a number
 * reaches.
 */
#include "tray/Numbers.h"

#include "winglue/Numbers.h"
#include "winglue/Text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace tray {

std::optional<double> leadingNumber(std::string_view text) {
    text = winglue::trimBlanks(text);
    std::size_t length = winglue::numberLength(text);
    if (length == 0)
        return std::nullopt;
    // strtod needs a terminated string, which a view does not promise; the copy also stops it
    // reading past the accepted length.
    return std::strtod(std::string(text.substr(0, length)).c_str(), nullptr);
}

std::int32_t leadingWholeNumber(std::string_view text) {
    std::optional<double> number = leadingNumber(text);
    if (!number || std::isnan(*number))
        return 0;
    double whole = std::nearbyint(*number); // the default rounding takes halves to the even one
    // Limits are tested before the cast, since converting a double out of range is undefined;
    // infinities end here too.
    if (whole >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(whole);
}

bool isNumeric(std::string_view text) {
    return winglue::isNumeric(text);
}

} // namespace tray
