#pragma once

#include <string>

namespace qtdesktop {

// A failure as the programs report it: the number and the description of its numbered box.
struct NumberedFailure {
    int number;
    std::string description;
};

// The failure being handled; call it inside a catch block, on any thread. A numbered run-time
// error gives its own number and description, a lack of memory 7, a file the system could not
// find, open or use 53, 70 or 75 with its path, anything else 5, with the exception's own text
// after the description of 5 when it has one.
NumberedFailure currentFailure();

} // namespace qtdesktop
