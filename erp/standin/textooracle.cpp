/*
 * Imitates Oracle's RPAD, TRIM and TO_CHAR on Qt strings, with nullopt in the place of NULL. A
 * number is handled as decimal text: the format is checked first, then the value is split into
 * digits, rounded to the format's fraction places and written out place by place. Dates are read
 * from ISO-like text by lerDataHora and formatted by toCharData. Malformed formats, numbers and
 * NLS parameters throw FormatoInvalido, whereas text that is no date gives nullopt. The functions
 * share no mutable state.
 */
#include "erp/standin/textooracle.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace erp::oracle {
namespace {

// Oracle treats an empty string as NULL, so results that can come out empty pass through here.
std::optional<QString> semVazio(QString texto) {
    if (texto.isEmpty())
        return std::nullopt;
    return texto;
}

// A decimal number as its digits: sign, integer digits without leading zeros, fraction digits.
struct Decimal {
    bool negativo = false;
    QString inteiro; // "" for zero
    // As written at first; arredondar brings it to exactly the number of fraction places in the
    // format.
    QString fracao;
};

Decimal lerDecimal(const QString& textoOriginal) {
    QString texto = textoOriginal.trimmed();
    bool ok = false;
    // Exponents and anything else the plain form does not cover go through a double and its shortest
    // round-trip text, which keeps the digits a person wrote (2.675 stays 2.675).
    static const QRegularExpression simples(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!simples.match(texto).hasMatch()) {
        const double valor = texto.toDouble(&ok);
        if (!ok || !std::isfinite(valor))
            throw FormatoInvalido("invalid number: " + textoOriginal.toStdString());
        // Format 'f' writes the exponent out, so 1e3 becomes 1000 and the split below sees plain
        // digits.
        texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    }
    Decimal d;
    qsizetype i = 0;
    if (texto.startsWith(QLatin1Char('-')) || texto.startsWith(QLatin1Char('+'))) {
        d.negativo = texto[0] == QLatin1Char('-');
        i = 1;
    }
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'), i);
    d.inteiro = texto.mid(i, ponto < 0 ? -1 : ponto - i);
    d.fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
    // Leading zeros would count as digits in the width check of toCharNumero; 0.50 ends up as ""
    // and "50".
    while (d.inteiro.startsWith(QLatin1Char('0')))
        d.inteiro.remove(0, 1);
    return d;
}

// Rounds the fraction to `casas` digits, half away from zero.
void arredondar(Decimal& d, int casas) {
    if (d.fracao.size() <= casas) {
        // The padding matters to toCharNumero, which takes one character from here for each
        // fraction place.
        d.fracao = d.fracao.leftJustified(casas, QLatin1Char('0'));
        return;
    }
    // The first dropped digit alone decides, and because the sign is kept apart, -2.5 goes to -3
    // just as 2.5 goes to 3.
    const bool sobe = d.fracao[casas] >= QLatin1Char('5');
    QString digitos = d.inteiro + d.fracao.left(casas);
    if (sobe) {
        qsizetype k = digitos.size() - 1;
        // The carry runs through integer and fraction as one string: 9.996 to 2 places gives 999,
        // then 000, then 1000 with the 1 put in front, which splits into 10 and 00.
        while (k >= 0 && digitos[k] == QLatin1Char('9')) {
            digitos[k] = QLatin1Char('0');
            --k;
        }
        if (k < 0)
            digitos.prepend(QLatin1Char('1'));
        else
            digitos[k] = QChar(digitos[k].unicode() + 1);
    }
    // Split from the right, because the carry may have added a digit on the left.
    d.inteiro = digitos.left(digitos.size() - casas);
    d.fracao = digitos.right(casas);
    while (d.inteiro.startsWith(QLatin1Char('0')))
        d.inteiro.remove(0, 1);
}

struct Separadores {
    QChar decimal = QLatin1Char('.');
    QChar grupo = QLatin1Char(',');
};

Separadores lerNls(const std::optional<QString>& nls) {
    Separadores s;
    if (!nls || nls->trimmed().isEmpty())
        return s;
    static const QRegularExpression re(QStringLiteral("^\\s*NLS_NUMERIC_CHARACTERS\\s*=\\s*'(.)(.)'\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The first quoted character is the decimal mark, the second the group mark; equal marks are
    // refused because the output would be ambiguous.
    const auto m = re.match(*nls);
    if (!m.hasMatch() || m.captured(1) == m.captured(2))
        throw FormatoInvalido("invalid NLS parameter: " + nls->toStdString());
    s.decimal = m.captured(1)[0];
    s.grupo = m.captured(2)[0];
    return s;
}

} // namespace

std::optional<QString> rpad(const std::optional<QString>& texto, std::optional<qint64> largura) {
    if (!texto || texto->isEmpty() || !largura || *largura < 1)
        return std::nullopt;
    // The width counts code points, so a character stored as a surrogate pair counts once and is
    // not cut in half.
    QList<uint> pontos = texto->toUcs4();
    const auto n = static_cast<qsizetype>(*largura);
    // Longer text is cut to the width, as in Oracle: "abc" with width 2 gives "ab", with width 5
    // "abc" and two blanks.
    if (pontos.size() > n)
        pontos.resize(n);
    QString resultado =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), pontos.size());
    if (pontos.size() < n)
        resultado += QString(n - pontos.size(), QLatin1Char(' '));
    return resultado;
}

