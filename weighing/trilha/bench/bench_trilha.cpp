// The audit trail's cost per event: one confirmation-sized line appended and flushed (fdatasync), in a
// scratch folder under the system's temporary folder (or the folder given), with a rotation every
// [max bytes]. Prints the median and the 99th percentile per event. Not a test.
//   bench_trilha [events] [max bytes] [folder]
#include "trilha/trilhaauditoria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int eventos = args.size() > 1 ? args.at(1).toInt() : 2000;
    const qint64 tamanho = args.size() > 2 ? args.at(2).toLongLong() : 256 * 1024;
    QTemporaryDir raiz(args.size() > 3 ? args.at(3) + QStringLiteral("/bench_trilha-XXXXXX") : QString());
    ArquivoTrilha trilha({raiz.filePath(QStringLiteral("trilha")), tamanho, 3});
    std::vector<qint64> ns;
    ns.reserve(static_cast<size_t>(eventos));
    QElapsedTimer relogio;
    for (int i = 0; i < eventos; ++i) {
        const QJsonObject campos{{QStringLiteral("etiqueta"), QStringLiteral("R100000000000710")},
                                 {QStringLiteral("peso_bruto"), 113.0},
                                 {QStringLiteral("tara"), 2.5},
                                 {QStringLiteral("peso_liquido"), 110.5},
                                 {QStringLiteral("peso_quente"), 112.3},
                                 {QStringLiteral("situacao"), QStringLiteral("L")},
                                 {QStringLiteral("idade_leitura_ms"), 120},
                                 {QStringLiteral("id_carcaca_pesagem_conferencia"), 1000 + i},
                                 {QStringLiteral("terminal"), QStringLiteral("DEMO")},
                                 {QStringLiteral("usuario"), QStringLiteral("OPERADOR")}};
        relogio.start();
        if (!trilha.registra(QStringLiteral("confirmacao"), campos)) {
            std::fprintf(stderr, "event %d not written\n", i);
            return 1;
        }
        ns.push_back(relogio.nsecsElapsed());
    }
    std::sort(ns.begin(), ns.end());
    const auto pct = [&](double p) {
        return static_cast<double>(ns[static_cast<size_t>(p * double(ns.size() - 1))]) / 1e6;
    };
    std::printf("trail events: %d, folder %s, rotation at %lld bytes\n", eventos,
                qPrintable(trilha.configuracao().pasta), static_cast<long long>(tamanho));
    std::printf("per event (write + fdatasync): p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", pct(0.5), pct(0.99),
                pct(1.0));
    return 0;
}
