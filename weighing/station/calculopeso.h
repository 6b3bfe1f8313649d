#pragma once

#include <QString>

// Weight arithmetic and texts of the weighing station, independent of any process-wide number
// format: "." decimals, "," thousands.
namespace calculo_peso {

// The gross weight after the half's factor. Kinds: "K" subtracts the factor; "P" and "A" subtract
// what the factor adds to the half's weight with tare (divisor 1 - k*fator/100 for "P",
// 1 - fator/100 for "A", the expected weight rounded to `casas` decimals); any other kind leaves
// the weight. A factor that is not above 0 leaves the weight; a negative result becomes 0.
double aplicaFator(double bruto, const QString& tipoFator, double fator, double pesoQuente, double taraAbate,
                   double k, int casas);

// "###0.000": three decimals, no thousands separator.
QString formataPeso(double valor);
// `valor` with `casas` decimals and "," between thousands ("###,###,##0.00" for 2).
QString formataMilhar(double valor, int casas);

} // namespace calculo_peso
