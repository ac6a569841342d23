#pragma once

#include <string>

namespace winglue {

// What a request to the desktop (a sound, a shut-down) came to. Error 0: it went ahead.
// Otherwise the caller tells the user, in a box with the title (the program's own when empty)
// and the description; the code that makes the request shows nothing itself.
struct ActionResult {
    int error = 0;
    std::string title;
    std::string description;

    bool ok() const { return error == 0; }
    bool operator==(const ActionResult&) const = default;
};

} // namespace winglue
