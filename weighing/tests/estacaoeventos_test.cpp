#include "weighing/tests/estacaoformfixture.h"

#include "devices/dispositivobalanca.h"
#include "devices/pacotedados.h"
#include "devices/portaserial.h"
#include "devices/pseudoterminal.h"
#include "guitest/modaldriver.h"
#include "password/tf_verificasenha.h"
#include "testsupport/gtest_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <unistd.h>

// The station's form under the events a plant sends: labels of a serial reader (a pseudo-terminal)
// and readings of the network scale that arrive while the station shows a message or a dialog, and
// scale strings that are not fresh.

namespace {

// Carcass 7: half 1 hot 112.300, half 2 hot 112.800, slaughter tare 2.500.
const QString kMeia1 = QStringLiteral("R100000000000710");
const QString kMeia2 = QStringLiteral("R100000000000720");

void tecla(QWidget& janela, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &janela ? foco : &janela, key, mods);
}

// DEMO with a serial label reader on COM2, played by a pseudo-terminal: each label ends with a
// carriage return.
class EstacaoEventosTest : public EstacaoFormTest {
  public:
    void SetUp() override {
        EstacaoFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mapa_ = std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_PORT_MAP", (QStringLiteral("COM2=") + leitor_.caminho()).toLocal8Bit());
        const char* cr = GetParam() == db::Backend::PostgreSQL ? "chr(13)" : "char(13)";
        execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca set tipo_leitor = 'S', "
                                           "porta_leitor = 'COM2', string_inicio_leitor = NULL, "
                                           "string_fim_leitor = %1, bits_segundos_leitor = 9600, "
                                           "bits_dados_leitor = 8, bits_parada_leitor = 1, "
                                           "paridade_leitor = 'Nenhum', controle_fluxo_leitor = 'Nenhum' "
                                           "where id_parametro_balanca = 2")
                                .arg(QLatin1String(cr)));
    }

    TF_PesagemConferenciaCarcacaDetalhe& abre() {
        TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
        EXPECT_FALSE(e.chkManual()->isChecked()) << "the reader's labels";
        pacotesLeitor_ = e.findChild<devices::PacoteDados*>(QStringLiteral("ComDataPacketLeitor"));
        EXPECT_NE(pacotesLeitor_, nullptr);
        return e;
    }

    // The reader sends `etiqueta`; returns once the station's reader framing has delivered it.
    void le(const QString& etiqueta) {
        QSignalSpy entregue(pacotesLeitor_, &devices::PacoteDados::pacote);
        const QByteArray dados = etiqueta.toLatin1() + '\r';
        ASSERT_EQ(::write(leitor_.mestre(), dados.constData(), static_cast<size_t>(dados.size())),
                  dados.size());
        ASSERT_TRUE(entregue.wait(5000)) << "the reader's packet did not arrive";
    }

    devices::PseudoTerminal leitor_;
    std::unique_ptr<testsupport::ScopedEnvironment> mapa_;
    devices::PacoteDados* pacotesLeitor_ = nullptr;
};

// A label read while the pending warning of an automatic confirmation is open waits for the
// confirmation's end: the half on the scale is stored pending with its own weight, and the label
// read is identified afterwards.
TEST_P(EstacaoEventosTest, EtiquetaLidaDuranteOAvisoDePesoFrioMaiorEIdentificadaDepois) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abre();
    WAIT_TRUE(balanca_.conectada());
    tecla(e, Qt::Key_F1);
    le(kMeia1);
    WAIT_TRUE(e.presenter()->Pesando());
    e.chkPesagemAuto()->setChecked(true);

    QString aviso;
    {
        testing_support::ModalDriver aviso1([&](QWidget* modal) {
            aviso = textoDaMensagem(modal);
            le(kMeia2); // the operator scans the next half while the warning is on screen
            fechaMensagem(modal);
        });
        pesa(120.0);
        WAIT_TRUE_FOR(aviso1.ran() && !QApplication::activeModalWidget(), 10000);
        EXPECT_FALSE(aviso1.leftOpen());
    }
    EXPECT_TRUE(aviso.contains(QStringLiteral("peso frio maior"))) << aviso.toStdString();
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("P")), 1);
    EXPECT_EQ(conferencias(kMeia2), 0) << "the second half was stored with the first one's weight";

    // The second half is identified after the confirmation and weighs normally.
    WAIT_TRUE(e.presenter()->Pesando());
    EXPECT_EQ(e.edtManualID()->text(), kMeia2);
    EXPECT_EQ(e.DBText2()->text(), QStringLiteral("2"));
    pesa(0.0);
    pesa(113.0);
    WAIT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(kMeia1), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// A partial label in automatic mode: one error box, and the stable readings that arrive while it is
