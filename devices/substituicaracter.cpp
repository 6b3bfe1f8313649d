/*
 * Replaces characters in a copy, leaving the caller's string unchanged.
 */
#include "devices/substituicaracter.h"

QString SubstituiCaracter(const QString& texto, QChar de, QChar para) {
    QString r = texto;
    r.replace(de, para);
    return r;
}
