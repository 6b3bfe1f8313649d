#include "core/errorhandler.h"
#include "core/silentabort.h"

#include "core/feedback.h"

#include <cstdio>
#include <utility>

namespace ui {

Q_LOGGING_CATEGORY(lcDialogs, "pesagem.dialogs", QtWarningMsg)

namespace {

// Title of the default error box.
constexpr const char* kErrorTitle = "Erro";

// A plain error box of the feedback in force (which writes to the standard error stream where
// there are no widgets).
void defaultHandler(const QString& message) {
    feedback().errorBox(QString::fromUtf8(kErrorTitle), message);
}

// The handler in force (empty: the default above).
ErrorHandler& handlerInForce() {
    static ErrorHandler handler;
    return handler;
}

// The exception being reported (reportException).
std::exception_ptr& exceptionInReport() {
    static std::exception_ptr error;
    return error;
}

} // namespace

void abortSilently() {
    throw SilentAbort();
}

ErrorHandler setErrorHandler(ErrorHandler handler) {
    ErrorHandler previous = std::move(handlerInForce());
    handlerInForce() = std::move(handler);
    return previous;
}

void reportError(const QString& message) noexcept {
    try {
        qCInfo(lcDialogs).noquote() << "Erro mostrado:" << message;
        // A copy, so that a handler replacing itself while it runs stays alive until it returns.
        const ErrorHandler handler = handlerInForce();
        if (handler)
            handler(message);
        else
            defaultHandler(message);
    } catch (...) {
        std::fputs("error handler failed\n", stderr);
    }
}

void reportException(const std::exception_ptr& error) noexcept {
    // Nested reports (a handler whose own screen fails) keep the outer exception for afterwards.
    std::exception_ptr outer = std::exchange(exceptionInReport(), error);
    reportError(exceptionMessage(error));
    exceptionInReport() = std::move(outer);
}

std::exception_ptr errorInReport() {
    return exceptionInReport();
}

QString exceptionMessage(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Exceção desconhecida");
    }
}

ScopedErrorHandler::ScopedErrorHandler(ErrorHandler handler)
    : previous_(setErrorHandler(std::move(handler))) {}

ScopedErrorHandler::~ScopedErrorHandler() {
    setErrorHandler(std::move(previous_));
}

} // namespace ui
