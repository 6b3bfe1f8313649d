/*
 * Corrects a scale's gross weight by the carcass factor and turns weights into display text; the
 * functions share no state, so call order is free.
 */
#include "station/calculopeso.h"

#include "core/arredondamento.h"

#include <cmath>

namespace calculo_peso {

double aplicaFator(double bruto, const QString& tipoFator, double fator, double pesoQuente, double taraAbate,
                   double k, int casas) {
    // The negated test also catches a NaN factor.
    if (!(fator > 0))
        return bruto;
    if (tipoFator == QLatin1String("K")) {
        bruto -= fator;
    } else if (tipoFator == QLatin1String("P") || tipoFator == QLatin1String("A")) {
        const double base = pesoQuente + taraAbate;
        const double divisor = tipoFator == QLatin1String("P") ? 1 - k * fator / 100 : 1 - fator / 100;
        // For "A" with factor 20 and base 100, 100 / 0.8 gives 125, so 25 comes off the gross.
        const double esperado = arredondaMeioAfastadoComFolga(base / divisor, casas);
        bruto -= esperado - base;
    }
    return bruto < 0 ? 0 : bruto;
}

QString formataPeso(double valor) {
    QString texto = QString::number(arredondaMeioAfastadoComFolga(valor, 3), 'f', 3);
    if (texto == QLatin1String("-0.000"))
        texto = QStringLiteral("0.000");
    return texto;
}

QString formataMilhar(double valor, int casas) {
    const double arredondado = arredondaMeioAfastadoComFolga(valor, casas);
    // Formatted without its sign, so -123 cannot become "-,123".
    QString texto = QString::number(std::fabs(arredondado), 'f', casas);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    // Working leftwards keeps the remaining positions valid: 1234567.00 takes commas at 4, then 1.
    for (qsizetype i = (ponto < 0 ? texto.size() : ponto) - 3; i > 0; i -= 3)
        texto.insert(i, QLatin1Char(','));
    return arredondado < 0 ? QLatin1Char('-') + texto : texto;
}

} // namespace calculo_peso
