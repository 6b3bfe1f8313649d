// Cost of handing one label to the printer, without the generation thread's confirmation pause: the
// label text sent to a port (a file) and to the spooler (a raw queue of a CUPS daemon whose device is
// a listener of this program), and a label file sent to the port and to the spooler. Each case
// prints the median and the 99th percentile of single calls, in milliseconds.
#include "arquivoimpressao.h"
#include "cupsteste.h"
#include "impressora.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A 203 dpi label as a template layout produces it.
QString textoEtiqueta() {
    return QString::fromUtf8("^XA^CI28^PW800^LL600^LH0,0\r\n"
                             "^FO40,30^A0N,40,40^FDFrigor\xc3\xad"
                             "fico Exemplo - Garr\xc3\xa3o^FS\r\n"
                             "^FO40,90^A0N,30,30^FDCarca\xc3\xa7"
                             "a 2026031100001 Lado A^FS\r\n"
                             "^FO40,140^A0N,30,30^FDPeso: 123,456 kg  Abate: 11/03/2026^FS\r\n"
                             "^FO40,200^BY3^BCN,120,Y,N,N^FD>;26031100001^FS\r\n"
                             "^FO40,360^A0N,24,24^FDLote 4711 ~ Produto 1020^FS\r\n"
                             "^PQ1,0,1,Y^XZ");
}

struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<cupsteste::FilaCupsTeste> fila;
    QString semCups;
    QString arquivo;
};

Ambiente* ambiente = nullptr;

// Times each call of `passo` itself; the benchmark's own time also counts the event loop run between
// calls (where this program's listener takes the printed jobs).
void medir(benchmark::State& state, const std::function<void()>& passo) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        passo();
        const auto fim = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(fim - inicio).count());
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    const auto quantil = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5))];
    };
    state.counters["median_ms"] = quantil(0.5);
    state.counters["p99_ms"] = quantil(0.99);
    state.counters["max_ms"] = ms.back();
}

bool exigeCups(benchmark::State& state) {
    if (ambiente->fila)
        return true;
    state.SkipWithError(("no CUPS daemon: " + ambiente->semCups.toStdString()).c_str());
    return false;
}

void BM_TextoParaPortaArquivo(benchmark::State& state) {
    const QString texto = textoEtiqueta();
    const QString porta = ambiente->pasta.filePath(QStringLiteral("lpt1.txt"));
    medir(state, [&] { EnviarTextoPorta(texto, porta); });
}
BENCHMARK(BM_TextoParaPortaArquivo)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TextoParaSpoolerGeneric(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    const QString texto = textoEtiqueta();
    medir(state, [&] { EnviarTextoPorta(texto, QStringLiteral("GENERIC")); });
}
BENCHMARK(BM_TextoParaSpoolerGeneric)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ArquivoParaPorta(benchmark::State& state) {
    const QString porta = ambiente->pasta.filePath(QStringLiteral("lpt2.txt"));
    const MostraMensagem mostra = [](const QString&, int, bool) {};
    medir(state, [&] { ImprimirArquivoPorta(ambiente->arquivo, porta, mostra); });
}
BENCHMARK(BM_ArquivoParaPorta)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ArquivoParaSpooler(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    definirImpressoraAtual(ambiente->fila->nome());
    const MostraMensagem mostra = [](const QString&, int, bool) {};
    medir(state, [&] { ImprimirArquivoSpool(ambiente->arquivo, mostra); });
}
BENCHMARK(BM_ArquivoParaSpooler)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ArquivoTemporarioCriadoEscritoERemovido(benchmark::State& state) {
    const QByteArray linhas = textoEtiqueta().toUtf8();
    int caixa = 0;
    medir(state, [&] {
        ArquivoEtiquetaTemporario temporario(QString::number(++caixa));
        temporario.arquivo().write(linhas);
        temporario.fechar();
    });
}
BENCHMARK(BM_ArquivoTemporarioCriadoEscritoERemovido)
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Ambiente a;
    ambiente = &a;
    a.arquivo = a.pasta.filePath(QStringLiteral("etiqueta_1"));
    {
        QFile f(a.arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(textoEtiqueta().toUtf8()) < 0)
            return 1;
    }
    a.semCups = cupsteste::motivoSemServidor();
    if (a.semCups.isEmpty())
        a.fila = std::make_unique<cupsteste::FilaCupsTeste>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    a.fila.reset();
    return 0;
}
