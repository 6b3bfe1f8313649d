#pragma once

#include <exception>

namespace ui {

// Runs a handler of a message form so that nothing escapes into Qt's event loop. The message forms
// are the last line of error reporting (the error form itself shows its failures through them), so
// a failure inside one of their handlers is swallowed: the form stays usable and the caller's
// message flow goes on.
template <typename Handler>
void runGuarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
    }
}

} // namespace ui
