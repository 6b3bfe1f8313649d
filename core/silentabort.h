#pragma once

#include <exception>

namespace ui {

// Ends the current user action quietly: the guard of the entry point that runs the action catches it
// and shows nothing. Thrown after a refusal that has already been shown to the operator.
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "silent abort"; }
};

// Throws SilentAbort.
[[noreturn]] void abortSilently();

} // namespace ui
