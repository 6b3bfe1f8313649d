#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// A database failure. message() is the server's own text, unchanged; sqlState() is the server's
// error code where the backend has one.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& sqlState = {})
        : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState) {}
    const QString& message() const { return message_; }
    const QString& sqlState() const { return sqlState_; }

private:
    QString message_;
    QString sqlState_;
};

} // namespace db
