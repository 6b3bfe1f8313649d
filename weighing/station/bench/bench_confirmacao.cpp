// The full confirmation cycle of the weighing station (identification with every check, readings,
// insert, commit, both grid refreshes) on two plants of one backend, A and B, each with its season of
// check weighings and its day (the carcasses slaughtered yesterday, both halves to check today). By
// default both hold a season of a million and the days differ: 300 carcasses against 2,000. Cycles
// alternate between the plants, so the machine's noise falls on both alike. Prints p50 and p99 of
// each and the B/A ratio (median of the per-pair ratios, with its interquartile spread). The first
// cycles after the station opens are run apart and only their slowest is printed. A cycle checks
// the halves of the day in order, every carcass's first half, then the second ones: at most twice the
// day's carcasses are checked.
//
//   bench_confirmacao [sqlite|postgresql|both] [seasonA=1000000] [dayA=300] [seasonB=1000000]
//                     [dayB=2000] [cycles=300]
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
    Estacao(db::Backend backend, qint64 conferencias, int carcacasDoDia)
        : plant(backend), carcacas(carcacasDoDia) {
        auto admin = plant.open();
        QElapsedTimer t;
        t.start();
        erp::geraHistoricoConferencias(*admin, conferencias);
        erp::geraCarcacasParaConferir(*admin, carcacas);
        // The load's pages written out now rather than by the server's background writer in the
        // middle of the measured cycles (the plant's administrator is a superuser on the test server).
        if (backend == db::Backend::PostgreSQL)
            admin->executeScript(QStringLiteral("CHECKPOINT"));
        std::printf("  %s plant with %lld check weighings and a day of %d carcasses ready in %.1f s\n",
                    testsupport::backendName(backend), static_cast<long long>(conferencias), carcacas,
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
    double ciclo(int meia) {
        return ciclo(erp::rotuloCarcacaParaConferir(meia % carcacas, 1 + meia / carcacas));
    }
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
    int carcacas;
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

struct Planta {
    qint64 conferencias;
    int carcacas;
    QString nome() const { return QStringLiteral("%1/%2").arg(conferencias).arg(carcacas); }
};

void mede(db::Backend backend, const Planta& pa, const Planta& pb, int ciclos) {
    std::printf("%s (season/day: A %s, B %s)\n", testsupport::backendName(backend), qPrintable(pa.nome()),
                qPrintable(pb.nome()));
    Estacao a(backend, pa.conferencias, pa.carcacas);
    Estacao b(backend, pb.conferencias, pb.carcacas);
    double aquecimentoA = 0, aquecimentoB = 0;
    for (int i = 0; i < kAquecimento; ++i) {
        aquecimentoA = std::max(aquecimentoA, a.ciclo(i));
        aquecimentoB = std::max(aquecimentoB, b.ciclo(i));
    }
    std::printf("  first %d cycles after opening (not measured): slowest %.0f us / %.0f us\n", kAquecimento,
                aquecimentoA, aquecimentoB);
    std::vector<double> ta, tb, razoes;
    for (int i = kAquecimento; i < kAquecimento + ciclos; ++i) {
        // The i-th half of the day on both plants, each plant first in turn.
        double x = 0, y = 0;
        if (i % 2 == 0) {
            x = a.ciclo(i);
            y = b.ciclo(i);
        } else {
            y = b.ciclo(i);
            x = a.ciclo(i);
        }
        ta.push_back(x);
        tb.push_back(y);
        razoes.push_back(y / x);
    }
    std::printf("  A %-14s p50 %8.0f us   p99 %8.0f us\n", qPrintable(pa.nome()), quantil(ta, 0.5),
                quantil(ta, 0.99));
    std::printf("  B %-14s p50 %8.0f us   p99 %8.0f us\n", qPrintable(pb.nome()), quantil(tb, 0.5),
                quantil(tb, 0.99));
    std::printf("  ratio B/A: p50 %.2f  p99 %.2f  per-pair median %.2f (IQR %.2f-%.2f)\n",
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
    const Planta a{args.value(2, QStringLiteral("1000000")).toLongLong(),
                   args.value(3, QStringLiteral("300")).toInt()};
    const Planta b{args.value(4, QStringLiteral("1000000")).toLongLong(),
                   args.value(5, QStringLiteral("2000")).toInt()};
    const int ciclos = args.value(6, QStringLiteral("300")).toInt();
    if (a.carcacas <= 0 || b.carcacas <= 0 || ciclos <= 0 ||
        kAquecimento + ciclos > 2 * std::min(a.carcacas, b.carcacas)) {
        std::fprintf(stderr, "each day needs at least (%d + cycles) / 2 carcasses\n", kAquecimento);
        return 2;
    }
    try {
        if (qual != QLatin1String("postgresql"))
            mede(db::Backend::SQLite, a, b, ciclos);
        if (qual != QLatin1String("sqlite")) {
            if (!testsupport::postgresAvailable())
                std::printf("PostgreSQL: PESAGEM_PG_ADMIN is not set, skipped\n");
            else
                mede(db::Backend::PostgreSQL, a, b, ciclos);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
