// Cost of one label through the generation thread, without the confirmation pause: box number from
// the sequence, the layout row read, a template layout filled and written to a port file, the layout
// marked used, and the hand-overs to the screen's thread (status text, progress, panel, data to
// reopen) the run waits for. One run of N labels per backend (SQLite; PostgreSQL when PESAGEM_PG_ADMIN names
// a cluster); the time of each label is the gap between two "label done" signals. Prints the median and the
// 99th percentile in milliseconds.
//
//   bench_geracao [labels per run, default 300]
#include "db/query.h"
#include "labels/avisosetiqueta.h"
#include "labels/tgeraetiquetatesteira.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

class AvisosNaSaida final : public AvisosEtiqueta {
  public:
    void mostrarMensagem(const QString& texto, int, bool) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(texto));
    }
};

// The screen's side of the run: the status bar's text and the gauge.
struct ElementosTela {
    int maximum = 0;
    int value = 0;
    QString mensagem;
};

double quantil(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

bool medir(db::Backend backend, int quantidade) {
    testsupport::Plant plant(backend);
    auto conexao = plant.open();
    Database database;
    database.setHandle(backend, conexao->nativeHandle());
    db::Query layout(
        database.connection(),
        QStringLiteral("INSERT INTO zelta_ven.layout_exp (id_layout_exp, descricao, sql, ativo,\n"
                       "       novo_layout, layout_etiqueta) VALUES (9911, 'BENCH', :sql, 1, 1, :zpl)"));
    layout.bind(u"sql", QStringLiteral("SELECT :NUMERO_CAIXA AS CAIXA, :PESO AS PESO {dual}"));
    layout.bind(u"zpl", QStringLiteral("^XA^CI28^FO40,30^A0N,40,40^FDCaixa <<CAIXA>>^FS\r\n"
                                       "^FO40,90^A0N,30,30^FDPeso: <<PESO>> kg^FS\r\n"
                                       "^FO40,200^BY3^BCN,120,Y,N,N^FD>;<<CAIXA>>^FS^XZ"));
    layout.exec();

    QTemporaryDir pasta;
    ElementosTela tela;
    AvisosNaSaida avisos;
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 9911;
    e.qtdEtiquetas = quantidade;
    e.pesoLiquido = 123.456;
    e.portaImpressora = pasta.filePath(QStringLiteral("porta.prn"));

    std::mutex m;
    std::vector<std::chrono::steady_clock::time_point> marcas;
    marcas.reserve(static_cast<size_t>(quantidade) + 1);
    marcas.push_back(std::chrono::steady_clock::now());
    QPointer<TGeraEtiquetaTesteira> thread =
        new TGeraEtiquetaTesteira(e, false, database, avisos, std::chrono::milliseconds(0));
    QObject receptor;
    QObject::connect(thread, &TGeraEtiquetaTesteira::textoStatus, &receptor,
                     [&](const QString& texto) { tela.mensagem = texto; });
    QObject::connect(thread, &TGeraEtiquetaTesteira::progresso, &receptor, [&](int feitas, int total) {
        tela.maximum = total;
        tela.value = feitas;
    });
    QObject::connect(
        thread, &TGeraEtiquetaTesteira::etiquetaConcluida, thread,
        [&](int, const QString&, bool) {
            std::lock_guard lock(m);
            marcas.push_back(std::chrono::steady_clock::now());
        },
        Qt::DirectConnection);
    QElapsedTimer limite;
    limite.start();
    while (thread && limite.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (thread) {
        std::fprintf(stderr, "the run did not end\n");
        return false;
    }
    std::vector<double> ms;
    for (size_t i = 1; i < marcas.size(); ++i)
        ms.push_back(std::chrono::duration<double, std::milli>(marcas[i] - marcas[i - 1]).count());
    std::printf("%-10s labels %4zu  median %7.3f ms  p99 %7.3f ms  (%s)\n", testsupport::backendName(backend),
                ms.size(), quantil(ms, 0.5), quantil(ms, 0.99), qPrintable(tela.mensagem));
    return static_cast<int>(ms.size()) == quantidade;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int quantidade = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    bool ok = medir(db::Backend::SQLite, quantidade);
    if (testsupport::postgresAvailable())
        ok = medir(db::Backend::PostgreSQL, quantidade) && ok;
    else
        std::printf("PostgreSQL: PESAGEM_PG_ADMIN is not set, skipped\n");
    return ok ? 0 : 1;
}