// Strips blanks alone; QString::trimmed would take tabs and line breaks too. Text made of blanks
// becomes nullopt.
std::optional<QString> trim(const std::optional<QString>& texto) {
    if (!texto)
        return std::nullopt;
    qsizetype inicio = 0;
    qsizetype fim = texto->size();
    while (inicio < fim && (*texto)[inicio] == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && (*texto)[fim - 1] == QLatin1Char(' '))
        --fim;
    return semVazio(texto->mid(inicio, fim - inicio));
}

std::optional<QString> toCharNumero(const std::optional<QString>& numero,
                                    const std::optional<QString>& formato,
                                    const std::optional<QString>& nls) {
    if (!numero || !formato || formato->isEmpty())
        return std::nullopt;
    const Separadores sep = lerNls(nls);

    QString elementos = *formato;
    bool fm = false;
    if (elementos.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fm = true;
        // With the prefix gone, indexes into elementos and the width count real format elements.
        elementos.remove(0, 2);
    }
    const auto invalido = [&] {
        return FormatoInvalido("invalid number format model: " + formato->toStdString());
    };
    if (elementos.isEmpty())
        throw invalido();
    bool simbolos = false; // . ,
    bool nomes = false;    // D G
    qsizetype posDecimal = -1;
    int digitosInteiros = 0;
    int digitosFracao = 0;
    // Checks the whole format before the number is read and counts its digit places; one decimal
    // mark is allowed, and no group mark after it.
    for (qsizetype i = 0; i < elementos.size(); ++i) {
        const QChar c = elementos[i].toUpper();
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            (posDecimal < 0 ? digitosInteiros : digitosFracao) += 1;
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (posDecimal >= 0)
                throw invalido();
            posDecimal = i;
            (c == QLatin1Char('.') ? simbolos : nomes) = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('G')) {
            if (posDecimal >= 0)
                throw invalido();
            (c == QLatin1Char(',') ? simbolos : nomes) = true;
        } else {
            throw invalido();
        }
    }
    if (simbolos && nomes)
        throw invalido();

    Decimal d = lerDecimal(*numero);
    // Rounding comes before the width check because it can add a digit: 999.5 in format 999
    // becomes 1000, which does not fit and gives ####.
    arredondar(d, digitosFracao);
    // Judged after rounding, so -0.004 with two fraction places shows no minus sign.
    const bool zero = d.inteiro.isEmpty() && !d.fracao.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const bool negativo = d.negativo && !zero;
    // One column more than the format, for the sign.
    const qsizetype largura = elementos.size() + 1;
    if (d.inteiro.size() > digitosInteiros)
        return QString(largura, QLatin1Char('#'));

    // Place of the first 0 among the integer digits (from the left), counted in digits.
    int primeiroZero = digitosInteiros;
    {
        // From the first 0 on, empty places print as zeros: format 9990 gives 3, format 0999 gives
        // 0. Without any 0 the value stays digitosInteiros, which no place reaches.
        int k = 0;
        for (qsizetype i = 0; i < elementos.size() && (posDecimal < 0 || i < posDecimal); ++i) {
            const QChar c = elementos[i];
            if (c == QLatin1Char('0') && primeiroZero == digitosInteiros)
                primeiroZero = k;
            if (c == QLatin1Char('9') || c == QLatin1Char('0'))
                ++k;
        }
    }
    QString inteiro = d.inteiro;
    // Zero has no integer digits, so a format such as 999 would print blanks; this gives it one 0.
    // With fraction places the integer part stays blank.
    if (inteiro.isEmpty() && primeiroZero == digitosInteiros && digitosFracao == 0 && digitosInteiros > 0)
        inteiro = QStringLiteral("0");

    // This blank is the sign column, and the minus sign below relies on it being there.
    QString saida(QLatin1Char(' '));
    int digito = 0; // integer digit places seen
    int fracao = 0;
    bool escreveu = false;
    // Index in `saida` after which the fraction's removable trailing places start (FM).
    for (qsizetype i = 0; i < elementos.size(); ++i) {
        const QChar c = elementos[i].toUpper();
        const bool depois = posDecimal >= 0 && i > posDecimal;
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (depois) {
                saida += d.fracao[fracao++];
                continue;
            }
            // Aligns the digits to the right: 42 in format 9999 gives -2, -1, 0 and 1, so the
            // first two places are blank and the others take 4 and 2.
            const int indice = digito - (digitosInteiros - static_cast<int>(inteiro.size()));
            if (indice >= 0) {
                saida += inteiro[indice];
                escreveu = true;
            } else if (digito >= primeiroZero) {
                saida += QLatin1Char('0');
                escreveu = true;
            } else {
                saida += QLatin1Char(' ');
            }
            ++digito;
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            saida += c == QLatin1Char('D') ? sep.decimal : QLatin1Char('.');
        } else {
            const QChar grupo = c == QLatin1Char('G') ? sep.grupo : QLatin1Char(',');
            // A group mark shows once a digit stands before it; 1234 in 9,999,999 leaves the first
            // comma blank and prints 1,234.
            saida += escreveu ? grupo : QLatin1Char(' ');
        }
    }
    if (fm && posDecimal >= 0) {
        // Trailing zeros of 9 places after the decimal character go.
        qsizetype i = elementos.size() - 1;
        // Stops at a 0 place or at the decimal mark, which stays: with FM9.99, 1.5 gives "1.5" and
        // 2 gives "2.".
        while (i > posDecimal && elementos[i] == QLatin1Char('9') && saida.endsWith(QLatin1Char('0'))) {
            saida.chop(1);
            --i;
        }
    }
    if (negativo) {
        qsizetype primeiro = 0;
        while (primeiro < saida.size() && saida[primeiro] == QLatin1Char(' '))
            ++primeiro;
        // The minus sign goes right before the first printed character, so -42 in 9999 gives two
        // blanks and -42. It must be set before FM strips the leading blanks, or no column would
        // be left for it.
        saida[primeiro - 1] = QLatin1Char('-');
    }
    if (fm) {
        qsizetype inicio = 0;
        while (inicio < saida.size() && saida[inicio] == QLatin1Char(' '))
            ++inicio;
        saida.remove(0, inicio);
    }
    return semVazio(saida);
}

