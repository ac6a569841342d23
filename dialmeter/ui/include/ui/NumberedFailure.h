#pragma once

#include <string>

namespace ui {

// A failure as the main window reports it: the number and the description of its "Error number"
// box.
struct NumberedFailure {
    int number;
    std::string description;
};

// The failure being handled; call it inside a catch block, on any thread. A numbered run-time
// error gives its own number and description, a lack of memory 7, anything else 5, with the
// exception's own text after the description of 5 when it has one.
NumberedFailure currentFailure();

} // namespace ui
