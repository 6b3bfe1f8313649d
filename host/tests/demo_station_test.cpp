// What the README promises at the demo station, end to end: the embedded SQLite plant made and
// opened as the host program makes it, the library loaded with dlopen and driven through its exports,
// the scale simulator run as scripts/demo.sh runs it (its weighing cycle of 113.000 kg, over a real
// TCP socket), and the operator's keys: F1, "Pesagem Automática", a label typed while the scale is
// empty, Enter. Each label of the README's table "Weighing at the demo station" gives the outcome
// and the net weight the table says.

#include "host/tests/host_gui_support.h"
#include "host/tests/loaded_library.h"
#include "pesagem.h"

#include "db/query.h"
#include "guitest/modaldriver.h"
#include "host/app/host_database.h"
#include "host/app/host_options.h"
#include "testsupport/scoped_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using host_test::filho;
using host_test::JanelaModal;

// The README's table: the net weight of the simulator's 113.000 kg less the half's tare (the
// slaughter tare of 2.500 kg; the species tare of 2.200 kg for R100000000000410).
struct Linha {
    const char* etiqueta;
    const char* situacao; // stored as: "L", "P", or nothing (refused)
    const char* mensagem; // a part of the message the station shows, when it shows one
    double liquido = 0;   // the net weight stored
};
const Linha kTabela[] = {
    {"R100000000000710", "L", nullptr, 110.5},
    {"R100000000000720", "L", nullptr, 110.5},
    {"R100000000001010", "L", nullptr, 110.5},
    {"R100000000000910", "P", "peso frio maior que o peso de abate", 110.5},
    {"R100000000000410", "P", "peso frio maior que o peso de abate", 110.8},
    {"R100000000000110", nullptr, "Esta Etiqueta foi lida em"},
    {"R100000000001210", nullptr, "foi Quarteada"},
    {"X100000000000210", nullptr, "não é uma etiqueta de Rastreabilidade válida"},
};

// Another client of the simulator's socket: what the scale shows, read as the plant's format (STX,
// 'E' stable, seven digits with three implied decimals, CR). Counts the times the scale became
// empty (stable at 0 kg after anything else).
class Observador {
  public:
    explicit Observador(quint16 porta) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { le(); });
        socket_.connectToHost(QStringLiteral("127.0.0.1"), porta);
    }
    bool conectado() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    int vezesVazia() const { return vezesVazia_; }
    bool vazia() const { return vazia_; }

  private:
    void le() {
        buffer_ += socket_.readAll();
        for (qsizetype fim = buffer_.indexOf('\r'); fim >= 0; fim = buffer_.indexOf('\r')) {
            const QByteArray quadro = buffer_.left(fim);
            buffer_.remove(0, fim + 1);
            const qsizetype inicio = quadro.indexOf('\x02');
            if (inicio < 0 || quadro.size() < inicio + 9)
                continue;
            const bool estavel = quadro.at(inicio + 1) == 'E';
            const bool zero = quadro.mid(inicio + 2, 7).toLongLong() == 0;
            const bool agoraVazia = estavel && zero;
            if (agoraVazia && !vazia_)
                ++vezesVazia_;
            vazia_ = agoraVazia;
        }
    }

    QTcpSocket socket_;
    QByteArray buffer_;
    int vezesVazia_ = 0;
    bool vazia_ = false;
};

// Answers every message window of the library (the operator reads it and presses its OK button)
// and keeps what each said; the check list and the station are left alone.
class Mensagens {
  public:
    Mensagens() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { responde(); });
        timer_.start();
    }
    QStringList textos;

  private:
    void responde() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const QString nome = modal->objectName();
        if (nome == QLatin1String("F_PesagemConferenciaCarcaca") ||
            nome == QLatin1String("F_PesagemConferenciaCarcacaDetalhe"))
            return;
        QString texto = nome + QLatin1String(": ");
        if (auto* linhas = modal->findChild<QLabel*>(QStringLiteral("lblPnlMsg"));
            linhas && !linhas->text().isEmpty())
            texto += linhas->text();
        else if (auto* msg = modal->findChild<QLabel*>(QStringLiteral("lblMsg")))
            texto += msg->text();
        else if (auto* caixa = qobject_cast<QMessageBox*>(modal))
            texto += caixa->text();
        textos << texto;
        if (QAbstractButton* b = host_test::botaoOkMensagem(modal)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
        modal->close();
    }
    QTimer timer_;
};

