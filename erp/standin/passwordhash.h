#pragma once

#include <QByteArray>
#include <QString>

namespace erp {

// Password hash of the embedded plant's log-in judge: SHA-256 applied `iterations` times,
// h1 = SHA256(salt || password as UTF-8), h(i+1) = SHA256(h(i) || salt). Salt and result travel as
// lower-case hexadecimal text.
inline constexpr int kPasswordHashIterations = 10000;

QString passwordHash(const QString& saltHex, const QString& password,
                     int iterations = kPasswordHashIterations);

// A fresh random salt of 16 bytes as hexadecimal text.
QString newPasswordSalt();

// Compares two hashes in time that does not depend on where they differ.
bool sameHash(const QString& a, const QString& b);

} // namespace erp
