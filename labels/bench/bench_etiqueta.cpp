// Cost of one label, without the generation thread's confirmation pause: a template layout filled
// from a label record (its parameter list built, the layout and its query read, the placeholders
// replaced, the layout marked used) and handed to a port (a file, or LPT1 played by a pseudo-terminal)
// or to the spooler (GENERIC: a raw
// queue of a CUPS daemon whose device is a listener of this program), on an SQLite plant and, when
// PESAGEM_PG_ADMIN names a cluster, a PostgreSQL one. Then the hand-over alone: the label text and a
// label file to the port and to the spooler (the spooler's also each from a thread of its own, as each
// label run prints from its own thread, and once with the queues listed anew for each label, as after
// a pause longer than the age of the kept listing), and the temporary label file. Each case prints the median
// and the 99th percentile of single calls, in milliseconds.
#include "db/dialect.h"
#include "db/query.h"
#include "devices/pseudoterminal.h"
#include "labels/arquivoimpressao.h"
#include "labels/impressora.h"
#include "labels/parametrosetiqueta.h"
#include "labels/saidaimpressora.h"
#include "labels/tests/cupsteste.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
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

constexpr int kLayout = 9901;

// The template of the layout: the label above with placeholders, one of them Unicode.
QString modeloEtiqueta() {
    return QString::fromUtf8("^XA^CI28^PW800^LL600^LH0,0\r\n"
                             "^FO40,30^A0N,40,40^FD<<DESCRICAO>>^FS\r\n"
                             "^FO40,90^A0N,30,30^FDCaixa <<NUMERO_CAIXA>> <<UNICODE NOME>>^FS\r\n"
                             "^FO40,140^A0N,30,30^FDPeso: <<PESO>> kg^FS\r\n"
                             "^FO40,200^BY3^BCN,120,Y,N,N^FD>;<<NUMERO_CAIXA>>^FS\r\n"
                             "^FO40,360^A0N,24,24^FDLote <<NUMERO_CAIXA>> ~ Produto 1020^FS\r\n"
                             "^PQ1,0,1,Y^XZ");
}

const char kSqlLayout[] = "SELECT CAST(:NUMERO_CAIXA AS VARCHAR(20)) AS NUMERO_CAIXA,\n"
                          "       CAST(:PESO AS DECIMAL(12,3)) AS PESO, L.DESCRICAO AS DESCRICAO,\n"
                          "       '4F006C00E100' AS NOME\n"
                          "  FROM zelta_ven.layout_exp L\n"
                          " WHERE L.ID_LAYOUT_EXP = 9901";

// A stand-in plant with the template layout, and the library's database object on it.
struct Planta {
    std::unique_ptr<testsupport::Plant> plant;
    std::unique_ptr<db::Connection> conexao;
    Database database;

