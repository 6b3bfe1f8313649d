#include "station/calculopeso.h"

#include <cmath>

namespace calculo_peso {

double arredonda(double valor, int casas) {
    const double escala = std::pow(10.0, casas);
    const double escalado = std::fabs(valor) * escala;
    double inteiro = std::floor(escalado);
    // A half that binary floating point holds a hair below .5 (2.0005 * 1000 = 2000.4999...) is
    // still a half.
    if (escalado - inteiro >= 0.5 - 1e-9)
        inteiro += 1;
    return std::copysign(inteiro / escala, valor);
}

double aplicaFator(double bruto, const QString& tipoFator, double fator, double pesoQuente, double taraAbate,
                   double k, int casas) {
    if (!(fator > 0))
        return bruto;
    if (tipoFator == QLatin1String("K")) {
        bruto -= fator;
    } else if (tipoFator == QLatin1String("P") || tipoFator == QLatin1String("A")) {
        const double base = pesoQuente + taraAbate;
        const double divisor = tipoFator == QLatin1String("P") ? 1 - k * fator / 100 : 1 - fator / 100;
        const double esperado = arredonda(base / divisor, casas);
        bruto -= esperado - base;
    }
    return bruto < 0 ? 0 : bruto;
}

QString formataPeso(double valor) {
    QString texto = QString::number(arredonda(valor, 3), 'f', 3);
    if (texto == QLatin1String("-0.000"))
        texto = QStringLiteral("0.000");
    return texto;
}

QString formataMilhar(double valor, int casas) {
    const double arredondado = arredonda(valor, casas);
    QString texto = QString::number(std::fabs(arredondado), 'f', casas);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    for (qsizetype i = (ponto < 0 ? texto.size() : ponto) - 3; i > 0; i -= 3)
        texto.insert(i, QLatin1Char(','));
    return arredondado < 0 ? QLatin1Char('-') + texto : texto;
}

} // namespace calculo_peso
