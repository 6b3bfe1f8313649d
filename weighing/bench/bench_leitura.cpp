// The reading path of the weighing station: one scale string handed to the form as the network
// scale delivers it, parsed, factored, shown and run through the interlock, with the half identified,
// the weighing open, automatic confirmation off and no configured wait. Timed per reading, then
// again with the paint of what each reading changed (what the operator sees).
//
//   QT_QPA_PLATFORM=offscreen bench_leitura [--gtest_filter=...]
// Environment: PESAGEM_BENCH_LEITURAS (readings per series, default 20000).

#include "weighing/tests/estacaoformfixture.h"

#include "db/query.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

struct Figuras {
    double p50 = 0, p99 = 0, maximo = 0;
};

Figuras figuras(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    auto q = [&](double p) { return us[static_cast<size_t>(p * static_cast<double>(us.size() - 1))]; };
    return {q(0.50), q(0.99), us.back()};
}

// A scale cycle: empty at zero, a half hung (unstable readings settling), stable at a weight, taken
// off. Weights in kg; the station's interlock sees every kind of reading.
struct Leitura {
    double peso;
    bool estavel;
};
std::vector<Leitura> ciclo() {
    std::vector<Leitura> c;
    for (int i = 0; i < 3; ++i)
        c.push_back({0.0, true});
    for (double p : {40.0, 96.5, 118.2, 114.9, 113.4})
        c.push_back({p, false});
    for (int i = 0; i < 6; ++i)
        c.push_back({113.0, true});
    for (double p : {60.0, 12.0})
        c.push_back({p, false});
    return c;
}

class BenchLeitura : public EstacaoFormTest {};

TEST_P(BenchLeitura, CaminhoDaLeitura) {
    // No wait between readings: the path itself is measured.
    execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca_item set sleep = 0"));
    execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca set sleep = 0"));
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    identifica(QStringLiteral("R100000000000710"));
    ASSERT_TRUE(e.presenter()->Pesando()) << "the half was not identified";
    e.chkPesagemAuto()->setChecked(false);

    const int n = qEnvironmentVariableIsSet("PESAGEM_BENCH_LEITURAS")
                      ? qEnvironmentVariableIntValue("PESAGEM_BENCH_LEITURAS")
                      : 20000;
    const std::vector<Leitura> c = ciclo();
    std::vector<QString> textos;
    for (const Leitura& l : c)
        textos.push_back(QString::fromLatin1(BalancaRede::texto(l.peso, l.estavel)));

    std::vector<double> semPintura, comPintura;
    semPintura.reserve(static_cast<size_t>(n));
    comPintura.reserve(static_cast<size_t>(n));
    // Interleaved: each reading is timed once without and once with the repaint, so both series see
    // the same machine load.
    for (int i = 0; i < n; ++i) {
        const QString& texto = textos[static_cast<size_t>(i) % textos.size()];
        auto t0 = Relogio::now();
        e.ssClientBalancaRead(texto);
        auto t1 = Relogio::now();
        semPintura.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        t0 = Relogio::now();
        e.ssClientBalancaRead(texto);
        // The pending paint of what the reading changed (the labels it updated), as the event loop
        // does it next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        t1 = Relogio::now();
        comPintura.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (i % 256 == 0)
            QCoreApplication::processEvents();
    }
    // The last reading of the last cycle reached the display.
    EXPECT_FALSE(e.txtPesoBruto()->text().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

    const Figuras a = figuras(semPintura), b = figuras(comPintura);
    std::printf("reading path, %d readings each (offscreen widgets, no wait)\n", n);
    std::printf("  parse+factor+display+interlock   p50 %8.1f us  p99 %8.1f us  max %8.1f us\n", a.p50, a.p99,
                a.maximo);
    std::printf("  the same + its paint             p50 %8.1f us  p99 %8.1f us  max %8.1f us\n", b.p50, b.p99,
                b.maximo);
}

INSTANTIATE_TEST_SUITE_P(SQLite, BenchLeitura, ::testing::Values(db::Backend::SQLite),
                         testsupport::backendLabel);

} // namespace
