/*
 * Rounds plain doubles by scaling with a power of ten, rounding to a whole number and dividing
 * back; neither function keeps any state.
 */
#include "core/arredondamento.h"

#include <QString>

#include <cmath>

double arredondaMeioAfastadoEm15Digitos(double valor, int casas) {
    const double escala = std::pow(10.0, casas);
    // 1.005 * 100 is held as 100.49999999999999; its 15-digit text is 100.5, so the result is 1.01
    // rather than 1.00.
    return std::round(QString::number(valor * escala, 'g', 15).toDouble()) / escala;
}

double arredondaMeioAfastadoComFolga(double valor, int casas) {
    const double escala = std::pow(10.0, casas);
    const double escalado = std::fabs(valor) * escala;
    double inteiro = std::floor(escalado);
    if (escalado - inteiro >= 0.5 - 1e-9)
        inteiro += 1;
    return std::copysign(inteiro / escala, valor);
}
