#include "leituraetiqueta.h"

#include <cmath>

LeituraEtiqueta leEtiqueta(const QString& etiqueta) {
    LeituraEtiqueta r;
    // Prefix, taken from the text as it stands (a leading blank is no prefix).
    if (etiqueta.left(1).trimmed().toUpper() != QLatin1String("R"))
        return r;
    // The record's id: digits only (other forms of a number, such as "1e5", "-3", "1.5", "nan" or
    // "inf", name no record).
    const QString numero = etiqueta.mid(1, 13).trimmed();
    bool digitos = !numero.isEmpty();
    for (const QChar c : numero)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    r.idRegistroAbate = digitos ? numero.toDouble() : 0;
    if (!digitos) {
        r.resultado = LeituraEtiqueta::Resultado::NumeroInvalido;
        r.erro = QStringLiteral("'%1' não é um valor numérico válido").arg(numero);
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
        r.erro = QStringLiteral("'%1' não é um valor inteiro válido").arg(lado);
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
