/*
 * Turns the exception being handled into a number and a description by rethrowing it and sorting
 * it by type.
 */
#include "qtdesktop/NumberedFailure.h"

#include "winglue/RuntimeError.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace qtdesktop {

// Needs an exception being handled, for a bare throw without one ends the program. The derived
// standard types are caught before std::exception, which would otherwise take them.
NumberedFailure currentFailure() {
    using winglue::RuntimeError;
    try {
        throw;
    } catch (const RuntimeError& error) {
        return {error.number(), error.description()};
    } catch (const std::bad_alloc&) {
        return {7, RuntimeError::standardDescription(7)};
    } catch (const std::filesystem::filesystem_error& error) {
        // A missing file "/tmp/a.log" gives 53 and its standard text, followed by ("/tmp/a.log").
        const int number = error.code() == std::errc::no_such_file_or_directory ? 53
                           : error.code() == std::errc::permission_denied       ? 70
                                                                                : 75;
        std::string description = RuntimeError::standardDescription(number);
        if (!error.path1().empty())
            description += " (\"" + error.path1().string() + "\")";
        return {number, description};
    } catch (const std::exception& error) {
        return {5, RuntimeError::standardDescription(5) + ": " + error.what()};
    } catch (...) {
        return {5, RuntimeError::standardDescription(5)};
    }
}

} // namespace qtdesktop
