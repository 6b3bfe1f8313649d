// The weighing station end to end, as a host drives the library: the library loaded with dlopen,
// DBSync on the host's connection, Ex_F_PesagemConferenciaCarcaca, "&Pesagem"; labels come from a
// serial reader played on a pseudo-terminal and weights from a scale played by the test (a TCP
// server, or another pseudo-terminal), on both backends. The test process makes no application
// object: the library brings its own, and the test's servers and drivers run in its event loop.

#include "host/tests/host_gui_support.h"
#include "host/tests/loaded_library.h"
#include "pesagem.h"

#include "db/query.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"
#include "testsupport/session_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using db::Backend;
using host_test::botaoOkMensagem;
using host_test::filho;
using host_test::JanelaModal;
using host_test::Pty;

namespace {

// The plant's scale string: STX, 'E' stable, seven digits with three implied decimals, CR.
QByteArray textoBalanca(double peso) {
    return QByteArray("\x02") + 'E' +
           QByteArray::number(static_cast<long long>(std::llround(peso * 1000))).rightJustified(7, '0') +
           '\r';
}

QWidget* janelaAtiva(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

// Text of the library's message forms, found by their documented component names.
QString textoMensagem(QWidget* janela) {
    if (auto* linhas = filho<QLabel>(janela, "lblPnlMsg"); linhas && linhas->isVisible())
        return linhas->text();
    if (auto* msg = filho<QLabel>(janela, "lblMsg"))
        return msg->text();
    return {};
}

void fechaMensagem(QWidget* janela) {
    if (QAbstractButton* b = botaoOkMensagem(janela))
        b->click();
}

enum class Balanca { Rede, Serial };

struct Caso {
    Backend backend;
    Balanca balanca;
};

std::string nomeCaso(const ::testing::TestParamInfo<Caso>& info) {
    return std::string(info.param.backend == Backend::SQLite ? "SQLite" : "PostgreSQL") +
           (info.param.balanca == Balanca::Rede ? "_TcpScale" : "_PtyScale");
}

class EstacaoPeloHost : public ::testing::TestWithParam<Caso> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam().backend);
        clientName_.emplace("ClientName", "BALANCA01");
        configuracao_.emplace("PESAGEM_CONFIG_DIR", pasta_.path().toUtf8());
        plant_ = std::make_unique<testsupport::Plant>(GetParam().backend);
        host_ = plant_->openAsOperator();
        // The terminal's reader on a pseudo-terminal, its labels ended by CR; the scale as the case says.
        leitor_ = std::make_unique<Pty>();
        balancaPty_ = std::make_unique<Pty>();
        mapa_.emplace(
            "PESAGEM_PORT_MAP",
            QStringLiteral("COM1=%1;COM2=%2").arg(balancaPty_->caminho(), leitor_->caminho()).toUtf8());
        // The scale keeps the seeded 50 ms wait before each reading (TempoEspera).
        plant_->open()->executeScript(QStringLiteral(
            "update zelta_pcp.parametro_balanca set string_fim_leitor = '\r' where id_parametro_balanca = 1"));
        library_ = std::make_unique<Library>();
        handle_ = {GetParam().backend == Backend::PostgreSQL ? PESAGEM_BACKEND_POSTGRESQL
                                                             : PESAGEM_BACKEND_SQLITE,
                   host_->nativeHandle()};
    }
    void TearDown() override {
        servidor_.reset();
        if (library_)
            library_->libExit();
        library_.reset();
    }

    // Starts the network scale (after DBSync: the library's application object runs the loop).
    void ligaBalancaRede() {
        servidor_ = std::make_unique<QTcpServer>();
        ASSERT_TRUE(servidor_->listen(QHostAddress::LocalHost, 0));
        QObject::connect(servidor_.get(), &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_->nextPendingConnection())
                clientes_.push_back(s);
        });
        plant_->open()->executeScript(
            QStringLiteral("update zelta_pcp.parametro_balanca_item set comunicacao = 'I', "
                           "ip = '127.0.0.1', ip_porta = %1 where id_parametro_balanca_item = 1")
                .arg(servidor_->serverPort()));
    }
    bool balancaConectada() const {
        if (GetParam().balanca == Balanca::Serial)
            return true;
        for (QTcpSocket* s : clientes_)
            if (s->state() == QAbstractSocket::ConnectedState)
                return true;
        return false;
    }
    void pesa(double peso) {
        if (GetParam().balanca == Balanca::Serial) {
            EXPECT_TRUE(balancaPty_->envia(textoBalanca(peso)));
            return;
        }
        for (QTcpSocket* s : clientes_) {
            s->write(textoBalanca(peso));
            s->flush();
        }
    }
    qint64 conferencias(const QString& etiqueta, const QString& situacao) {
        db::Query q(*host_, QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                           "where etiqueta_rastreabilidade = :e and situacao = :s"));
        q.bind(u"e", etiqueta).bind(u"s", situacao);
        q.open();
        return q.result().at(0, 0).toInt();
    }

    QTemporaryDir pasta_;
    std::optional<testsupport::ScopedEnvironment> clientName_;
    std::optional<testsupport::ScopedEnvironment> configuracao_;
    std::optional<testsupport::ScopedEnvironment> mapa_;
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<Pty> leitor_;
    std::unique_ptr<Pty> balancaPty_;
    std::unique_ptr<QTcpServer> servidor_;
    std::vector<QTcpSocket*> clientes_;
    std::unique_ptr<Library> library_;
    PesagemDatabaseHandle handle_{};
};

