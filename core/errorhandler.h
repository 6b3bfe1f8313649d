#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <functional>

namespace ui {

// The dialogs' log ("pesagem.dialogs"): every error reported to the handler in force (info), before
// the operator sees it. Quiet below warnings unless the rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

// Receives the raw text of an exception that reached a guarded entry point.
using ErrorHandler = std::function<void(const QString& message)>;

// Installs the handler in force; an empty handler restores the default (a plain modal error box
// showing the raw text, or a warning on stderr when the process has no widgets). Returns the
// handler that was in force before.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Passes `message` to the handler in force. Never throws: a failing handler is reported on stderr.
void reportError(const QString& message) noexcept;

// Passes the text of `error` to the handler in force; while the handler runs, errorInReport() gives
// `error` itself, so that a handler can read what the exception carries beyond its text (a database
// error's code and cause). Never throws.
void reportException(const std::exception_ptr& error) noexcept;

// The exception whose text the handler in force is receiving (null outside reportException()).
std::exception_ptr errorInReport();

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
