// Soak benchmark of the weighing station under a plant's faults: several station processes
// (bench_carga_estacao), each a host that loads libpesagem.so through its exports with its own
// PostgreSQL connection, its own network scale (a scale_simulator process on loopback) in automatic
// mode and a serial label reader on a pseudo-terminal, weigh their share of a generated plant while
// one more process prints second copies of hock labels to a port mapped to a file. When half the
// halves have been confirmed the PostgreSQL server is restarted once (pg_ctl restart through
// scripts/pg_cluster.sh); once every station weighs again (or 90 s later), and five seconds more, the
// first station's scale simulator is killed by its pid and started again on its port two seconds later.
// Prints what was stored, lost and doubled, the stations that had to be restarted, the confirmation latency
// and the time to recover after each fault. It asserts nothing: it prints what it measured.
//
//   bench_carga [halves per station=250] [stations=4] [time limit in s=720]
//
// PostgreSQL: its own throwaway cluster (scripts/pg_cluster.sh in a temporary folder, port
// $PESAGEM_BENCH_PG_PORT or 55439), or the one named by PESAGEM_BENCH_PG_DIR (a pg_cluster.sh folder,
// restarted with that script) with PESAGEM_PG_ADMIN and PESAGEM_PG_PORT set as the script prints them.

#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "erp/standin/historico.h"
#include "erp/standin/plant.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Wall clock in milliseconds since the epoch. The stations' events carry times that are compared
// with these values, so a monotonic timer, whose zero differs between processes, would not do.
qint64 agora() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The attribute lets the compiler check the arguments against the format. The flush after each
// line keeps the progress visible when stdout is a pipe or a file, where it would otherwise be
// held in a buffer.
[[gnu::format(printf, 1, 2)]] void diz(const char* formato, ...) {
    va_list args;
    va_start(args, formato);
    std::vprintf(formato, args);
    va_end(args);
    std::fflush(stdout);
}

double segundosDe(qint64 ms) {
    return static_cast<double>(ms) / 1000.0;
}

// Turns the int counters into vector indexes without sign conversion warnings; i must not be
// negative.
size_t indice(int i) {
    return static_cast<size_t>(i);
}

// Prefix of the station names: SOAK1, SOAK2 and so on. The queries on the stored rows select
// 'SOAK%', so a new terminal name must keep this prefix to be counted.
constexpr const char* kTerminal = "SOAK";
constexpr const char* kTerminalSegundaVia = "SOAKP";
constexpr double kTara = 2.5; // the species group's tare of the generated carcasses
// A station without progress for this long counts as hung and is restarted by vigia(), at most
// kReinicios times in the run; restarts after an early end count towards the same limit.
constexpr qint64 kSemProgressoMs = 30000;
constexpr int kReinicios = 3;
// How long the killed simulator stays away. vigia() looks every 200 ms, so the real gap is this
// time plus up to about one tick, and the report prints the measured one.
constexpr qint64 kBalancaForaMs = 2000;
constexpr qint64 kBalancaDepoisDoBancoMs = 5000;

struct Meia {
    QString etiqueta;
    double peso = 0; // gross weight on the scale
    int estacao = 0;
};

// The fifo is the simulator's stdin and also the --fifo argument of its station. fifoFd is closed
// by ~Carga() and not by this struct, so moving a Simulador into the vector does not close it.
// porta is 0 until the first start and then stays fixed.
struct Simulador {
    QString fifo;
    int fifoFd = -1;
    quint16 porta = 0;
    std::unique_ptr<QProcess> processo;
};

// What the benchmark knows of one station across its restarts. The process, the pending bytes and
// terminou belong to the current start; the label sets and the restart count last for the whole
// run, so a new start does not repeat finished work.
struct Estacao {
    int numero = 0;
    std::unique_ptr<QProcess> processo;
    // Output bytes after the last line end, kept until the rest of the line arrives.
    QByteArray pendente;
    std::vector<int> meias; // indexes into the plant's halves
    // Labels reported as weighed. Together with desistidas they are taken off the station's share,
    // both for the next labels file and for the count of halves left.
    std::set<QString> confirmadas;
    // Labels the station will not try again: given up, or found to be stored already.
    std::set<QString> desistidas;
    qint64 ultimoProgresso = 0;
    int reinicios = 0;
    bool terminou = false;
    QStringList motivosReinicio;
};

class Carga : public QObject {
  public:
    // The limit is widened to 64 bits before it is multiplied, so a large number of seconds does
    // not overflow an int on its way to milliseconds.
    Carga(int meiasPorEstacao, int estacoes, int limiteS)
        : meiasPorEstacao_(meiasPorEstacao), nEstacoes_(estacoes), limiteMs_(qint64(limiteS) * 1000) {}

    // The steps depend on each other: the plant needs the server, the station records need the
    // ports the simulators have opened, and the stations need their records. encerra() must come
    // before relata(), as it collects the last events and sets the end time. The result is 0
    // whatever was measured; failures to set up leave as exceptions.
    int roda() {
        if (!pasta_.isValid())
            throw std::runtime_error("no temporary folder");
        inicio_ = agora();
        preparaBanco();
        preparaPlanta();
        iniciaSimuladores();
        registraEstacoes();
        for (auto& e : estacoes_)
            iniciaEstacao(*e);
        iniciaSegundaVia();
        // Everything after the start runs from the event loop: process signals deliver the events
        // and this timer drives the faults. The loop ends by quit(), either from terminouEstacao()
        // when all stations are done or from vigia() at the time limit.
        QTimer relogio;
        connect(&relogio, &QTimer::timeout, this, [this] { vigia(); });
        relogio.start(200);
        QCoreApplication::exec();
        encerra();
        relata();
        return 0;
    }