// open and after it store nothing and open no other box; the next good label weighs normally.
TEST_P(EstacaoEventosTest, EtiquetaParcialEmModoAutomaticoDaUmaCaixaENaoGravaNada) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abre();
    WAIT_TRUE(balanca_.conectada());
    tecla(e, Qt::Key_F1);
    e.chkPesagemAuto()->setChecked(true);
    // The error box is modal: the scale goes on sending while it is open.
    int caixas = 0;
    const ui::ScopedErrorHandler caixa([&](const QString& mensagem) {
        errors_ << mensagem;
        if (++caixas > 1)
            return;
        pesa(0.0);
        pesa(113.0);
        pesa(113.0);
    });
    le(QStringLiteral("R10000000000"));
    WAIT_EQ(errors_.size(), 1);
    pesa(113.0);
    pesa(0.0);
    pesa(113.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(errors_.size() + static_cast<int>(feedback_.boxes.size()), 1)
        << errors_.join('\n').toStdString() << '\n'
        << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(e.presenter()->Pesando());
    EXPECT_EQ(conferencias(kMeia1) + conferencias(kMeia2), 0);

    le(kMeia1);
    WAIT_TRUE(e.presenter()->Pesando());
    pesa(0.0);
    pesa(113.0);
    WAIT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    EXPECT_EQ(errors_.size(), 1);
}

// No automatic confirmation runs behind the F10 dialogs; a label read meanwhile is identified when
// they have closed.
TEST_P(EstacaoEventosTest, NadaEConfirmadoAtrasDoDialogoDeSenha) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abre();
    WAIT_TRUE(balanca_.conectada());
    tecla(e, Qt::Key_F1);
    le(kMeia1);
    WAIT_TRUE(e.presenter()->Pesando());
    e.chkPesagemAuto()->setChecked(true);

    testing_support::ModalDriver senha([&](QWidget* modal) {
        EXPECT_NE(qobject_cast<ui::TF_VerificaSenha*>(modal), nullptr);
        pesa(110.0);
        pesa(110.0);
        le(kMeia2);
        EXPECT_EQ(conferencias(kMeia1), 0) << "confirmed behind the password dialog";
        modal->close(); // the window's close cancels the login
    });
    tecla(e, Qt::Key_F10);
    EXPECT_TRUE(senha.ran());
    EXPECT_FALSE(senha.leftOpen());
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_EQ(conferencias(kMeia2), 0);
    WAIT_EQ(e.edtManualID()->text(), kMeia2);
    WAIT_TRUE(e.presenter()->Pesando());
    EXPECT_EQ(e.DBText2()->text(), QStringLiteral("2"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Strings whose weight field cannot be read carry the weight kept from before and the stability
// marker: they do not keep that frozen weight confirmable once the no-reading limit has passed.
TEST_P(EstacaoEventosTest, TextoIlegivelComMarcadorNaoMantemUmPesoCongeladoConfirmavel) {
    testsupport::ScopedEnvironment limite("PESAGEM_SCALE_NO_READING_MS", "400");
    TF_PesagemConferenciaCarcacaDetalhe& e = abre();
    WAIT_TRUE(balanca_.conectada());
    tecla(e, Qt::Key_F1);
    le(kMeia1);
    WAIT_TRUE(e.presenter()->Pesando());
    pesa(113.0);
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    // Garbage with the stable marker every 50 ms: the scale's line is alive, its weight is not.
    QTimer lixo;
    QObject::connect(&lixo, &QTimer::timeout, [&] {
        balanca_.enviaTexto(QByteArray("\x02"
                                       "E01A3000\r"));
    });
    lixo.start(50);
    WAIT_TRUE_FOR(!e.btnConfirma()->isEnabled(), 5000);
    tecla(e, Qt::Key_F5);
    lixo.stop();
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_EQ(e.txtPesoBruto()->text(), QStringLiteral("113.000"));
    pesa(113.0); // a readable string is fresh again
    WAIT_TRUE(e.btnConfirma()->isEnabled());
}

// A scale that sends faster than TempoEspera: at most the newest reading waits, and the display
// shows the last weight sent.
TEST_P(EstacaoEventosTest, BalancaMaisRapidaQueOTempoDeEsperaNaoAcumulaLeituras) {
    execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca set sleep = 200 "
                                       "where id_parametro_balanca = 2"));
    TF_PesagemConferenciaCarcacaDetalhe& e = abre();
    WAIT_TRUE(balanca_.conectada());
    tecla(e, Qt::Key_F1);
    le(kMeia1);
    WAIT_TRUE(e.presenter()->Pesando());
    int maiorFila = 0;
    QObject::connect(e.presenter(), &ConferenciaCarcacaDetalhePresenter::exibicaoAlterada, &e,
                     [&] { maiorFila = std::max(maiorFila, e.presenter()->leiturasPendentes()); });
    QByteArray rajada;
    for (int i = 0; i < 30; ++i)
        rajada += BalancaRede::texto(80.0 + i, false);
    rajada += BalancaRede::texto(113.0, true);
    pesa(rajada);
    maiorFila = std::max(maiorFila, e.presenter()->leiturasPendentes());
    EXPECT_LE(maiorFila, 1);
    WAIT_EQ(e.txtPesoBruto()->text(), QStringLiteral("113.000"));
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    EXPECT_EQ(e.presenter()->leiturasPendentes(), 0);
}

