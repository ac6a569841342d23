/*
 * Builds the exception that carries a numbered run-time error. Given just a number, it looks up
 * the standard text, so RuntimeError(6) reads "Overflow"; a number without an entry gets the
 * general wording of the default case.
 */
#include "winglue/RuntimeError.h"

namespace winglue {

RuntimeError::RuntimeError(int number) : RuntimeError(number, standardDescription(number)) {}

// The base class is initialised before the members, so it copies the description before the move
// empties it, and both hold the same text.
RuntimeError::RuntimeError(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_description(std::move(description)) {}

std::string RuntimeError::standardDescription(int number) {
    switch (number) {
    case 5:
        return "Invalid procedure call or argument";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    case 52:
        return "Bad file name or number";
    case 53:
        return "File not found";
    case 55:
        return "File already open";
    case 57:
        return "Device I/O error";
    case 61:
        return "Disk full";
    case 62:
        return "Input past end of file";
    case 70:
        return "Permission denied";
    case 75:
        return "Path/File access error";
    case 76:
        return "Path not found";
    default:
        return "Application-defined or object-defined error";
    }
}

} // namespace winglue
