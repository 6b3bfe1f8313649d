#include "core/arredondamento.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Caso {
    double valor;
    int casas;
    double esperado;
};

// The weighing station's rule.
TEST(Arredonda, MetadesSeAfastamDoZero) {
    const Caso casos[] = {
        {2.0005, 3, 2.001}, {-2.0005, 3, -2.001}, {2.0004, 3, 2.0},    {122.4489795, 3, 122.449},
        {0.125, 2, 0.13},   {-0.125, 2, -0.13},   {1.0049999, 2, 1.0}, {2.5, 0, 3.0},
        {-2.5, 0, -3.0},    {0.0, 3, 0.0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(arredondaMeioAfastadoComFolga(c.valor, c.casas), c.esperado)
            << c.valor << " com " << c.casas;
}

// The rule of label checks and number pictures: the value as 15 significant digits write it.
TEST(Arredonda, Em15DigitosComoEscrito) {
    const Caso casos[] = {
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {1.005, 2, 1.01},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {2.0005, 3, 2.001},
        {2.0004, 3, 2.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.0, 2, 0.0},
        {1234.5678, 2, 1234.57},
        {0.4999999995, 0, 0.0}, // not a half: the margin of the station's rule does not apply
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(arredondaMeioAfastadoEm15Digitos(c.valor, c.casas), c.esperado)
            << c.valor << " com " << c.casas;
}

// Where the two rules part: a fraction a hair below one half is a half for the station only.
TEST(Arredonda, AsDuasRegrasDiferemPertoDaMetade) {
    EXPECT_DOUBLE_EQ(arredondaMeioAfastadoComFolga(0.4999999995, 0), 1.0);
    EXPECT_DOUBLE_EQ(arredondaMeioAfastadoEm15Digitos(0.4999999995, 0), 0.0);
}

// Values without digits to round stay what they are under both rules.
TEST(Arredonda, NaoNumerosEInfinitos) {
    const double inf = std::numeric_limits<double>::infinity();
    for (auto regra : {&arredondaMeioAfastadoComFolga, &arredondaMeioAfastadoEm15Digitos}) {
        EXPECT_TRUE(std::isnan(regra(std::numeric_limits<double>::quiet_NaN(), 2)));
        EXPECT_EQ(regra(inf, 2), inf);
        EXPECT_EQ(regra(-inf, 2), -inf);
    }
}

} // namespace
