/*
 * Table-driven checks of the weight adjustment by factor type and of the two number formatters,
 * with no database or station behind them. Each table row goes through one call of aplicaFator and
 * is compared with a result worked out by hand. The formatter checks compare exact text, so a
 * change in rounding, sign or separators fails them.
 */
#include "station/calculopeso.h"

#include <gtest/gtest.h>

using namespace calculo_peso;

namespace {

struct CasoFator {
    const char* nome;
    const char* tipo;
    double bruto;
    // Taken off as a weight for type K, but used as a percentage for P and A. At zero or below,
    // the gross comes back untouched, even when negative.
    double fator;
    double pesoQuente;
    // Joins pesoQuente in the base, which is divided and then taken off the quotient: 125 - 122.5
    // = 2.5, leaving 97.5.
    double taraAbate;
    double k;
    // Decimals kept in the quotient before the subtraction: with one, 122.4 - 120 = 2.4, leaving
    // 97.6.
    int casas;
    double esperado;
};

class Fator : public ::testing::TestWithParam<CasoFator> {};

TEST_P(Fator, AjustaOBrutoPeloTipo) {
    const CasoFator& c = GetParam();
    EXPECT_NEAR(
        aplicaFator(c.bruto, QString::fromLatin1(c.tipo), c.fator, c.pesoQuente, c.taraAbate, c.k, c.casas),
        c.esperado, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Tipos, Fator,
                         ::testing::Values(
                             // K subtracts the factor.
                             CasoFator{"K", "K", 100.0, 2.5, 120, 0, 1, 3, 97.5},
                             // P: 120 / (1 - 1*2/100) = 122.449 (rounded): 2.449 subtracted.
                             CasoFator{"P", "P", 100.0, 2, 120, 0, 1, 3, 97.551},
                             // P uses K: 120 / (1 - 0.5*2/100) = 121.2121 -> 121.212.
                             CasoFator{"P_com_k", "P", 100.0, 2, 120, 0, 0.5, 3, 98.788},
                             // P with the slaughter tare in the base: 122.5 / 0.98 = 125.0 exactly.
                             CasoFator{"P_com_tara", "P", 100.0, 2, 120, 2.5, 1, 3, 97.5},
                             // A ignores K.
                             CasoFator{"A", "A", 100.0, 2, 120, 0, 0.5, 3, 97.551},
                             // One decimal: 122.44898 -> 122.4.
                             CasoFator{"P_uma_casa", "P", 100.0, 2, 120, 0, 1, 1, 97.6},
                             CasoFator{"outro_tipo", "X", 100.0, 2, 120, 0, 1, 3, 100.0},
                             CasoFator{"tipo_vazio", "", 100.0, 2, 120, 0, 1, 3, 100.0},
                             CasoFator{"fator_zero", "K", 100.0, 0, 120, 0, 1, 3, 100.0},
                             CasoFator{"fator_negativo", "K", 100.0, -3, 120, 0, 1, 3, 100.0},
                             // A negative result becomes 0, only where the factor applies.
                             CasoFator{"K_negativo", "K", 1.0, 2.5, 120, 0, 1, 3, 0.0},
                             CasoFator{"outro_negativo", "X", -5.0, 2, 120, 0, 1, 3, 0.0},
                             CasoFator{"sem_fator_negativo", "K", -5.0, 0, 120, 0, 1, 3, -5.0}),
                         [](const ::testing::TestParamInfo<CasoFator>& caso) {
                             // Becomes part of the test's name, so it must be unique in the table
                             // and hold only letters, digits and underscores.
                             return std::string(caso.param.nome);
                         });

TEST(Formatos, PontoDecimalEVirgulaDeMilhar) {
    EXPECT_EQ(formataPeso(251.35), "251.350");
    EXPECT_EQ(formataPeso(1234.5), "1234.500");
    // Rounds to zero at three decimals and must lose its minus sign.
    EXPECT_EQ(formataPeso(-0.0001), "0.000");
    EXPECT_EQ(formataPeso(-2.5), "-2.500");
    EXPECT_EQ(formataMilhar(-1, 2), "-1.00");
    EXPECT_EQ(formataMilhar(1234567.891, 2), "1,234,567.89");
    EXPECT_EQ(formataMilhar(-1234.5, 2), "-1,234.50");
    // Rounding comes before grouping: the carry adds a fourth integer digit, which needs the
    // comma.
    EXPECT_EQ(formataMilhar(999.999, 2), "1,000.00");
}

} // namespace
