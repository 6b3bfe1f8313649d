/*
 * Makes, derives and compares salted password hashes as hexadecimal text; the salt is decoded
 * before hashing, so the digest covers its bytes and not its digits.
 */
#include "erp/standin/passwordhash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace erp {

QString passwordHash(const QString& saltHex, const QString& password, int iterations) {
    const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toUtf8());
    QByteArray digest = hash.result();
    // The digest above is already round one, so a count of 1 runs no further round.
    for (int i = 1; i < iterations; ++i) {
        hash.reset();
        hash.addData(digest);
        hash.addData(salt);
        digest = hash.result();
    }
    return QString::fromLatin1(digest.toHex());
}

QString newPasswordSalt() {
    QByteArray salt(16, '\0');
    for (auto& byte : salt)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

bool sameHash(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    // Differences gather over the full length; returning at the first mismatch would let the time
    // show its place.
    unsigned difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned>(a[i].unicode() ^ b[i].unicode());
    return difference == 0;
}

} // namespace erp