    // Also runs when roda() throws, so an own cluster is stopped after a failed run too. A cluster
    // given by the environment is left running. The cluster folder is removed by hand because the
    // temporary folder around it is kept.
    ~Carga() override {
        for (auto& s : simuladores_)
            if (s.fifoFd >= 0)
                close(s.fifoFd);
        if (clusterProprio_) {
            QProcess::execute(QStringLiteral("bash"),
                              {scriptCluster(), QStringLiteral("stop"), pastaCluster_});
            QDir(pastaCluster_).removeRecursively();
        }
        // The processes' logs stay for a look after the run.
        pasta_.setAutoRemove(false);
    }

  private:
    static QString scriptCluster() { return QStringLiteral(PESAGEM_SOURCE_DIR "/scripts/pg_cluster.sh"); }
    // Seconds since the start of the run, for a time on the agora() scale.
    double t(qint64 ms) const { return segundosDe(ms - inicio_); }

    void preparaBanco() {
        pastaCluster_ = qEnvironmentVariable("PESAGEM_BENCH_PG_DIR");
        if (pastaCluster_.isEmpty()) {
            // Set before the script is started, so the destructor stops the cluster also when the
            // start fails or takes too long.
            clusterProprio_ = true;
            pastaCluster_ = pasta_.filePath(QStringLiteral("pg"));
            const QString porta = qEnvironmentVariable("PESAGEM_BENCH_PG_PORT", QStringLiteral("55439"));
            // As root pg_cluster.sh runs the server as the user "postgres", which must reach its folder.
            QFile::setPermissions(pasta_.path(), QFile::permissions(pasta_.path()) | QFileDevice::ExeOther);
            QProcess p;
            p.start(QStringLiteral("bash"), {scriptCluster(), QStringLiteral("start"), pastaCluster_, porta});
            if (!p.waitForFinished(120000) || p.exitCode() != 0)
                throw std::runtime_error("pg_cluster.sh start failed: " +
                                         p.readAllStandardError().toStdString());
            // Takes the settings from the script's output: a line export NAME='a b' gives NAME and
            // a b, and the quotes may be missing. They go into this process's own environment, so
            // the code below reads them in the same way for an own and for a given cluster.
            const QRegularExpression linha(QStringLiteral("export (\\w+)='?([^'\\n]*)'?"));
            for (const auto& m : linha.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
                qputenv(m.captured(1).toUtf8().constData(), m.captured(2).toUtf8());
        }
        admin_ = qEnvironmentVariable("PESAGEM_PG_ADMIN");
        portaPg_ = qEnvironmentVariable("PESAGEM_PG_PORT");
        if (admin_.isEmpty() || portaPg_.isEmpty())
            throw std::runtime_error("PESAGEM_PG_ADMIN / PESAGEM_PG_PORT not set");
        diz("PostgreSQL: %s cluster in %s, port %s\n", clusterProprio_ ? "own" : "given",
            qPrintable(pastaCluster_), qPrintable(portaPg_));
    }

    // Opens a new connection to `banco` on each call. Callers keep it in a local variable and none
    // is stored in a member, so after the server restart the next call simply connects again.
    std::unique_ptr<db::Connection> conectaAdmin(const QString& banco) const {
        return db::Connection::open(db::Backend::PostgreSQL, {{QStringLiteral("SERVER NAME"),
                                                               admin_ + QStringLiteral(" dbname=") + banco}});
    }

    void preparaPlanta() {
        QElapsedTimer cron;
        cron.start();
        // The process id keeps the databases of several runs on one given cluster apart.
        banco_ = QStringLiteral("bench_carga_%1").arg(getpid());
        // A new database cannot be created from inside itself, so this goes through the standing
        // database "postgres"; the plant is then built over a second connection.
        conectaAdmin(QStringLiteral("postgres"))->executeScript(QStringLiteral("CREATE DATABASE ") + banco_);
        auto admin = conectaAdmin(banco_);
        erp::createPostgresPlant(*admin);
        erp::createLoginRole(*admin, QStringLiteral("OPERADOR"), QStringLiteral("operador"));
        erp::createLoginRole(*admin, QStringLiteral("SUPERVISOR"), QStringLiteral("supervisor"));
        // Rounded up, because a carcass has two halves: 4 stations with 250 halves need (1000 + 1)
        // / 2 = 500 carcasses, while 1 station with 3 halves needs 2 and leaves the last side
        // unused. Half 7 is side 2 of carcass 3 and weighs 100.035.
        const int carcacas = (meiasPorEstacao_ * nEstacoes_ + 1) / 2;
        erp::geraCarcacasParaConferir(*admin, carcacas);
        // Half i of the plant: carcass i / 2, side i % 2 + 1; each with a gross weight of its own,
        // so a row stored with another half's weight shows. All within the hot weight (released).
        for (int i = 0; i < meiasPorEstacao_ * nEstacoes_; ++i)
            meias_.push_back(
                {erp::rotuloCarcacaParaConferir(i / 2, i % 2 + 1), 100.0 + 0.005 * i, i / meiasPorEstacao_});
        diz("plant %s: %d carcasses ready in %.1f s\n", qPrintable(banco_), carcacas,
            segundosDe(cron.elapsed()));
    }

    void iniciaSimulador(Simulador& s) {
        s.processo = std::make_unique<QProcess>();
        s.processo->setStandardInputFile(s.fifo);
        s.processo->setStandardErrorFile(pasta_.filePath(QStringLiteral("simulator.err")), QIODevice::Append);
        s.processo->start(QStringLiteral(SCALE_SIMULATOR_PATH),
                          {QStringLiteral("--tcp"), QString::number(s.porta), QStringLiteral("--interval"),
                           QStringLiteral("100")});
        // Waiting for the first output, and not only for the process, makes sure that the port
        // line can be read below.
        if (!s.processo->waitForStarted(10000) || !s.processo->waitForReadyRead(10000))
            throw std::runtime_error("scale_simulator did not start");
        const QByteArray linha = s.processo->readLine().trimmed(); // "TCP 127.0.0.1:port"
        s.porta = static_cast<quint16>(linha.mid(linha.lastIndexOf(':') + 1).toUInt());
    }

    void iniciaSimuladores() {
        for (int i = 0; i < nEstacoes_; ++i) {
            Simulador s;
            s.fifo = pasta_.filePath(QStringLiteral("scale%1.fifo").arg(i + 1));
            // Readable and writable by this user only; the call fails when the path exists
            // already, which cannot happen in a fresh temporary folder.
            if (mkfifo(QFile::encodeName(s.fifo).constData(), 0600) != 0)
                throw std::runtime_error("mkfifo failed");
            // Held open read-write for the whole run: the simulator's stdin never sees an end and its
            // opening never waits for a writer, also when it is started again.
            s.fifoFd = open(QFile::encodeName(s.fifo).constData(), O_RDWR | O_CLOEXEC);
            iniciaSimulador(s);
            simuladores_.push_back(std::move(s));
        }
    }

    // Writes one workstation and one scale record per process. The loop runs one step past the
    // stations for the second-copy process: with 4 stations the ids are 100 to 104 for SOAK1 to
    // SOAK4 and SOAKP. It needs the simulators' ports, so they must be running before.
    void registraEstacoes() {
        auto admin = conectaAdmin(banco_);
        for (int i = 0; i <= nEstacoes_; ++i) {
            const bool segundaVia = i == nEstacoes_;
            const QString terminal = segundaVia ? QString::fromLatin1(kTerminalSegundaVia)
                                                : QString::fromLatin1(kTerminal) + QString::number(i + 1);
            const int id = 100 + i;
            // The workstation BALANCA01 of the seed, renamed, with its reader on COM2 ending labels with
            // CR and a network scale (the second-copy station shares the last station's scale).
            admin->executeScript(QStringLiteral(
                "create temp table pb as select * from zelta_pcp.parametro_balanca where id_parametro_balanca = 1"));
            // Changing a temporary copy of the whole row keeps the seed's values in all columns
            // not named here. The table is dropped after the insert so that the next turn can
            // create it again.
            db::Query muda(
                *admin,
                QStringLiteral("update pb set id_parametro_balanca = :id, estacao = :terminal,"
                               " porta_leitor = 'COM2', tipo_leitor = 'S', string_fim_leitor = :fim"));
            muda.bind(u"id", id).bind(u"terminal", terminal).bind(u"fim", QStringLiteral("\r")).exec();
            admin->executeScript(
                QStringLiteral("insert into zelta_pcp.parametro_balanca select * from pb; drop table pb"));
            db::Query item(
                *admin,
                QStringLiteral("insert into zelta_pcp.parametro_balanca_item (id_parametro_balanca_item,"
                               " id_parametro_balanca, id_balanca, descricao, padrao, porta, bits_segundos,"
                               " comunicacao, ip, ip_porta, detectar_porta_serial, protocolo_captura_peso,"
                               " comando_leitura_balanca, tamanho_buffer)"
                               " values (:id, :id, 1, 'BALANCA DE REDE', 1, NULL, NULL, 'I', '127.0.0.1',"
                               " :porta, 0, 0, 0, 0)"));
            // Capped at the last simulator: with 4 stations the second-copy turn i = 4 takes the
            // port of index 3.
            item.bind(u"id", id)
                .bind(u"porta", int(simuladores_[indice(std::min(i, nEstacoes_ - 1))].porta))
                .exec();
            if (!segundaVia) {
                auto e = std::make_unique<Estacao>();
                e->numero = i;
                // Each station gets the halves whose estacao is its number. With an odd share the
                // two sides of a carcass can fall to different stations: with 3 halves each, half
                // 2 goes to station 0 and half 3, the other side of carcass 1, to station 1.
                for (int m = 0; m < int(meias_.size()); ++m)
                    if (meias_[indice(m)].estacao == i)
                        e->meias.push_back(m);
                estacoes_.push_back(std::move(e));
            }
        }
    }

    // Holds no user; the log-in is passed to the process through ambiente(), as the same role that
    // preparaPlanta() created.
    QString conninfo() const {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2").arg(portaPg_, banco_);
    }

    // Environment of a weighing process. ClientName has to equal the name in the workstation
    // record written by registraEstacoes(). Each terminal gets its own configuration and audit
    // folders, so processes on the same machine do not share them, and the offscreen platform lets
    // Qt run without a display.
    QProcessEnvironment ambiente(const QString& terminal) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ClientName"), terminal);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PESAGEM_HOST_USER"), QStringLiteral("OPERADOR"));
        env.insert(QStringLiteral("PESAGEM_HOST_PASSWORD"), QStringLiteral("operador"));
        const QString config = pasta_.filePath(QStringLiteral("config-") + terminal);
        QDir().mkpath(config);
        env.insert(QStringLiteral("PESAGEM_CONFIG_DIR"), config);
        env.insert(QStringLiteral("PESAGEM_AUDIT_DIR"), pasta_.filePath(QStringLiteral("audit-") + terminal));
        return env;
    }

    // Starts (or starts again) a station with its halves that have no row and were not confirmed.
    void iniciaEstacao(Estacao& e) {
        // Rows of all the benchmark's terminals are read. When that fails, for example while the
        // server is restarting, the station starts all the same: a half that was stored but not
        // confirmed is then sent again, and only the confirmed and given-up ones are left out.
        std::set<QString> gravadas;
        try {
            auto admin = conectaAdmin(banco_);
            db::Query q(
                *admin,
                QStringLiteral("select distinct etiqueta_rastreabilidade from"
                               " zelta_pec.carcaca_pesagem_conferencia where nome_terminal like 'SOAK%'"));
            q.open();
            for (int r = 0; r < q.rowCount(); ++r)
                gravadas.insert(q.result().at(r, 0).toString());
        } catch (const db::Error& erro) {
            diz("  (rows not read before starting station %d: %s)\n", e.numero + 1,
                qPrintable(erro.message()));
        }
        // The restart count in the name gives each start its own list: station 2 after one restart
        // reads labels2-1.txt, and labels2-0.txt stays to be looked at.
        QFile lista(pasta_.filePath(QStringLiteral("labels%1-%2.txt").arg(e.numero + 1).arg(e.reinicios)));
        if (!lista.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write a labels file");
        int restantes = 0;
        for (int m : e.meias) {
            const Meia& meia = meias_[indice(m)];
            if (gravadas.count(meia.etiqueta) || e.confirmadas.count(meia.etiqueta) ||
                e.desistidas.count(meia.etiqueta))
                continue;
            // Label, blank, gross weight. Three decimals are needed because the weights of
            // neighbouring halves differ by 0.005; with two decimals some would become equal.
            lista.write(meia.etiqueta.toLatin1() + ' ' + QByteArray::number(meia.peso, 'f', 3) + '\n');
            ++restantes;
        }
        lista.close();
        e.terminou = false;
        // A half line left by a killed process must not be joined to the first line of the new
        // one.
        e.pendente.clear();
        // Gives the new process the full kSemProgressoMs to come up before vigia() can call it
        // hung.
        e.ultimoProgresso = agora();
        e.processo = std::make_unique<QProcess>();
        e.processo->setProcessEnvironment(
            ambiente(QString::fromLatin1(kTerminal) + QString::number(e.numero + 1)));
        e.processo->setStandardErrorFile(pasta_.filePath(QStringLiteral("station%1.err").arg(e.numero + 1)),
                                         QIODevice::Append);
        QProcess* p = e.processo.get();
        // The lambdas hold a reference to the station, which stays valid because estacoes_ stores
        // pointers. Comparing p with the current process drops signals of one that has been
        // replaced.
        connect(p, &QProcess::readyReadStandardOutput, this, [this, &e, p] {
            if (e.processo.get() == p)
                leEventos(e);
        });
        connect(p, &QProcess::finished, this, [this, &e, p] {
            if (e.processo.get() != p)
                return;
            // The last lines are read before the end is judged; otherwise halves confirmed just
            // before the exit would count as left and cause a needless restart.
            leEventos(e);
            e.terminou = true;
            terminouEstacao(e);
        });
        p->start(QStringLiteral(ESTACAO_PATH),
                 {QStringLiteral("--database"), conninfo(), QStringLiteral("--fifo"),
                  simuladores_[indice(e.numero)].fifo, QStringLiteral("--labels"), lista.fileName(),
                  QStringLiteral("--stop"), parada()});
        diz("%7.1f s  station %d started (pid %lld) with %d halves\n", t(agora()), e.numero + 1,
            static_cast<long long>(p->processId()), restantes);
    }

    // Path of the stop file. Every process gets it at its start, but the file is created only by
    // encerra().
    QString parada() const { return pasta_.filePath(QStringLiteral("stop")); }

    void iniciaSegundaVia() {
        portaSegundaVia_ = pasta_.filePath(QStringLiteral("LPT1.prn"));
        QProcessEnvironment env = ambiente(QString::fromLatin1(kTerminalSegundaVia));
        // Maps LPT1 to a plain file, whose path is also given as the --second-copy argument.
        env.insert(QStringLiteral("PESAGEM_PRINTER_PORT_MAP"), QStringLiteral("LPT1=") + portaSegundaVia_);
        segundaVia_ = std::make_unique<QProcess>();
        segundaVia_->setProcessEnvironment(env);
        segundaVia_->setStandardErrorFile(pasta_.filePath(QStringLiteral("second-copy.err")));
        connect(segundaVia_.get(), &QProcess::readyReadStandardOutput, this, [this] {
            // Whole lines only; a partial one stays in the process's buffer until the next signal.
            // The first field is the kind, the second the time.
            while (segundaVia_->canReadLine()) {
                const QStringList c =
                    QString::fromUtf8(segundaVia_->readLine().trimmed()).split(QLatin1Char('\t'));
                // The two numbers are running totals and so replace the old values instead of
                // being added. If the total was 40 when the server came back, the first P line
                // with 41 marks the recovery.
                if (c.value(0) == QLatin1String("P")) {
                    execucoesSegundaVia_ = c.value(2).toInt();
                    gravacoesSegundaVia_ = c.value(3).toInt();
                    // Printing again after the server is back: a rewrite of the port file after the
                    // one seen when it came back.
                    if (bancoDeVolta_ > 0 && segundaViaDeVolta_ == 0 &&
                        gravacoesSegundaVia_ > gravacoesNaVolta_)
                        segundaViaDeVolta_ = c.value(1).toLongLong();
                } else if (c.value(0) == QLatin1String("B")) {
                    caixasSegundaVia_ << c.value(2);
                } else if (c.value(0) == QLatin1String("R")) {
                    diz("%7.1f s  second-copy screen open\n", t(c.value(1).toLongLong()));
                }
            }
        });
        segundaVia_->start(QStringLiteral(ESTACAO_PATH),
                           {QStringLiteral("--database"), conninfo(), QStringLiteral("--second-copy"),
                            portaSegundaVia_, QStringLiteral("--stop"), parada()});
        diz("%7.1f s  second-copy process started (pid %lld)\n", t(agora()),
            static_cast<long long>(segundaVia_->processId()));
    }

    // Cuts the station's output into tab-separated lines and books each by its letter. Reads can
    // end in the middle of a line, so the rest waits in pendente. A missing field gives an empty
    // text or 0 through value(), not an error.
    void leEventos(Estacao& e) {
        e.pendente += e.processo->readAllStandardOutput();
        qsizetype fim = 0;
        while ((fim = e.pendente.indexOf('\n')) >= 0) {
            const QStringList c = QString::fromUtf8(e.pendente.left(fim)).split(QLatin1Char('\t'));
            e.pendente.remove(0, fim + 1);
            const QString tipo = c.value(0);
            const qint64 quando = c.value(1).toLongLong();
            // Confirmed half: label and latency in ms. The station's own time is kept for the
            // recovery figures, while progress uses the time of arrival here. The set removes
            // repeats; the list keeps each event.
            if (tipo == QLatin1String("C")) {
                e.confirmadas.insert(c.value(2));
                confirmadas_.push_back({c.value(2), e.numero, quando});
                latencias_.push_back(c.value(3).toDouble());
                e.ultimoProgresso = agora();
            } else if (tipo == QLatin1String("F")) {
                ++falhas_;
                motivos_[c.value(3).left(90)]++;
            } else if (tipo == QLatin1String("A")) {
                e.desistidas.insert(c.value(2));
                ++jaGravadas_;
                e.ultimoProgresso = agora();
            } else if (tipo == QLatin1String("G")) {
                e.desistidas.insert(c.value(2));
            } else if (tipo == QLatin1String("B")) {
                ++caixas_;
            } else if (tipo == QLatin1String("R")) {
                diz("%7.1f s  station %d weighing\n", t(quando), e.numero + 1);
                e.ultimoProgresso = agora();
            }
        }
    }

    // Called once the last events are in. With 250 halves, 180 confirmed and 2 given up, 68 remain
    // and the station is started again, unless the run is closing or its restarts are used up. In
    // the second case it stays ended, and its remaining halves show up in the report.
    void terminouEstacao(Estacao& e) {
        const int restam = int(e.meias.size() - e.confirmadas.size() - e.desistidas.size());
        diz("%7.1f s  station %d ended (exit %d, %d confirmed, %d given up)\n", t(agora()), e.numero + 1,
            e.processo->exitCode(), int(e.confirmadas.size()), int(e.desistidas.size()));
        if (restam > 0 && !encerrando_ && e.reinicios < kReinicios) {
            reinicia(e, QStringLiteral("ended with %1 halves left (exit %2)")
                            .arg(restam)
                            .arg(e.processo->exitCode()));
            return;
        }
        // A restarted station has terminou false again, so the loop ends only when no station is
        // left at work.
        if (std::all_of(estacoes_.begin(), estacoes_.end(), [](const auto& x) { return x->terminou; }))
            QCoreApplication::quit();
    }

    // Counts the restart first, because iniciaEstacao() uses the count in the name of the labels
    // file.
    void reinicia(Estacao& e, const QString& motivo) {
        ++e.reinicios;
        e.motivosReinicio << QStringLiteral("at %1 s: %2").arg(t(agora()), 0, 'f', 1).arg(motivo);
        diz("%7.1f s  station %d restarted: %s\n", t(agora()), e.numero + 1, qPrintable(motivo));
        if (e.processo && e.processo->state() != QProcess::NotRunning) {
            // A station that hangs is still running here. Its signals are cut before the kill, so
            // its end is not taken for the end of the new process, and SIGKILL works even when it
            // no longer reacts to anything.
            QProcess* velho = e.processo.release();
            velho->disconnect(this);
            kill(static_cast<pid_t>(velho->processId()), SIGKILL);
            velho->waitForFinished(10000);
            velho->deleteLater();
        }
        iniciaEstacao(e);
    }

    // Runs every 200 ms and moves the run through its faults: server restart, recovery, scale
    // kill, scale start. Each step is guarded by a flag or by a time that is 0 until the step is
    // done, so it happens once, and the steps cannot change places.
    void vigia() {
        const qint64 t0 = agora();
        if (t0 - inicio_ > limiteMs_ && !encerrando_) {
            diz("%7.1f s  time limit reached: stopping\n", t(t0));
            QCoreApplication::quit();
            return;
        }
        // Halfway: the PostgreSQL server restarted once.
        if (!bancoReiniciado_ && confirmadas_.size() * 2 >= meias_.size()) {
            // With 1000 halves this point is reached at the 500th confirmation. The second-copy
            // totals are saved here, so the report can tell what was printed after the restart
            // from what came before.
            bancoReiniciado_ = true;
            falhaBanco_ = t0;
            execucoesAntes_ = execucoesSegundaVia_;
            gravacoesAntes_ = gravacoesSegundaVia_;
            caixasAntes_ = int(caixasSegundaVia_.size());
            diz("%7.1f s  %d halves confirmed: restarting PostgreSQL\n", t(t0), int(confirmadas_.size()));
            reinicioBanco_ = std::make_unique<QProcess>();
            // The script runs beside the event loop, so the stations' events are still read while
            // the server is down. The end of the script is taken as the moment the server is back,
            // whatever its exit code, which is printed.
            connect(reinicioBanco_.get(), &QProcess::finished, this, [this](int codigo) {
                bancoDeVolta_ = agora();
                gravacoesNaVolta_ = gravacoesSegundaVia_;
                diz("%7.1f s  PostgreSQL back (pg_ctl restart exit %d, %.1f s)\n", t(bancoDeVolta_), codigo,
                    segundosDe(bancoDeVolta_ - falhaBanco_));
            });
            reinicioBanco_->start(QStringLiteral("bash"),
                                  {scriptCluster(), QStringLiteral("restart"), pastaCluster_});
        }
        // Once every station weighs again after the restart (or 90 s after it), and some seconds later,
        // the first station's scale simulator is killed and started again.
        if (bancoReiniciado_ && bancoDeVolta_ > 0 && recuperadoEm_ == 0 &&
            (recuperacao(bancoDeVolta_, -1) >= 0 || t0 - falhaBanco_ >= 90000))
            recuperadoEm_ = t0;
        // The 90 s way out is needed because recuperacao() stays negative as long as one station
        // has no new confirmation, for instance one that had finished its share before. A restart
        // at 100 s without full recovery gives recuperadoEm_ at 190 s and the kill at 195 s.
        if (recuperadoEm_ > 0 && falhaBalanca_ == 0 && t0 - recuperadoEm_ >= kBalancaDepoisDoBancoMs) {
            falhaBalanca_ = t0;
            Simulador& s = simuladores_[0];
            diz("%7.1f s  killing scale simulator 1 (pid %lld)\n", t(t0),
                static_cast<long long>(s.processo->processId()));
            // SIGKILL leaves the simulator no chance for an orderly end, like a scale that loses
            // its power. The wait collects the process so that the same object can be replaced
            // later.
            kill(static_cast<pid_t>(s.processo->processId()), SIGKILL);
            s.processo->waitForFinished(5000);
        }
        if (falhaBalanca_ > 0 && balancaDeVolta_ == 0 && t0 - falhaBalanca_ >= kBalancaForaMs) {
            iniciaSimulador(simuladores_[0]);
            // Taken after iniciaSimulador() has returned, so the simulator has already printed its
            // port at this time.
            balancaDeVolta_ = agora();
            diz("%7.1f s  scale simulator 1 started again (pid %lld, port %d)\n", t(balancaDeVolta_),
                static_cast<long long>(simuladores_[0].processo->processId()), simuladores_[0].porta);
        }
        // A station that hangs with no restarts left is not touched again; the run then goes on
        // until the time limit.
        for (auto& e : estacoes_)
            if (!e->terminou && e->reinicios < kReinicios && t0 - e->ultimoProgresso > kSemProgressoMs)
                reinicia(*e, QStringLiteral("no half confirmed for %1 s").arg(kSemProgressoMs / 1000));
    }

    // The flag comes first: stations that end because of the stop file must not be started again
    // by terminouEstacao(). The empty file is the whole message to the processes.
    void encerra() {
        encerrando_ = true;
        if (QFile marca(parada()); !marca.open(QIODevice::WriteOnly))
            diz("cannot create the stop file\n");
        // One deadline for all processes together: if the first station takes 12 s to end, the
        // next one has 18 s left.
        const qint64 prazo = agora() + 30000;
        auto espera = [prazo](QProcess* p, const char* nome) {
            if (!p || p->state() == QProcess::NotRunning)
                return;
            // At least 1 ms, because the remaining time can be negative after the deadline and a
            // negative value makes waitForFinished() wait without limit.
            if (!p->waitForFinished(static_cast<int>(std::max<qint64>(prazo - agora(), 1)))) {
                diz("  %s (pid %lld) did not end within 30 s of the stop: killed\n", nome,
                    static_cast<long long>(p->processId()));
                kill(static_cast<pid_t>(p->processId()), SIGKILL);
                p->waitForFinished(5000);
            }
        };
        for (auto& e : estacoes_) {
            espera(e->processo.get(), "a station");
            // Events written shortly before the end still count in the report.
            if (e->processo)
                leEventos(*e);
        }
        espera(segundaVia_.get(), "the second-copy process");
        if (segundaVia_)
            segundaVia_->readAllStandardOutput();
        // The simulators end last, since the stations may still be finishing a weighing until
        // then.
        for (auto& s : simuladores_)
            if (s.processo && s.processo->state() != QProcess::NotRunning) {
                kill(static_cast<pid_t>(s.processo->processId()), SIGTERM);
                s.processo->waitForFinished(5000);
            }
        fim_ = agora();
    }

    // Nearest-rank quantile of a copy, so the caller's order is kept. For 200 values and q = 0.99
    // the index is 0.99 * 199 + 0.5 = 197.51, cut to 197, the 198th smallest. Without values the
    // result is 0.
    static double quantil(std::vector<double> v, double q) {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const auto i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
        return v[std::min(i, v.size() - 1)];
    }

    // Seconds from `desde` to the first confirmation after it of station `estacao` (-1: every station;
    // the time until the last of them weighs again), or a negative number when there was none.
    double recuperacao(qint64 desde, int estacao, qint64 contarApos = 0) const {
        // The time runs from `desde`, but a confirmation must also be later than `contarApos`.
        // With a fault at 100 s, the server back at 104 s and confirmations at 103 s and 109.5 s,
        // the first is skipped as still under way and the result is 9.5 s.
        double pior = 0;
        for (const auto& e : estacoes_) {
            if (estacao >= 0 && e->numero != estacao)
                continue;
            qint64 primeira = 0;
            for (const auto& c : confirmadas_)
                if (c.estacao == e->numero && c.quando > std::max(desde, contarApos) &&
                    (primeira == 0 || c.quando < primeira))
                    primeira = c.quando;
            // One station without a confirmation makes the whole result negative, so a value for
            // all stations means that each of them has recovered.
            if (primeira == 0)
                return -1;
            pior = std::max(pior, segundosDe(primeira - desde));
        }
        return pior;
    }

    void relata() {
        // What the table holds for one label: the number of rows, how many of them are released,
        // and whether any weight is wrong.
        struct Linha {
            int linhas = 0;
            int liberadas = 0;
            bool pesoErrado = false;
        };
        std::map<QString, Linha> gravado;
        int linhasOutras = 0;
        try {
            auto admin = conectaAdmin(banco_);
            db::Query q(
                *admin,
                QStringLiteral("select etiqueta_rastreabilidade, situacao, peso_conferencia from"
                               " zelta_pec.carcaca_pesagem_conferencia where nome_terminal like 'SOAK%'"));
            q.open();
            // The plant stores net weights, so the tare is taken off: half 7 with 100.035 gross is
            // expected as 97.535.
            std::map<QString, double> esperado;
            for (const Meia& m : meias_)
                esperado[m.etiqueta] = m.peso - kTara;
            for (int r = 0; r < q.rowCount(); ++r) {
                const QString etiqueta = q.result().at(r, 0).toString();
                auto it = esperado.find(etiqueta);
                if (it == esperado.end()) {
                    ++linhasOutras;
                    continue;
                }
                Linha& l = gravado[etiqueta];
                ++l.linhas;
                if (q.result().at(r, 1).toString() == QLatin1String("L"))
                    ++l.liberadas;
                // The tolerance absorbs rounding but is a tenth of the step between two halves:
                // the weight of a neighbour is off by 0.005 and is noticed.
                if (std::abs(q.result().at(r, 2).toDouble() - it->second) > 0.0005)
                    l.pesoErrado = true;
            }
        } catch (const db::Error& e) {
            diz("could not read the stored rows: %s\n", qPrintable(e.message()));
        }
        // A set, because confirmadas_ can hold the same label more than once.
        std::set<QString> confirmadasTodas;
        for (const auto& c : confirmadas_)
            confirmadasTodas.insert(c.etiqueta);
        // Stored once, several rows, lost and without a row exclude each other and add up to the
        // number of halves. Doubled releases are a part of the halves with several rows, and wrong
        // weights can occur with one row or more.
        int umaVez = 0, dobradas = 0, variasLinhas = 0, pesoErrado = 0, perdidas = 0, naoPesadas = 0;
        for (const Meia& m : meias_) {
            const auto it = gravado.find(m.etiqueta);
            // A label without a row gets an empty Linha, so the tests below need no special case.
            const Linha l = it == gravado.end() ? Linha{} : it->second;
            if (l.linhas == 1)
                ++umaVez;
            if (l.linhas > 1)
                ++variasLinhas;
            if (l.liberadas > 1)
                ++dobradas;
            if (l.pesoErrado)
                ++pesoErrado;
            if (l.linhas == 0 && confirmadasTodas.count(m.etiqueta))
                ++perdidas;
            if (l.linhas == 0 && !confirmadasTodas.count(m.etiqueta))
                ++naoPesadas;
        }
        int reiniciadas = 0, reinicios = 0;
        for (const auto& e : estacoes_) {
            // The comparison adds 1 for a station with at least one restart; the next line adds up
            // the restarts themselves.
            reiniciadas += e->reinicios > 0;
            reinicios += e->reinicios;
        }

        diz("\nbench_carga: %d stations x %d halves (%d), PostgreSQL on 127.0.0.1:%s, %.1f s\n", nEstacoes_,
            meiasPorEstacao_, int(meias_.size()), qPrintable(portaPg_), segundosDe(fim_ - inicio_));
        diz("  halves stored once          %6d\n", umaVez);
        diz("  halves lost                 %6d   (confirmed by the station: reset after the stable reading with no box, and no row)\n",
            perdidas);
        diz("  doubled releases            %6d   (halves with two or more released rows; %d with more than one row of any kind)\n",
            dobradas, variasLinhas);
        diz("  stored with a wrong weight  %6d   (a row whose weight is not its own half's net weight)\n",
            pesoErrado);
        diz("  halves without a row        %6d   (never confirmed: given up after %s, or left when the run ended)\n",
            naoPesadas, "20 attempts");
        if (linhasOutras)
            diz("  rows of other labels        %6d   (stored by the benchmark's stations under a label it never sent)\n",
                linhasOutras);
        diz("  stations that needed a restart %3d   (%d restarts)\n", reiniciadas, reinicios);
        for (const auto& e : estacoes_)
            for (const QString& m : e->motivosReinicio)
                diz("      station %d %s\n", e->numero + 1, qPrintable(m));
        diz("  confirm latency             p50 %.0f ms  p99 %.0f ms  (n=%d; the scale settling to the station's reset after the store, with the plant's 50 ms TempoEspera)\n",
            quantil(latencias_, 0.5), quantil(latencias_, 0.99), int(latencias_.size()));
        diz("  attempts that showed an error or timed out %d (of them found stored on the next attempt: %d); boxes shown at the stations %d\n",
            falhas_, jaGravadas_, caixas_);
        for (const auto& [motivo, n] : motivos_)
            diz("      %4d x %s\n", n, qPrintable(motivo));
        // recuperacao() reports "none" as a negative number, which must not be printed as a time.
        auto segundos = [](double s) {
            return s < 0 ? QStringLiteral("not recovered") : QStringLiteral("%1 s").arg(s, 0, 'f', 1);
        };
        if (bancoReiniciado_) {
            diz("  PostgreSQL restart at %.1f s (pg_ctl restart took %.1f s): from the restart to the first half confirmed after the server was back: first station %s, last station %s\n",
                t(falhaBanco_), segundosDe(bancoDeVolta_ - falhaBanco_), qPrintable(segundos([&] {
                    // The quickest station: -1 stands for none so far and gives way to the first
                    // valid time. The last station is the slowest one, so it is unknown as long as
                    // one station has not recovered.
                    double melhor = -1;
                    for (int i = 0; i < nEstacoes_; ++i) {
                        const double r = recuperacao(falhaBanco_, i, bancoDeVolta_);
                        if (r >= 0 && (melhor < 0 || r < melhor))
                            melhor = r;
                    }
                    return melhor;
                }())),
                qPrintable(segundos(recuperacao(falhaBanco_, -1, bancoDeVolta_))));
        } else {
            diz("  PostgreSQL restart: not reached (half the halves were never confirmed)\n");
        }
        if (falhaBalanca_ > 0)
            diz("  scale 1 killed at %.1f s, started again after %.1f s: from the kill to station 1's first half confirmed after the scale was back: %s\n",
                t(falhaBalanca_), segundosDe(balancaDeVolta_ - falhaBalanca_),
                qPrintable(segundos(recuperacao(falhaBalanca_, 0, balancaDeVolta_))));
        else
            diz("  scale kill: not reached\n");
        diz("  second copies: %d runs confirmed, %d rewrites of the port file seen, %d boxes; after the PostgreSQL"
            " restart: %d runs, %d rewrites, %d boxes\n",
            execucoesSegundaVia_, gravacoesSegundaVia_, int(caixasSegundaVia_.size()),
            execucoesSegundaVia_ - execucoesAntes_, gravacoesSegundaVia_ - gravacoesAntes_,
            int(caixasSegundaVia_.size()) - caixasAntes_);
        // The second-copy process is never restarted by the benchmark: whether it printed again.
        if (bancoReiniciado_)
            diz("  second-copy process after the PostgreSQL restart: %s\n",
                segundaViaDeVolta_ > 0
                    ? qPrintable(QStringLiteral("printing again %1 s after the restart")
                                     .arg(segundosDe(segundaViaDeVolta_ - falhaBanco_), 0, 'f', 1))
                    : "never printed again (it would have needed a restart)");
        // The same box can come up many times during an outage, so only the first five different
        // texts are shown, cut to 160 characters.
        QStringList unicas = caixasSegundaVia_;
        unicas.removeDuplicates();
        for (const QString& c : unicas.mid(0, 5))
            diz("      %s\n", qPrintable(c.left(160)));
        diz("  logs (stderr of each process, labels given to each start): %s\n", qPrintable(pasta_.path()));
    }

    // One confirmation event; `quando` is the time the station reported, on the same scale as
    // agora().
    struct Confirmacao {
        QString etiqueta;
        int estacao;
        qint64 quando;
    };

    int meiasPorEstacao_;
    int nEstacoes_;
    qint64 limiteMs_;
    // Declared before the members that use its path; it holds the fifos, label lists, logs and the
    // own cluster.
    QTemporaryDir pasta_{QDir::tempPath() + QStringLiteral("/bench_carga-XXXXXX")};
    QString pastaCluster_;
    bool clusterProprio_ = false;
    QString admin_;
    QString portaPg_;
    QString banco_;
    std::vector<Meia> meias_;
    std::vector<Simulador> simuladores_;
    // Held by pointer so that an Estacao keeps its address, which the signal lambdas refer to,
    // while the vector grows.
    std::vector<std::unique_ptr<Estacao>> estacoes_;
    std::unique_ptr<QProcess> segundaVia_;
    std::unique_ptr<QProcess> reinicioBanco_;
    QString portaSegundaVia_;
    std::vector<Confirmacao> confirmadas_;
    std::vector<double> latencias_;
    std::map<QString, int> motivos_;
    int falhas_ = 0;
    int jaGravadas_ = 0;
    int caixas_ = 0;
    int execucoesSegundaVia_ = 0;
    int gravacoesSegundaVia_ = 0;
    int execucoesAntes_ = 0;
    int gravacoesAntes_ = 0;
    int caixasAntes_ = 0;
    QStringList caixasSegundaVia_;
    qint64 inicio_ = 0;
    qint64 fim_ = 0;
    bool encerrando_ = false;
    bool bancoReiniciado_ = false;
    // In this time and those below, 0 means that the event has not happened yet; vigia() and
    // relata() test for it.
    qint64 falhaBanco_ = 0;
    qint64 bancoDeVolta_ = 0;
    int gravacoesNaVolta_ = 0;
    qint64 segundaViaDeVolta_ = 0;
    qint64 recuperadoEm_ = 0;
    qint64 falhaBalanca_ = 0;
    qint64 balancaDeVolta_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Text that is no number becomes 0 and so ends in the usage message with exit code 2.
    const int meias = args.value(1, QStringLiteral("250")).toInt();
    const int estacoes = args.value(2, QStringLiteral("4")).toInt();
    const int limite = args.value(3, QStringLiteral("720")).toInt();
    if (meias < 2 || estacoes < 1 || limite < 10) {
        std::fprintf(stderr,
                     "usage: bench_carga [halves per station=250] [stations=4] [time limit in s=720]\n");
        return 2;
    }
    try {
        // Built inside the try block: on an exception its destructor stops the own cluster before
        // the message is printed.
        Carga carga(meias, estacoes, limite);
        return carga.roda();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "bench_carga: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_carga: %s\n", e.what());
    }
    return 1;
}