std::optional<QString> toCharData(const std::optional<QDateTime>& dataHora,
                                  const std::optional<QString>& formato) {
    if (!dataHora || !formato || formato->isEmpty())
        return std::nullopt;
    const QString& f = *formato;
    const QDate data = dataHora->date();
    const QTime hora = dataHora->time();
    const auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString saida;
    qsizetype i = 0;
    // Tests for an element at the current position, ignoring case. Longer elements must be tried
    // before their own beginnings: if HH came before HH24, the 24 left over would be refused.
    const auto em = [&](const char* elemento) {
        return QStringView(f).mid(i).startsWith(QLatin1String(elemento), Qt::CaseInsensitive);
    };
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == QLatin1Char('"')) {
            const qsizetype fim = f.indexOf(QLatin1Char('"'), i + 1);
            if (fim < 0)
                throw FormatoInvalido("invalid date format model: " + f.toStdString());
            // Quoted text is copied as it stands, without its quotes; an unclosed quote is an
            // error.
            saida += f.mid(i + 1, fim - i - 1);
            i = fim + 1;
        } else if (QStringLiteral(" -/,.;:").contains(c)) {
            saida += c;
            ++i;
        } else if (em("YYYY")) {
            saida += QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (em("HH24")) {
            saida += dois(hora.hour());
            i += 4;
        } else if (em("HH12")) {
            // On the 12-hour clock hours 0 and 12 both show as 12, and 13 as 01.
            saida += dois(hora.hour() % 12 == 0 ? 12 : hora.hour() % 12);
            i += 4;
        } else if (em("YY")) {
            saida += dois(data.year() % 100);
            i += 2;
        } else if (em("MM")) {
            saida += dois(data.month());
            i += 2;
        } else if (em("DD")) {
            saida += dois(data.day());
            i += 2;
        } else if (em("HH")) {
            saida += dois(hora.hour() % 12 == 0 ? 12 : hora.hour() % 12);
            i += 2;
        } else if (em("MI")) {
            saida += dois(hora.minute());
            i += 2;
        } else if (em("SS")) {
            saida += dois(hora.second());
            i += 2;
        } else {
            throw FormatoInvalido("invalid date format model: " + f.toStdString());
        }
    }
    return semVazio(saida);
}

std::optional<QDateTime> lerDataHora(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that did not match read as 0, so a date alone means midnight; fractions of a second
    // are matched but dropped.
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits, not ranges, so 2023-02-30 gets this far and is turned away here.
    if (!data.isValid() || !hora.isValid())
        return std::nullopt;
    // A wall-clock value: no local zone can skip it.
    return QDateTime(data, hora, Qt::UTC);
}

} // namespace erp::oracle
