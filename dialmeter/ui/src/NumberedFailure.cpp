/*
 * Turns the exception being handled into a number and a text by rethrowing it, so it must be
 * called while a catch block is active: otherwise the bare throw ends the program.
 */
#include "ui/NumberedFailure.h"

#include "winglue/RuntimeError.h"

#include <new>

namespace ui {

NumberedFailure currentFailure() {
    using winglue::RuntimeError;
    try {
        throw;
    } catch (const RuntimeError& error) {
        return {error.number(), error.description()};
    } catch (const std::bad_alloc&) {
        // Caught ahead of its base std::exception, or running out of memory would be reported as 5
        // instead of 7.
        return {7, RuntimeError::standardDescription(7)};
    } catch (const std::exception& error) {
        return {5, RuntimeError::standardDescription(5) + ": " + error.what()};
    } catch (...) {
        return {5, RuntimeError::standardDescription(5)};
    }
}

} // namespace ui