TEST_P(EstacaoPeloHost, ReaderLabelAndStableWeightStoreOneReleasedRowAndAHeavierHalfIsPending) {
    library_->dbSync(0, &handle_, 0);
    ASSERT_NE(QCoreApplication::instance(), nullptr) << "DBSync brings the library's application object";
    if (GetParam().balanca == Balanca::Rede)
        ligaBalancaRede();
    const QString liberada = QStringLiteral("R100000000000710"); // hot weight 112.300, tare 2.500
    const QString pendente = QStringLiteral("R100000000000720"); // hot weight 111.900, tare 2.500
    bool estacaoAberta = false;
    QString aviso;

    testing_support::ModalDriver lista([&](QWidget* checkList) {
        ASSERT_EQ(checkList->objectName(), QStringLiteral("F_PesagemConferenciaCarcaca"));
        JanelaModal estacao("F_PesagemConferenciaCarcacaDetalhe", [&](QWidget* e) {
            estacaoAberta = true;
            WAIT_TRUE(balancaConectada());
            WAIT_EQ(filho<QLabel>(e, "lblEstadoBalanca")->text(), QStringLiteral("Balança conectada"));
            QTest::keyClick(e, Qt::Key_F1);
            auto* automatica = filho<QCheckBox>(e, "chkPesagemAuto");
            ASSERT_NE(automatica, nullptr);
            ASSERT_TRUE(automatica->isEnabled());
            automatica->setChecked(true);

            // The reader sends a label; a stable weight within the hot weight is confirmed by itself.
            EXPECT_TRUE(leitor_->envia(liberada.toLatin1() + '\r'));
            WAIT_EQ(filho<QLineEdit>(e, "edtManualID")->text(), liberada);
            WAIT_TRUE(!filho<QLabel>(e, "DBText1")->text().isEmpty());
            pesa(113.0);
            WAIT_EQ_FOR(conferencias(liberada, QStringLiteral("L")), 1, 10000);
            // The scale goes on showing the weight: nothing more is stored.
            pesa(113.0);

            // A heavier half, identified while the scale is back at zero (which re-arms): stored
            // pending, after its warning.
            EXPECT_TRUE(leitor_->envia(pendente.toLatin1() + '\r'));
            WAIT_TRUE(filho<QLabel>(e, "DBText2")->text() == QStringLiteral("2"));
            pesa(0.0);
            WAIT_EQ(filho<QLabel>(e, "txtPesoBruto")->text(), QStringLiteral("0.000"));
            JanelaModal mensagem("F_Mensagem", [&](QWidget* m) {
                aviso = textoMensagem(m);
                fechaMensagem(m);
            });
            pesa(120.0);
            WAIT_TRUE_FOR(mensagem.ran(), 10000);
            WAIT_EQ_FOR(conferencias(pendente, QStringLiteral("P")), 1, 10000);
            filho<QToolButton>(e, "B_Sair")->click();
        });
        QTest::mouseClick(filho<QToolButton>(checkList, "btnPesagem"), Qt::LeftButton);
        EXPECT_TRUE(estacao.ran());
        checkList->close();
    });
    library_->open(0, 1);
    EXPECT_TRUE(lista.ran());
    EXPECT_TRUE(estacaoAberta);
    EXPECT_EQ(conferencias(liberada, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(liberada, QStringLiteral("P")), 0);
    EXPECT_EQ(conferencias(pendente, QStringLiteral("P")), 1);
    EXPECT_EQ(aviso,
              QStringLiteral(
                  "\nAtenção! Carcaça com peso frio maior que o peso de abate! A mesma não será liberada!"));
    EXPECT_EQ(janelaAtiva("F_PesagemConferenciaCarcacaDetalhe"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, EstacaoPeloHost,
                         ::testing::Values(Caso{Backend::SQLite, Balanca::Rede},
                                           Caso{Backend::PostgreSQL, Balanca::Rede},
                                           Caso{Backend::SQLite, Balanca::Serial},
                                           Caso{Backend::PostgreSQL, Balanca::Serial}),
                         nomeCaso);

// A label run outlives the screens that started it, and the host may use its handle again as soon as
// the export returns: the export therefore returns only once the run has ended. The run prints a large
// label to a FIFO that the test reads only after the check list was closed, so the run is still
// writing when the screens are gone.
class EtiquetaPeloHost : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        clientName_.emplace("ClientName", "BALANCA01");
        configuracao_.emplace("PESAGEM_CONFIG_DIR", pasta_.path().toUtf8());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        leitor_ = std::make_unique<Pty>();
        balanca_ = std::make_unique<Pty>();
        mapa_.emplace(
            "PESAGEM_PORT_MAP",
            QStringLiteral("COM1=%1;COM2=%2").arg(balanca_->caminho(), leitor_->caminho()).toUtf8());
        fifo_ = pasta_.filePath(QStringLiteral("lpt1.fifo"));
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo_).constData(), 0600), 0);
        leituraFifo_ = ::open(QFile::encodeName(fifo_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(leituraFifo_, 0);
        fcntl(leituraFifo_, F_SETPIPE_SZ, 4096);
        impressora_.emplace("PESAGEM_PRINTER_PORT_MAP", ("LPT1=" + fifo_).toUtf8());
        // The classification layout: one label per cut and side, each well beyond what the FIFO holds.
        const QString enchimento =
            QStringLiteral("^FX") + QString(8000, QLatin1Char('x')) + QStringLiteral("^FS");
        const std::unique_ptr<db::Connection> admin = plant_->open();
        db::Query layout(
            *admin,
            QStringLiteral(
                "update zelta_ven.layout_exp set layout_etiqueta = :zpl, layout_etiqueta_300dpi = :zpl, "
                "layout_etiqueta_600dpi = :zpl "
                "where id_layout_exp = (select layout_etiqueta_classificacao "
                "from zelta_pec.parametros where codigo_empresa = 1)"));
        layout.bind(u"zpl",
                    QStringLiteral("^XA") + enchimento + QStringLiteral("^FD<<ORIGEM>><<BANDA>>^FS^XZ"));
        ASSERT_EQ(layout.exec(), 1);
        // The session rows a host writes: the supervisor's log-in of F10 goes to the same server.
        const db::Parameters p =
            plant_->parametersFor(QStringLiteral("OPERADOR"), QStringLiteral("operador"));
        int ordem = 0;
        for (const QString& nome : {QStringLiteral("SERVER NAME"), QStringLiteral("EXTENSION")})
            if (p.contains(nome))
                testsupport::writeSessionRow(*host_, QStringLiteral("*BDE*") + nome, p.value(nome), ++ordem);
        testsupport::writeSessionRow(*host_, QStringLiteral("*BDE*USER NAME"), QStringLiteral("OPERADOR"),
                                     ++ordem);
        testsupport::writeSessionRow(*host_, QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("1"),
                                     ++ordem);
        library_ = std::make_unique<Library>();
        handle_ = {GetParam() == Backend::PostgreSQL ? PESAGEM_BACKEND_POSTGRESQL : PESAGEM_BACKEND_SQLITE,
                   host_->nativeHandle()};
    }
    void TearDown() override {
        if (library_) {
            // Whatever the outcome, the run gets its printer back, so that the exit can end it.
            QSocketNotifier leitura(leituraFifo_, QSocketNotifier::Read);
            QObject::connect(&leitura, &QSocketNotifier::activated, [this] { lerFifo(); });
            library_->libExit();
        }
        library_.reset();
        if (leituraFifo_ >= 0)
            ::close(leituraFifo_);
    }
    void lerFifo() {
        char bloco[4096];
        ssize_t n = 0;
        while ((n = ::read(leituraFifo_, bloco, sizeof bloco)) > 0)
            recebido_.append(bloco, static_cast<qsizetype>(n));
    }

    QTemporaryDir pasta_;
    std::optional<testsupport::ScopedEnvironment> clientName_;
    std::optional<testsupport::ScopedEnvironment> configuracao_;
    std::optional<testsupport::ScopedEnvironment> mapa_;
    std::optional<testsupport::ScopedEnvironment> impressora_;
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<Pty> leitor_;
    std::unique_ptr<Pty> balanca_;
    QString fifo_;
    int leituraFifo_ = -1;
    QByteArray recebido_;
    std::unique_ptr<Library> library_;
    PesagemDatabaseHandle handle_{};
};

