#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace db {

// A database failure. message() is the server's own text, unchanged, or the fixed message of a
// routine that reports a failure in its own words; then cause() keeps the server's text behind it
// (the technical details of an error form). sqlState() is the server's error code where the backend
// has one.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString& message, const QString& sqlState = {}, const QString& cause = {})
        : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState), cause_(cause) {}
    const QString& message() const { return message_; }
    const QString& sqlState() const { return sqlState_; }
    const QString& cause() const { return cause_; }

  private:
    QString message_;
    QString sqlState_;
    QString cause_;
};

// The text of an error as the operator reads it: a database error's message, any other error's what()
// (the library's own errors keep their message there, in UTF-8).
inline QString errorText(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Error*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace db