    explicit Planta(db::Backend backend) : plant(std::make_unique<testsupport::Plant>(backend)) {
        conexao = plant->open();
        database.setHandle(backend, conexao->nativeHandle());
        db::Connection& c = database.connection();
        db::Query empresa(c, c.dialect().procedureCall(u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa"));
        empresa.bind(u"empresa", 1);
        empresa.exec();
        db::Query layout(c, QStringLiteral("INSERT INTO zelta_ven.layout_exp (id_layout_exp, descricao, sql, "
                                           "ativo, novo_layout, layout_etiqueta)\n"
                                           "VALUES (:id, :descricao, :sql, 1, 1, :modelo)"));
        layout.bind(u"id", kLayout);
        layout.bind(u"descricao", QString::fromUtf8("Frigor\xc3\xad"
                                                    "fico Exemplo - Garr\xc3\xa3o"));
        layout.bind(u"sql", QString::fromLatin1(kSqlLayout));
        layout.bind(u"modelo", modeloEtiqueta());
        layout.exec();
    }
};

struct Ambiente {
    QTemporaryDir pasta;
    devices::PseudoTerminal lpt1; // the port LPT1, as a device
    void esvaziarLpt1() {
        char bloco[65536];
        while (::read(lpt1.mestre(), bloco, sizeof bloco) > 0) {
        }
    }
    std::unique_ptr<Planta> sqlite;
    std::unique_ptr<Planta> postgres;
    std::unique_ptr<cupsteste::FilaCupsTeste> fila;
    QString semCups;
    QString arquivo;
};

Ambiente* ambiente = nullptr;

double msDe(const std::function<void()>& passo) {
    const auto inicio = std::chrono::steady_clock::now();
    passo();
    const auto fim = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(fim - inicio).count();
}

void registrarQuantis(benchmark::State& state, std::vector<double>& ms);

// Times each call of `passo` itself; the benchmark's own time also counts the event loop run between
// calls (where this program's listener takes the printed jobs).
void medir(benchmark::State& state, const std::function<void()>& passo,
           const std::function<void()>& depois = {}) {
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(msDe(passo));
        QCoreApplication::processEvents();
        if (depois)
            depois();
    }
    registrarQuantis(state, ms);
}

// As medir, each call on a thread of its own, started for it and ended after it (as each label run
// prints from its own thread); the thread's start and end are not timed.
void medirEmThreadPropria(benchmark::State& state, const std::function<void()>& passo) {
    std::vector<double> ms;
    for (auto _ : state) {
        double duracao = 0;
        std::thread([&] { duracao = msDe(passo); }).join();
        ms.push_back(duracao);
        QCoreApplication::processEvents();
    }
    registrarQuantis(state, ms);
}

void registrarQuantis(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    const auto quantil = [&](double q) {
        const auto posicao = static_cast<size_t>(std::lround(q * static_cast<double>(ms.size() - 1)));
        return ms[std::min(ms.size() - 1, posicao)];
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

TEtiqueta etiquetaDoBanco() {
    TEtiqueta e;
    e.numeroCaixa = QStringLiteral("260311000017");
    e.pesoLiquido = 123.456;
    e.idLayoutImpressao = kLayout;
    return e;
}

// What the print step does for a template layout: the parameter list, then ImprimirLayout.
void imprimirModelo(Planta& planta, const TEtiqueta& etiqueta, const QString& porta) {
    const auto lista = MontarParametrosEtiqueta(etiqueta, QString::fromLatin1(kSqlLayout), planta.database);
    lista->ImprimirLayout(planta.database, porta, QString(), QString(), kLayout);
}

Planta* planta(benchmark::State& state) {
    Planta* p = state.range(0) == 0 ? ambiente->sqlite.get() : ambiente->postgres.get();
    if (!p)
        state.SkipWithError("PESAGEM_PG_ADMIN is not set: no PostgreSQL cluster");
    return p;
}

void BM_ModeloPreenchidoParaPortaArquivo(benchmark::State& state) {
    Planta* p = planta(state);
    if (!p)
        return;
    const TEtiqueta etiqueta = etiquetaDoBanco();
    const QString porta = ambiente->pasta.filePath(QStringLiteral("modelo.txt"));
    medir(state, [&] { imprimirModelo(*p, etiqueta, porta); });
}
BENCHMARK(BM_ModeloPreenchidoParaPortaArquivo)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ModeloPreenchidoParaPortaLpt1PseudoTerminal(benchmark::State& state) {
    Planta* p = planta(state);
    if (!p)
        return;
    const TEtiqueta etiqueta = etiquetaDoBanco();
    medir(
        state, [&] { imprimirModelo(*p, etiqueta, QStringLiteral("LPT1")); },
        [] { ambiente->esvaziarLpt1(); });
}
BENCHMARK(BM_ModeloPreenchidoParaPortaLpt1PseudoTerminal)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ModeloPreenchidoParaSpoolerGeneric(benchmark::State& state) {
    Planta* p = planta(state);
    if (!p || !exigeCups(state))
        return;
    const TEtiqueta etiqueta = etiquetaDoBanco();
    medir(state, [&] { imprimirModelo(*p, etiqueta, QStringLiteral("GENERIC")); });
}
BENCHMARK(BM_ModeloPreenchidoParaSpoolerGeneric)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TextoParaPortaArquivo(benchmark::State& state) {
    const QString texto = textoEtiqueta();
    const QString porta = ambiente->pasta.filePath(QStringLiteral("lpt1.txt"));
    medir(state, [&] { EnviarTextoPorta(texto, porta); });
}
BENCHMARK(BM_TextoParaPortaArquivo)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// parada:1 holds the queue: the spooler takes each job without starting its print (no backend process
// is started while it answers), which separates the hand-over from the spooler's own work.
void BM_TextoParaSpoolerGeneric(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    if (state.range(0) == 1)
        ambiente->fila->parar();
    const QString texto = textoEtiqueta();
    medir(state, [&] { EnviarTextoPorta(texto, QStringLiteral("GENERIC")); });
    if (state.range(0) == 1) {
        cupsteste::comando(QStringLiteral("cancel"), {QStringLiteral("-a"), ambiente->fila->nome()});
        ambiente->fila->retomar();
    }
}
BENCHMARK(BM_TextoParaSpoolerGeneric)
    ->ArgName("parada")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Each label handed over with the spooler idle, as between the labels of a run (the confirmation pause
// between them): the previous label printed and its job ended before the next one is timed. Back to
// back (above), a label also waits for the spooler to start the previous label's printing (a process
// of its own) and to end it.
void BM_TextoParaSpoolerGenericOcioso(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    const QString texto = textoEtiqueta();
    qsizetype impressos = ambiente->fila->trabalhos().size();
    medir(
        state, [&] { EnviarTextoPorta(texto, QStringLiteral("GENERIC")); },
        [&] {
            ++impressos;
            ambiente->fila->esperarTrabalhos(impressos);
            while (ambiente->fila->trabalhosPendentes() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        });
}
BENCHMARK(BM_TextoParaSpoolerGenericOcioso)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// A label after the kept listing of the queues has aged (the first label of a run after a pause): the
// queues listed anew, then the raw job on the first GENERIC one, as ImprimirRaw does then.
void BM_ListagemETrabalhoRawNoSpooler(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    const QByteArray texto = textoEtiqueta().toUtf8();
    medir(state, [&] {
        for (const QString& nome : nomesImpressoras())
            if (nome.toUpper().contains(QLatin1String("GENERIC"))) {
                imprimirTrabalho(nome, texto, "application/vnd.cups-raw",
                                 QStringLiteral("Spooler Document Name"));
                break;
            }
    });
}
BENCHMARK(BM_ListagemETrabalhoRawNoSpooler)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// One label per label run: each from a thread of its own.
void BM_TextoParaSpoolerGenericCadaUmNaSuaThread(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    const QString texto = textoEtiqueta();
    medirEmThreadPropria(state, [&] { EnviarTextoPorta(texto, QStringLiteral("GENERIC")); });
}
BENCHMARK(BM_TextoParaSpoolerGenericCadaUmNaSuaThread)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ArquivoParaSpoolerCadaUmNaSuaThread(benchmark::State& state) {
    if (!exigeCups(state))
        return;
    definirImpressoraAtual(ambiente->fila->nome());
    const MostraMensagem mostra = [](const QString&, int, bool) {};
    medirEmThreadPropria(state, [&] { ImprimirArquivoSpool(ambiente->arquivo, mostra); });
}
BENCHMARK(BM_ArquivoParaSpoolerCadaUmNaSuaThread)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
    ::fcntl(a.lpt1.mestre(), F_SETFL, ::fcntl(a.lpt1.mestre(), F_GETFL) | O_NONBLOCK);
    qputenv("PESAGEM_PRINTER_PORT_MAP", ("LPT1=" + a.lpt1.caminho()).toUtf8());
    a.sqlite = std::make_unique<Planta>(db::Backend::SQLite);
    if (testsupport::postgresAvailable())
        a.postgres = std::make_unique<Planta>(db::Backend::PostgreSQL);
    a.semCups = cupsteste::motivoSemServidor();
    if (a.semCups.isEmpty())
        a.fila = std::make_unique<cupsteste::FilaCupsTeste>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    a.fila.reset();
    a.sqlite.reset();
    a.postgres.reset();
    return 0;
}