TEST_P(EtiquetaPeloHost, TheExportReturnsOnlyAfterTheLabelRunStartedFromItsScreenEnded) {
    library_->dbSync(0, &handle_, 0);
    bool listaFechada = false;
    bool segundaViaConfirmada = false;
    bool esperaVista = false;
    // The printer takes data once the screens are closed; the wait on screen is noted.
    QSocketNotifier leitura(leituraFifo_, QSocketNotifier::Read);
    leitura.setEnabled(false);
    QObject::connect(&leitura, &QSocketNotifier::activated, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            esperaVista = esperaVista || modal->objectName() == QLatin1String("F_AguardaEtiquetas");
        lerFifo();
    });

    testing_support::ModalDriver lista([&](QWidget* checkList) {
        JanelaModal estacao("F_PesagemConferenciaCarcacaDetalhe", [&](QWidget* e) {
            std::unique_ptr<JanelaModal> segundaVia;
            JanelaModal login("F_VerificaSenha", [&](QWidget* senha) {
                filho<QLineEdit>(senha, "Usuario")->setText(QStringLiteral("SUPERVISOR"));
                filho<QLineEdit>(senha, "Senha")->setText(QStringLiteral("supervisor"));
                segundaVia =
                    std::make_unique<JanelaModal>("F_PesagemGancheiraSegundaViaGarrao", [&](QWidget* tela) {
                        auto* data = filho<QLineEdit>(tela, "edtDataAbate");
                        data->setFocus();
                        QTest::keyClick(data, Qt::Key_Home);
                        QTest::keyClicks(data, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
                        QTest::keyClicks(filho<QLineEdit>(tela, "edtSequencia"), QStringLiteral("1"));
                        filho<QComboBox>(tela, "cmbPortaImpressora")->setCurrentText(QStringLiteral("LPT1"));
                        QTest::mouseClick(filho<QToolButton>(tela, "B_Confirmar"), Qt::LeftButton);
                        segundaViaConfirmada = true;
                        QTest::keyClick(tela, Qt::Key_Escape);
                    });
                QTest::mouseClick(filho<QAbstractButton>(senha, "SpeedButton2"), Qt::LeftButton);
            });
            QTest::keyClick(e, Qt::Key_F10);
            EXPECT_TRUE(login.ran());
            EXPECT_TRUE(segundaVia && segundaVia->ran());
            filho<QToolButton>(e, "B_Sair")->click();
        });
        QTest::mouseClick(filho<QToolButton>(checkList, "btnPesagem"), Qt::LeftButton);
        EXPECT_TRUE(estacao.ran());
        listaFechada = true;
        leitura.setEnabled(true);
        checkList->close();
    });
    library_->open(0, 1);
    const QByteArray aoVoltar = recebido_;
    ASSERT_TRUE(lista.ran());
    ASSERT_TRUE(listaFechada);
    ASSERT_TRUE(segundaViaConfirmada);
    // Six labels (three cuts, two sides), every one of them sent before the export returned.
    EXPECT_EQ(aoVoltar.count("^XZ\r\n"), 6) << aoVoltar.size() << " bytes when the export returned";
    EXPECT_TRUE(aoVoltar.endsWith("^FS^XZ\r\n"));
    EXPECT_TRUE(esperaVista) << "the screen waited for the run, showing it";
}

INSTANTIATE_TEST_SUITE_P(Backends, EtiquetaPeloHost, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
