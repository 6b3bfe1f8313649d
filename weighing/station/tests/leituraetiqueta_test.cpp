#include "station/leituraetiqueta.h"

#include <gtest/gtest.h>

namespace {

using R = LeituraEtiqueta::Resultado;

struct CasoLeitura {
    const char* etiqueta;
    R resultado;
    double id;
    int banda;
};

// Any text gives an answer without throwing; only a whole record number and a half 1 or 2 are read.
TEST(LeituraEtiqueta, LeOuRecusa) {
    const CasoLeitura casos[] = {
        {"R100000000000410", R::Lida, 1000000000004, 1},
        {"r100000000000720", R::Lida, 1000000000007, 2},
        {"R 00000000001 A0", R::Lida, 1, 1},
        {"R100000000000B10", R::NumeroInvalido, 0, 0},
        {"R100000000000130", R::BandaInvalida, 1000000000001, 3},
        {"R1000000000001X0", R::BandaInvalida, 1000000000001, 0},
        {"X100000000000210", R::NaoRastreabilidade, 0, 0},
        {" R100000000000410", R::NaoRastreabilidade, 0, 0},
        {"", R::NaoRastreabilidade, 0, 0},
        {"R", R::NumeroInvalido, 0, 0},
        // Numbers in other forms than digits name no record (found by fuzz_etiqueta).
        {"R10000.000000720", R::NumeroInvalido, 0, 0},
        {"R1e5          10", R::NumeroInvalido, 0, 0},
        {"Rnan          10", R::NumeroInvalido, 0, 0},
        {"Rinf          10", R::NumeroInvalido, 0, 0},
        {"R-00000000001 10", R::NumeroInvalido, 0, 0},
        // A text longer than a label is none, whatever it starts with; a short one cannot be read.
        {"R100000000000410R", R::NaoRastreabilidade, 0, 0},
        {"R1000000000004", R::NumeroInvalido, 0, 0},
        {"R\x01\x02\x03", R::NumeroInvalido, 0, 0},
    };
    for (const CasoLeitura& c : casos) {
        const LeituraEtiqueta l = leEtiqueta(QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(l.resultado, c.resultado) << c.etiqueta;
        if (c.resultado == R::Lida || c.resultado == R::BandaInvalida) {
            EXPECT_EQ(l.idRegistroAbate, c.id) << c.etiqueta;
            EXPECT_EQ(l.banda, c.banda) << c.etiqueta;
        }
        if (c.resultado == R::NumeroInvalido) {
            EXPECT_FALSE(l.erro.isEmpty()) << c.etiqueta;
        }
    }
}

struct CasoCompleta {
    const char* digitada;
    int digitosCaixa;
    const char* esperada;
};

TEST(LeituraEtiqueta, CompletaADigitada) {
    const CasoCompleta casos[] = {
        {"R410", 0, "R000000000000410"},
        {"A7", 0, "A000000000000007"},
        {"123", 0, "R000000000000123"},
        {"PA", 0, "PA"},
        {"12345", 5, "12345"},
        {"R100000000000410", 0, "R100000000000410"},
        {"", 0, ""},
        {"\x01", 0, "R00000000000000\x01"},
    };
    for (const CasoCompleta& c : casos)
        EXPECT_EQ(completaCodigoEtiqueta(QString::fromUtf8(c.digitada), [&](int) { return c.digitosCaixa; }),
                  QString::fromUtf8(c.esperada))
            << c.digitada;
}

} // namespace
