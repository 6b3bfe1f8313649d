#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Text helpers of the scale parser.
namespace devices {

// Strict text-to-number conversion: leading and trailing spaces, an optional sign, digits, at most
// one `separadorDecimal` and an optional exponent. Anything else (an empty text, a blank inside the
// number, a second separator, an out-of-range value) is a failure.
std::optional<double> converteNumero(QStringView texto, QChar separadorDecimal);

// The characters "0" to "9" of `texto`, in their order.
QString somenteDigitos(QStringView texto);

// `texto` without carriage returns and line feeds.
QString semQuebrasDeLinha(QStringView texto);

// Up to `quantidade` characters of `texto` from the 1-based position `indice`; a position below 1
// counts as 1, a position past the end or a negative count gives an empty text.
QString copia(const QString& texto, qsizetype indice, qsizetype quantidade);

// `texto` without the first occurrence of `c` (unchanged when it has none).
QString removePrimeiro(QString texto, QChar c);

} // namespace devices
