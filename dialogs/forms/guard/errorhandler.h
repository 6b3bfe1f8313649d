#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace ui {

// Receives the raw text of an exception that reached a guarded entry point.
using ErrorHandler = std::function<void(const QString& message)>;

// Installs the handler in force; an empty handler restores the default (a plain modal error box
// showing the raw text, or a warning on stderr when the process has no widgets). Returns the
// handler that was in force before.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Passes `message` to the handler in force. Never throws: a failing handler is reported on stderr.
void reportError(const QString& message) noexcept;

// Raw text of an exception: what() as UTF-8, or a fixed text for exceptions of unknown type.
QString exceptionMessage(const std::exception_ptr& error);

// Replaces the handler in force for its lifetime (tests, tools).
class ScopedErrorHandler {
  public:
    explicit ScopedErrorHandler(ErrorHandler handler);
    ~ScopedErrorHandler();
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

  private:
    ErrorHandler previous_;
};

} // namespace ui
