// Throughput of the scale string parser: strings per second for the station's positional protocol
// (marker and repeated-reading stability) and for the bracketed protocol.
#include "devices/balanca.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each weight lasts eight strings because i / 8 is integer division: i = 0 to 7 give 100.000 and i
// = 56 to 63 give 107.000, so repeated-reading stability meets both runs and changes. Every fourth
// string carries M instead of E.
std::vector<QString> pacotes() {
    std::vector<QString> r;
    for (int i = 0; i < 64; ++i) {
        const QChar marcador = (i % 4 == 0) ? QLatin1Char('M') : QLatin1Char('E');
        r.push_back(QChar(2) + QString(marcador) + QStringLiteral("P ") +
                    QString::number(100.0 + i / 8, 'f', 3).rightJustified(6, QLatin1Char(' ')) +
                    QLatin1Char('\r'));
    }
    return r;
}

// Has to agree with the layout built by pacotes, which puts the marker second; E is the stable
// one, so three strings in four are marked stable.
void posicional(TBalanca& b, qint16 estabilizacao) {
    b.setPosicaoInicioPeso(4);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("E"));
    b.setUtilizaEstabilizacaoBalanca(estabilizacao);
    b.setQuantidadeVerificacoesPeso(2);
}

void BM_Posicional(benchmark::State& state) {
    TBalanca b;
    posicional(b, static_cast<qint16>(state.range(0)));
    const auto entrada = pacotes();
    size_t i = 0;
    for (auto _ : state) {
        // The modulo cycles through the 64 strings, which are built before the loop so that
        // formatting them is not timed.
        b.processarString(entrada[i++ % entrada.size()]);
        benchmark::DoNotOptimize(b.Peso());
    }
    state.counters["strings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// 1 lets the marker decide stability, 0 a run of identical readings.
BENCHMARK(BM_Posicional)->Arg(1)->Arg(0)->ArgName("marcador");

void BM_Colchetes(benchmark::State& state) {
    // One parser serves the whole run, so its confirmation state carries over from string to
    // string.
    TBalanca b;
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(1);
    const QString entrada = QStringLiteral("[12.345]\r\n");
    for (auto _ : state) {
        b.processarString(entrada);
        benchmark::DoNotOptimize(b.Peso());
    }
    state.counters["strings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Colchetes);

void BM_GeraStringLeitura(benchmark::State& state) {
    TBalanca b;
    b.setCaracterInicioString(2);
    b.setTamanhoBuffer(10);
    // Exactly 10 characters, the buffer size set above, follow the start character, so each chunk
    // carries one whole frame.
    const QString bloco = QChar(2) + QStringLiteral("EP 12.345\r");
    for (auto _ : state)
        benchmark::DoNotOptimize(b.geraStringLeitura(bloco));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeraStringLeitura);

} // namespace

BENCHMARK_MAIN();
