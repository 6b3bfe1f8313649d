#include "station/leituraetiqueta.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// A traceability label has this many characters.
constexpr qsizetype kTamanhoEtiqueta = 16;

// Texts marked for lupdate with the presenter's context, where the station's texts are.
QString traduz(const char* texto) {
    return QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", texto);
}

// A label that cannot be read: the message names it and says what is wrong with it.
QString ilegivel(const QString& etiqueta, const QString& motivo) {
    return traduz(QT_TRANSLATE_NOOP("ConferenciaCarcacaDetalhePresenter", "Etiqueta \"%1\" ilegível: %2"))
        .arg(etiquetaLegivel(etiqueta), motivo);
}

} // namespace

QString etiquetaLegivel(const QString& etiqueta) {
    constexpr qsizetype kMostrados = 40;
    QString texto;
    for (const QChar c : etiqueta.left(kMostrados)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            texto += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            texto += c;
    }
    if (etiqueta.size() > kMostrados)
        texto += QStringLiteral("… (%1 caracteres)").arg(etiqueta.size());
    return texto;
}

LeituraEtiqueta leEtiqueta(const QString& etiqueta) {
    LeituraEtiqueta r;
    const qsizetype tamanho = etiqueta.trimmed().size();
    // Prefix, taken from the text as it stands (a leading blank is no prefix). A text longer than a
    // label is no traceability label either, whatever it starts with: a reader that lost its end
    // character runs labels together, and such a text must never be read by its first 16 characters.
    if (etiqueta.left(1).trimmed().toUpper() != QLatin1String("R") || tamanho > kTamanhoEtiqueta)
        return r;
    if (tamanho < kTamanhoEtiqueta - 1) {
        r.resultado = LeituraEtiqueta::Resultado::NumeroInvalido;
        r.erro = ilegivel(etiqueta, traduz(QT_TRANSLATE_NOOP("ConferenciaCarcacaDetalhePresenter",
                                                             "tem %1 caracteres, uma etiqueta tem %2."))
                                        .arg(tamanho)
                                        .arg(kTamanhoEtiqueta));
        return r;
    }
    // The record's id: digits only (other forms of a number, such as "1e5", "-3", "1.5", "nan" or
    // "inf", name no record).
    const QString numero = etiqueta.mid(1, 13).trimmed();
    bool digitos = !numero.isEmpty();
    for (const QChar c : numero)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    r.idRegistroAbate = digitos ? numero.toDouble() : 0;
    if (!digitos) {
        r.resultado = LeituraEtiqueta::Resultado::NumeroInvalido;
        r.erro = ilegivel(etiqueta, traduz(QT_TRANSLATE_NOOP("ConferenciaCarcacaDetalhePresenter",
                                                             "os caracteres 2 a 14 não são um número.")));
        return r;
    }
    QString lado = etiqueta.trimmed().mid(14, 1);
    if (lado == QLatin1String("A"))
        lado = QStringLiteral("1");
    else if (lado == QLatin1String("B"))
        lado = QStringLiteral("2");
    bool ok = false;
    r.banda = lado.toInt(&ok);
    if (!ok) {
        r.resultado = LeituraEtiqueta::Resultado::BandaInvalida;
        r.erro =
            ilegivel(etiqueta, traduz(QT_TRANSLATE_NOOP("ConferenciaCarcacaDetalhePresenter",
                                                        "o caractere 15 não é uma banda (1, 2, A ou B).")));
        return r;
    }
    r.resultado = r.banda == 1 || r.banda == 2 ? LeituraEtiqueta::Resultado::Lida
                                               : LeituraEtiqueta::Resultado::BandaInvalida;
    return r;
}

QString completaCodigoEtiqueta(const QString& digitada,
                               const std::function<int(int tamanho)>& qtdDigitosCaixa) {
    const QString codBarra = digitada.trimmed();
    if (codBarra == QLatin1String("PA") || codBarra.size() >= 16)
        return digitada;
    const int tamanho = static_cast<int>(codBarra.size());
    if (qtdDigitosCaixa(tamanho) == tamanho)
        return digitada;
    const int qtdDig = 16 - tamanho;
    const QChar primeiro = codBarra.isEmpty() ? QChar() : codBarra.front();
    if (primeiro != QLatin1Char('R') && primeiro != QLatin1Char('A'))
        return QLatin1Char('R') + QString(qtdDig - 1, QLatin1Char('0')) + codBarra;
    return primeiro + QString(qtdDig, QLatin1Char('0')) + codBarra.mid(1);
}