class DemoNaEstacao : public ::testing::Test {
  protected:
    void SetUp() override {
        // The day the test starts, read once: every weighing it makes is from then on.
        inicio_ = QDateTime(QDate::currentDate(), QTime(0, 0));
        // As scripts/demo.sh sets them: the demo station, the plant's folder.
        clientName_.emplace("ClientName", "DEMO");
        plantDir_.emplace("PESAGEM_PLANT_DIR", pasta_.filePath(QStringLiteral("demo-plant")).toUtf8());
        configuracao_.emplace("PESAGEM_CONFIG_DIR", pasta_.filePath(QStringLiteral("config")).toUtf8());
        ajustes_.emplace("PESAGEM_SETTINGS", pasta_.filePath(QStringLiteral("pesagem.ini")).toUtf8());

        // The host program's steps: the plant (made with the demo seed on first use), its session rows.
        char programa[] = "pesagem_host";
        char* argv[] = {programa, nullptr};
        const HostOptions opcoes = parseHostOptions(1, argv);
        host_ = openHostDatabase(opcoes);
        setSessionCompany(*host_, opcoes.company);
        writeSessionRows(*host_, opcoes, QDir(opcoes.plantDir).filePath(QStringLiteral("plant.db")));
        library_ = std::make_unique<Library>();
        handle_ = {PESAGEM_BACKEND_SQLITE, host_->nativeHandle()};
        library_->dbSync(0, &handle_, 0);
        ASSERT_NE(QCoreApplication::instance(), nullptr);

        // The simulator with the demo's options; it listens on a free port rather than the demo's
        // 4001 (which a running demo may hold), and the demo station's network scale is pointed there.
        simulador_ = std::make_unique<QProcess>();
        simulador_->setProgram(QStringLiteral(SCALE_SIMULATOR_PATH));
        simulador_->setArguments({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--cycle"),
                                  QStringLiteral("113.000")});
        simulador_->start();
        ASSERT_TRUE(simulador_->waitForStarted(10000));
        while (!simulador_->canReadLine())
            ASSERT_TRUE(simulador_->waitForReadyRead(10000)) << "the simulator announced nothing";
        const QString anuncio = QString::fromLocal8Bit(simulador_->readLine()).trimmed();
        ASSERT_TRUE(anuncio.startsWith(QLatin1String("TCP 127.0.0.1:"))) << anuncio.toStdString();
        const int porta = anuncio.section(QLatin1Char(':'), 1).toInt();
        db::Query(*host_, QStringLiteral("update zelta_pcp.parametro_balanca_item set ip_porta = :porta "
                                         "where id_parametro_balanca_item = 2"))
            .bind(u"porta", porta)
            .exec();
        observador_ = std::make_unique<Observador>(static_cast<quint16>(porta));
    }
    void TearDown() override {
        observador_.reset();
        if (simulador_) {
            simulador_->kill();
            simulador_->waitForFinished(10000);
            simulador_.reset();
        }
        if (library_)
            library_->libExit();
        library_.reset();
    }

    struct Conferencia {
        QString situacao;
        double peso = 0;
    };
    std::vector<Conferencia> conferencias(const QString& etiqueta) {
        db::Query q(*host_,
                    QStringLiteral("select situacao, peso_conferencia from "
                                   "zelta_pec.carcaca_pesagem_conferencia where etiqueta_rastreabilidade "
                                   "= :e and data_conferencia >= :hoje"));
        q.bind(u"e", etiqueta).bind(u"hoje", inicio_);
        q.open();
        std::vector<Conferencia> linhas;
        for (int i = 0; i < q.rowCount(); ++i)
            linhas.push_back({q.result().at(i, 0).toString(), q.result().at(i, 1).toDouble()});
        return linhas;
    }

    QDateTime inicio_;
    QTemporaryDir pasta_;
    std::optional<testsupport::ScopedEnvironment> clientName_;
    std::optional<testsupport::ScopedEnvironment> plantDir_;
    std::optional<testsupport::ScopedEnvironment> configuracao_;
    std::optional<testsupport::ScopedEnvironment> ajustes_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<Library> library_;
    PesagemDatabaseHandle handle_{};
    std::unique_ptr<QProcess> simulador_;
    std::unique_ptr<Observador> observador_;
};

