// The full confirmation cycle of the weighing station (identification with every check, readings,
// insert, commit, both grid refreshes) on two plants of one backend: one with a small season of
// check weighings, one with a large one. Cycles alternate between the plants, so the machine's noise
// falls on both alike. Prints p50 and p99 of each and the large/small ratio (median of the per-pair
// ratios, with its interquartile spread). The first cycles after the station opens are run apart and
// only their slowest is printed.
//
//   bench_confirmacao [sqlite|postgresql|both] [small=10000] [large=1000000] [cycles=300]
//
// PostgreSQL needs PESAGEM_PG_ADMIN (and PESAGEM_PG_HOST/PORT), as the tests do.

#include "erp/standin/historico.h"
#include "session/database.h"
#include "station/conferenciacarcacadetalhepresenter.h"
#include "testsupport/plant_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class Silencioso : public AvisosEstacao {
  public:
    void mostraMensagem(const MensagemEstacao& m) override {
        std::fprintf(stderr, "mensagem inesperada: %s\n", qPrintable(m.texto));
        ++mensagens;
    }
    void somOK() override {}
    int mensagens = 0;
};

struct Estacao {
    Estacao(db::Backend backend, qint64 conferencias, int carcacas) : plant(backend) {
        auto admin = plant.open();
        QElapsedTimer t;
        t.start();
        erp::geraHistoricoConferencias(*admin, conferencias);
        erp::geraCarcacasParaConferir(*admin, carcacas);
        // The load's pages written out now rather than by the server's background writer in the
        // middle of the measured cycles (the plant's administrator is a superuser on the test server).
        if (backend == db::Backend::PostgreSQL)
            admin->executeScript(QStringLiteral("CHECKPOINT"));
        std::printf("  %s plant with %lld check weighings ready in %.1f s\n",
                    testsupport::backendName(backend), static_cast<long long>(conferencias),
                    static_cast<double>(t.elapsed()) / 1000.0);
        host = plant.openAsOperator();
        database.setHandle(backend, host->nativeHandle());
        ContextoEstacao c;
        c.idLinhaProducao = 1;
        c.codigoEmpresa = 1;
        c.dataConferencia = QDate::currentDate();
        c.nomeTerminal = QStringLiteral("BENCH");
        c.taraPesagemCarcaca = 2.4;
        c.ultimasConferenciasCarcacas = 1;
        c.quantidadePesagensExibicao = 10;
        c.exibirPesoAbate = 1;
        c.bloqueiaQuarteioPesagemConf = 2;
        c.tipoLeitor = QStringLiteral("L");
        estacao = std::make_unique<ConferenciaCarcacaDetalhePresenter>(database, c, avisos, nullptr,
                                                                       [] { return qint64(0); });
        estacao->abre();
        estacao->btnAbrirPesagemClick();
        estacao->setPesagemAutomatica(true);
    }
    // One half from its label to the refreshed grids; returns microseconds.
    double ciclo(const QString& rotulo) {
        QElapsedTimer t;
        t.start();
        estacao->setEtiqueta(rotulo);
        estacao->edtManualIDExit();
        estacao->LeituraGenerica({0.0, true, false});
        estacao->LeituraGenerica({130.0, true, false});
        return static_cast<double>(t.nsecsElapsed()) / 1000.0;
    }

    testsupport::Plant plant;
    std::unique_ptr<db::Connection> host;
    Database database;
    Silencioso avisos;
    std::unique_ptr<ConferenciaCarcacaDetalhePresenter> estacao;
};

double quantil(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Cycles run on each plant before the measured ones: a station's first weighings after it opens
// also prepare its statements on the server, which later weighings reuse.
constexpr int kAquecimento = 10;

void mede(db::Backend backend, qint64 pequeno, qint64 grande, int ciclos) {
    std::printf("%s\n", testsupport::backendName(backend));
    Estacao a(backend, pequeno, kAquecimento + ciclos);
    Estacao b(backend, grande, kAquecimento + ciclos);
    double aquecimentoA = 0, aquecimentoB = 0;
    for (int i = 0; i < kAquecimento; ++i) {
        const QString r1 = erp::rotuloCarcacaParaConferir(i, 1);
        aquecimentoA = std::max(aquecimentoA, a.ciclo(r1));
        aquecimentoB = std::max(aquecimentoB, b.ciclo(r1));
    }
    std::printf("  first %d cycles after opening (not measured): slowest %.0f us / %.0f us\n", kAquecimento,
                aquecimentoA, aquecimentoB);
    std::vector<double> ta, tb, razoes;
    for (int i = kAquecimento; i < kAquecimento + ciclos; ++i) {
        // Half 1 of carcass i on both plants, each plant first in turn.
        const bool aPrimeiro = i % 2 == 0;
        const QString r1 = erp::rotuloCarcacaParaConferir(i, 1);
        double x = 0, y = 0;
        if (aPrimeiro) {
            x = a.ciclo(r1);
            y = b.ciclo(r1);
        } else {
            y = b.ciclo(r1);
            x = a.ciclo(r1);
        }
        ta.push_back(x);
        tb.push_back(y);
        razoes.push_back(y / x);
    }
    std::printf("  %-12s p50 %8.0f us   p99 %8.0f us\n", qPrintable(QString::number(pequeno)),
                quantil(ta, 0.5), quantil(ta, 0.99));
    std::printf("  %-12s p50 %8.0f us   p99 %8.0f us\n", qPrintable(QString::number(grande)),
                quantil(tb, 0.5), quantil(tb, 0.99));
    std::printf("  ratio large/small: p50 %.2f  p99 %.2f  per-pair median %.2f (IQR %.2f-%.2f)\n",
                quantil(tb, 0.5) / quantil(ta, 0.5), quantil(tb, 0.99) / quantil(ta, 0.99),
                quantil(razoes, 0.5), quantil(razoes, 0.25), quantil(razoes, 0.75));
    if (a.avisos.mensagens || b.avisos.mensagens)
        std::printf("  WARNING: %d / %d unexpected messages (cycles not comparable)\n", a.avisos.mensagens,
                    b.avisos.mensagens);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString qual = args.value(1, QStringLiteral("both"));
    const qint64 pequeno = args.value(2, QStringLiteral("10000")).toLongLong();
    const qint64 grande = args.value(3, QStringLiteral("1000000")).toLongLong();
    const int ciclos = args.value(4, QStringLiteral("300")).toInt();
    try {
        if (qual != QLatin1String("postgresql"))
            mede(db::Backend::SQLite, pequeno, grande, ciclos);
        if (qual != QLatin1String("sqlite")) {
            if (!testsupport::postgresAvailable())
                std::printf("PostgreSQL: PESAGEM_PG_ADMIN is not set, skipped\n");
            else
                mede(db::Backend::PostgreSQL, pequeno, grande, ciclos);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
