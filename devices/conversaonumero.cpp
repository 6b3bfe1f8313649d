/*
 * Turns scale text into numbers and cuts or cleans such text. The number conversion checks the
 * characters itself while building an ASCII copy, then lets std::from_chars compute the value, so
 * the result does not depend on the locale. The other functions return a new text and leave the
 * caller's as it was.
 */
#include "devices/conversaonumero.h"

#include <charconv>
#include <cmath>
#include <string>

namespace devices {

std::optional<double> converteNumero(QStringView texto, QChar separadorDecimal) {
    qsizetype i = 0;
    qsizetype fim = texto.size();
    while (i < fim && texto[i] == QLatin1Char(' '))
        ++i;
    while (fim > i && texto[fim - 1] == QLatin1Char(' '))
        --fim;

    // from_chars takes no leading "+" and knows only "." as the separator, so the plus is dropped
    // and separadorDecimal is written as a point: "+12,5" with a comma separator becomes "12.5".
    std::string ascii;
    ascii.reserve(static_cast<size_t>(fim - i));
    if (i < fim && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-'))) {
        if (texto[i] == QLatin1Char('-'))
            ascii.push_back('-');
        ++i;
    }
    bool digitosMantissa = false;
    bool separador = false;
    for (; i < fim; ++i) {
        const QChar c = texto[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii.push_back(static_cast<char>(c.unicode()));
            digitosMantissa = true;
        } else if (c == separadorDecimal && !separador) {
            ascii.push_back('.');
            separador = true;
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough: with a comma separator ",5" and "5,"
    // pass, while "", "-" and "," fail.
    if (!digitosMantissa)
        return std::nullopt;
    if (i < fim && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < fim && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-'))) {
            ascii.push_back(static_cast<char>(texto[i].unicode()));
            ++i;
        }
        bool digitosExpoente = false;
        for (; i < fim && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'); ++i) {
            ascii.push_back(static_cast<char>(texto[i].unicode()));
            digitosExpoente = true;
        }
        if (!digitosExpoente)
            return std::nullopt;
    }
    // Whatever stopped the scan is still at i: "1 2" stops at the blank, and "1.234,5" with a
    // comma separator stops at the point.
    if (i != fim)
        return std::nullopt;

    double valor = 0;
    const char* inicio = ascii.data();
    const char* final = ascii.data() + ascii.size();
    const auto [ptr, ec] = std::from_chars(inicio, final, valor);
    if (ec != std::errc() || ptr != final || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

QString somenteDigitos(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.append(c);
    return r;
}

QString semQuebrasDeLinha(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            r.append(c);
    return r;
}

QString copia(const QString& texto, qsizetype indice, qsizetype quantidade) {
    // Position 3 of "ABCDEF" is index 2, so a count of 2 gives "CD"; positions 0 and -4 both start
    // at index 0 with the count unchanged.
    const qsizetype inicio = indice < 1 ? 0 : indice - 1;
    if (inicio >= texto.size() || quantidade <= 0)
        return {};
    return texto.mid(inicio, quantidade);
}

QString removePrimeiro(QString texto, QChar c) {
    const qsizetype p = texto.indexOf(c);
    if (p >= 0)
        texto.remove(p, 1);
    return texto;
}

} // namespace devices