TEST_F(DemoNaEstacao, EachLabelOfTheReadmesTableGivesItsOutcomeAndNetWeight) {
    std::vector<std::vector<Conferencia>> antes;
    for (const Linha& l : kTabela)
        antes.push_back(conferencias(QString::fromLatin1(l.etiqueta)));
    bool estacaoAberta = false;
    Mensagens mensagens;

    testing_support::ModalDriver lista([&](QWidget* checkList) {
        ASSERT_EQ(checkList->objectName(), QStringLiteral("F_PesagemConferenciaCarcaca"));
        JanelaModal estacao("F_PesagemConferenciaCarcacaDetalhe", [&](QWidget* e) {
            estacaoAberta = true;
            ASSERT_TRUE(QTest::qWaitFor([&] { return observador_->conectado(); }, 10000));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return filho<QLabel>(e, "lblEstadoBalanca")->text() ==
                           QStringLiteral("Balança conectada");
                },
                10000));
            auto* campo = filho<QLineEdit>(e, "edtManualID");
            ASSERT_NE(campo, nullptr);
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_F1);
            auto* automatica = filho<QCheckBox>(e, "chkPesagemAuto");
            ASSERT_NE(automatica, nullptr);
            ASSERT_TRUE(automatica->isEnabled());
            QTest::mouseClick(automatica, Qt::LeftButton);
            ASSERT_TRUE(automatica->isChecked());

            for (size_t i = 0; i < std::size(kTabela); ++i) {
                const Linha& l = kTabela[i];
                const QString etiqueta = QString::fromLatin1(l.etiqueta);
                SCOPED_TRACE(l.etiqueta);
                // The label is typed while the scale is empty: from the moment it became empty.
                const int vezes = observador_->vezesVazia();
                ASSERT_TRUE(QTest::qWaitFor([&] { return observador_->vezesVazia() > vezes; }, 30000));
                const qsizetype vistas = mensagens.textos.size();
                // The operator is back at the station once a message has closed.
                e->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(e));
                campo->setFocus();
                QTest::keyClicks(campo, etiqueta);
                QTest::keyClick(campo, Qt::Key_Return);
                if (l.situacao) {
                    ASSERT_TRUE(QTest::qWaitFor(
                        [&] { return conferencias(etiqueta).size() > antes[i].size(); }, 30000))
                        << "label field " << campo->text().toStdString() << ", gross "
                        << filho<QLabel>(e, "txtPesoBruto")->text().toStdString() << ", half "
                        << filho<QLabel>(e, "DBText2")->text().toStdString() << ", messages "
                        << mensagens.textos.join(QLatin1Char('|')).toStdString();
                } else {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return mensagens.textos.size() > vistas; }, 10000));
                }
                if (l.mensagem) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return mensagens.textos.size() > vistas; }, 10000));
                    EXPECT_TRUE(mensagens.textos.last().contains(QString::fromUtf8(l.mensagem)))
                        << mensagens.textos.last().toStdString();
                }
            }
            // The last half's cycle ends before the station closes: nothing more is stored.
            const int vezes = observador_->vezesVazia();
            ASSERT_TRUE(QTest::qWaitFor([&] { return observador_->vezesVazia() > vezes; }, 30000));
            QTest::mouseClick(filho<QToolButton>(e, "B_Sair"), Qt::LeftButton);
        });
        QTest::mouseClick(filho<QToolButton>(checkList, "btnPesagem"), Qt::LeftButton);
        EXPECT_TRUE(estacao.ran());
        checkList->close();
    });
    library_->open(0, 1);
    ASSERT_TRUE(lista.ran());
    ASSERT_TRUE(estacaoAberta);

    // Each weighed half once, as the table says, at its net weight; no refused label stored anything.
    for (size_t i = 0; i < std::size(kTabela); ++i) {
        const Linha& l = kTabela[i];
        SCOPED_TRACE(l.etiqueta);
        const std::vector<Conferencia> depois = conferencias(QString::fromLatin1(l.etiqueta));
        if (!l.situacao) {
            EXPECT_EQ(depois.size(), antes[i].size());
            continue;
        }
        ASSERT_EQ(depois.size(), antes[i].size() + 1);
        const Conferencia& nova = depois.back();
        EXPECT_EQ(nova.situacao, QString::fromLatin1(l.situacao));
        EXPECT_NEAR(nova.peso, l.liquido, 0.0005);
    }
    // The only messages: the two pending warnings and the three refusals, in the table's order.
    QStringList esperadas;
    for (const Linha& l : kTabela)
        if (l.mensagem)
            esperadas << QString::fromUtf8(l.mensagem);
    ASSERT_EQ(mensagens.textos.size(), esperadas.size())
        << mensagens.textos.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < esperadas.size(); ++i)
        EXPECT_TRUE(mensagens.textos[i].startsWith(QLatin1String("F_Mensagem: ")) &&
                    mensagens.textos[i].contains(esperadas[i]))
            << i << ": " << mensagens.textos.join(QLatin1Char('|')).toStdString();
}

} // namespace