// The scale's decimals setting is kept to a sane range: outside it the station says so and leaves
// the scale closed, so no weight that is not a finite number (0/0 for a setting far below zero) or
// is off by powers of ten is ever shown or stored.
TEST_P(EstacaoEventosTest, CasasDecimaisForaDaFaixaDeixamABalancaFechadaComAviso) {
    struct Caso {
        int casas;
        bool aceita;
    };
    for (const Caso caso :
         {Caso{-400, false}, Caso{-1, false}, Caso{7, false}, Caso{6, true}, Caso{0, true}}) {
        SCOPED_TRACE(caso.casas);
        feedback_.boxes.clear();
        execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca set numero_decimais = %1 "
                                           "where id_parametro_balanca = 2")
                                .arg(caso.casas));
        TF_PesagemConferenciaCarcacaDetalhe& e = abre();
        const QStringList caixas = feedback_.boxLines();
        if (caso.aceita) {
            EXPECT_TRUE(caixas.isEmpty()) << caixas.join('\n').toStdString();
            WAIT_TRUE(balanca_.conectada());
        } else {
            ASSERT_EQ(caixas.size(), 1);
            EXPECT_EQ(caixas.front(),
                      QStringLiteral("warning|.:: Advertência ::.|Número de casas decimais da balança (%1) "
                                     "fora da faixa de 0 a 6! A balança não será aberta. Corrija a "
                                     "parametrização de periféricos da estação.")
                          .arg(caso.casas));
            EXPECT_EQ(e.lblEstadoBalanca()->text(), QStringLiteral("Balança não conectada"));
            tecla(e, Qt::Key_F1);
            le(kMeia1);
            WAIT_TRUE(e.presenter()->Pesando());
            EXPECT_FALSE(balanca_.conectada()) << "connected while the station opened";
            EXPECT_EQ(e.txtPesoBruto()->text(), QStringLiteral("0.000"));
        }
        estacao_.reset();
    }
    EXPECT_EQ(conferencias(kMeia1), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, EstacaoEventosTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
