// CriarEtq as a screen calls it: the run works on the library's database object and shows its
// messages in the standard message dialog, which the operator closes.
#include "core/testing/recordingfeedback.h"
#include "db/query.h"
#include "guitest/modaldriver.h"
#include "labels/tgeraetiquetatesteira.h"
#include "messages/soundsettings.h"
#include "messages/tf_mensagempadrao.h"
#include "session/tdatamodule_library.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"
#include "widgets/criaretq.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using testing_support::ModalDriver;

// The widget that receives a key typed into `window`: its focused child, else the window itself.
QWidget* alvoTecla(QWidget* window) {
    // focusWidget() is null when no child has taken the focus, and the key then goes to the window
    // itself.
    QWidget* focused = window->focusWidget();
    return focused ? focused : window;
}

// Fixture giving each test a fresh plant database, a host connection to it and a library module
// attached to that connection's handle. Layout 951 is the one layout it inserts.
class CriarEtq : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        ASSERT_TRUE(pasta_.isValid());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->open();
        module_ = std::make_unique<TDataModule_Library>();
        // The global points at the module before Data_Base() is first called below.
        DataModule_Library = module_.get();
        module_->attachToHost(GetParam(), host_->nativeHandle());
        db::Query layout(
            Data_Base().connection(),
            QStringLiteral("INSERT INTO zelta_ven.layout_exp (id_layout_exp, descricao, sql, ativo,\n"
                           "       novo_layout, layout_etiqueta) VALUES (951, 'GARRAO', :sql, 1, 1, :zpl)"));
        // The query yields one column, CRACHA, whose value takes the place of <<CRACHA>> in the
        // label text: a badge of 0042 gives ^XA^FD0042^FS^XZ.
        layout.bind(u"sql", QStringLiteral("SELECT :CRACHA AS CRACHA {dual}"));
        layout.bind(u"zpl", QStringLiteral("^XA^FD<<CRACHA>>^FS^XZ"));
        layout.exec();
    }
    // Runs even when SetUp stopped at a failed assertion; module_ may then be null, and resetting
    // it does nothing.
    void TearDown() override {
        // The module works on host_'s native handle, so it goes while host_ is still alive; the
        // global is cleared next so that it doesn't point at a freed module.
        module_.reset();
        DataModule_Library = nullptr;
    }

    // The pointer turns null when the run object is deleted, so true means the run has ended and
    // freed itself. qWaitFor keeps processing events meanwhile, which the deferred deletion and
    // the dialogs need. Gives up after 60 seconds.
    static bool esperar(const QPointer<TGeraEtiquetaTesteira>& thread) {
        return QTest::qWaitFor([&] { return thread.isNull(); }, 60000);
    }

    // Declared ahead of som_, whose initializer already asks it for a path.
    QTemporaryDir pasta_;
    // The error sound's file does not exist: each message with the sound beeps once.
    testsupport::ScopedEnvironment som_{ui::SoundSettings::errorSoundVariable,
                                        pasta_.filePath(QStringLiteral("Erro.wav")).toUtf8()};
    // Must precede escopoFeedback_, which is built on a reference to it.
    testing_support::RecordingFeedback feedback_;
    ui::ScopedFeedback escopoFeedback_{feedback_};
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<TDataModule_Library> module_;
};

TEST_P(CriarEtq, ImprimeNoBancoDaBiblioteca) {
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 951;
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.cracha = QStringLiteral("0042");
    e.qtdEtiquetas = 1;
    e.portaImpressora = pasta_.filePath(QStringLiteral("garrao.prn"));
    // The leading :: is needed: inside the test body the plain name means the fixture class, not
    // the function.
    QPointer<TGeraEtiquetaTesteira> thread = ::CriarEtq(e, false);
    ASSERT_TRUE(esperar(thread));
    QFile porta(e.portaImpressora);
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly));
    // The layout's text with the badge filled in, ended by CR LF.
    EXPECT_EQ(porta.readAll(), QByteArray("^XA^FD0042^FS^XZ\r\n"));
    EXPECT_EQ(feedback_.beeps, 0);
}

TEST_P(CriarEtq, MensagemNoDialogoPadraoAteOOperadorFechar) {
    TEtiqueta e;
    e.imprimeTesteira = true;
    // SetUp inserts no layout 977, so the run ends up at the missing layout message, which quotes
    // this number.
    e.idLayoutImpressao = 977;
    e.numeroCaixa = QStringLiteral("ISENTO");
    QString texto;
    int fonte = 0;
    bool pedidoAntesDeFechar = false;
    // Declared before the lambda that captures it by reference and filled in only after the driver
    // is in place.
    QPointer<TGeraEtiquetaTesteira> thread;
    ModalDriver operador([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TF_MensagemPadrao*>(modal);
        // A failure here leaves only the lambda; the test body goes on to its own checks.
        ASSERT_NE(form, nullptr);
        texto = form->lblMsg->text();
        fonte = form->lblMsg->font().pointSize();
        pedidoAntesDeFechar = thread && !thread->FprocessoTerminado();
        // Sent last, so that the text, the font and the run's state are read while the dialog is
        // still open.
        QTest::keyClick(alvoTecla(form), Qt::Key_Return);
    });
    thread = ::CriarEtq(e, false);
    ASSERT_TRUE(esperar(thread));
    ASSERT_TRUE(operador.ran());
    EXPECT_FALSE(operador.leftOpen());
    EXPECT_EQ(texto, QStringLiteral("Verifique a existência do Layout Informado(977)!"));
    EXPECT_EQ(fonte, 20);
    EXPECT_TRUE(pedidoAntesDeFechar) << "the run waits for the dialog to be closed";
    EXPECT_EQ(feedback_.beeps, 1) << "the error sound";
}

// A screen as it follows a run through the thread's signals: a gauge, a status bar and a confirmation
// panel, its data reopened after each label (the pallet search fails the first time), and the labels
// done. Every slot records whether it ran on the screen's thread while the run was waiting for it.
struct TelaEtiquetas {
    QProgressBar gauge;
    QStatusBar status;
    QLabel painel{QStringLiteral("Etiqueta impressa")};
    QObject receptor;
    std::vector<std::pair<int, int>> progressos;
    QStringList textos;
    std::vector<bool> painelVisivel;
    int reaberturas = 0;
    std::vector<bool> concluidas;
    QStringList caixas;
    bool tudoNaTelaComARunEsperando = true;

    // Connects every slot with a receiver owned by this struct, so the connections end with it.
    // Call it before the event loop runs again, or early signals may be missed.
    void ligar(TGeraEtiquetaTesteira* t) {
        // Each slot copies this lambda, since the local one is gone when ligar returns.
        auto esperando = [this, t] {
            // Stays false once a single call fails, so one check at the end of the test covers all
            // the calls.
            tudoNaTelaComARunEsperando =
                tudoNaTelaComARunEsperando && QThread::currentThread() == qApp->thread() && t->isRunning();
        };
        QObject::connect(t, &TGeraEtiquetaTesteira::progresso, &gauge, [=, this](int feitas, int total) {
            esperando();
            progressos.emplace_back(feitas, total);
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the default maximum of 100, a value of 120 out of 150 would be dropped.
            gauge.setMaximum(total);
            gauge.setValue(feitas);
        });
        QObject::connect(t, &TGeraEtiquetaTesteira::textoStatus, &status, [=, this](const QString& texto) {
            esperando();
            textos << texto;
            status.showMessage(texto);
        });
        QObject::connect(t, &TGeraEtiquetaTesteira::confirmacaoVisivel, &painel, [=, this](bool visivel) {
            esperando();
            painelVisivel.push_back(visivel);
            painel.setVisible(visivel);
            if (visivel)
                painel.repaint();
        });
        // The answer goes back through the pointer, so the emitter must still be waiting when the
        // slot runs. The counter is raised before the comparison: call 1 answers true, call 2
        // answers false.
        QObject::connect(t, &TGeraEtiquetaTesteira::reabrirDados, &receptor, [=, this](bool* palletFalhou) {
            esperando();
            *palletFalhou = ++reaberturas == 1;
        });
        QObject::connect(t, &TGeraEtiquetaTesteira::etiquetaConcluida, &receptor,
                         [this](int, const QString& caixa, bool concluida) {
                             caixas << caixa;
                             concluidas.push_back(concluida);
                         });
    }
};

TEST_P(CriarEtq, TelaLigadaAosSinaisRecebeProgressoStatusMensagemEConclusao) {
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 951;
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.cracha = QStringLiteral("0042");
    e.qtdEtiquetas = 2;
    e.portaImpressora = pasta_.filePath(QStringLiteral("tela.prn"));
    TelaEtiquetas tela;
    QString texto;
    int fonte = 0;
    // Starts at -1 so that a dialog that never opened can't pass for the expected count of 0.
    int feitasComAMensagemAberta = -1;
    QPointer<TGeraEtiquetaTesteira> thread;
    ModalDriver operador([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TF_MensagemPadrao*>(modal);
        ASSERT_NE(form, nullptr);
        texto = form->lblMsg->text();
        fonte = form->lblMsg->font().pointSize();
        feitasComAMensagemAberta = thread ? thread->etiquetasFeitas() : -1;
        QTest::keyClick(alvoTecla(form), Qt::Key_Return);
    });
    thread = ::CriarEtq(e, false);
    tela.ligar(thread);
    ASSERT_TRUE(esperar(thread));

    // Two labels give three reports: one at the start with nothing done, then one after each
    // label.
    EXPECT_EQ(tela.progressos, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(tela.gauge.maximum(), 2);
    EXPECT_EQ(tela.gauge.value(), 2);
    EXPECT_EQ(tela.textos, (QStringList{QStringLiteral("Etiquetas : 1 de 2"),
                                        QStringLiteral("Etiquetas Impressas: 1 de 2"),
                                        QStringLiteral("Etiquetas Impressas: 2 de 2")}));
    EXPECT_EQ(tela.status.currentMessage(), QStringLiteral("Etiquetas Impressas: 2 de 2"));
    // One reopening per label; only the first reports a failure, hence the single message and the
    // single beep.
    EXPECT_EQ(tela.reaberturas, 2);
    ASSERT_TRUE(operador.ran());
    EXPECT_FALSE(operador.leftOpen());
    EXPECT_EQ(texto, QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));
    EXPECT_EQ(fonte, 20);
    EXPECT_EQ(feitasComAMensagemAberta, 0) << "the run waits for the operator to close the message";
    EXPECT_EQ(feedback_.beeps, 1) << "the error sound";
    // The panel is shown and hidden once per label.
    EXPECT_EQ(tela.painelVisivel, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(tela.painel.isVisible());
    // The failed pallet search doesn't count against the first label: both are reported as done.
    EXPECT_EQ(tela.concluidas, (std::vector<bool>{true, true}));
    EXPECT_EQ(tela.caixas, (QStringList{QStringLiteral("ISENTO"), QStringLiteral("ISENTO")}));
    EXPECT_TRUE(tela.tudoNaTelaComARunEsperando);
    QFile porta(e.portaImpressora);
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly));
    // A file port is rewritten by each label: the second one.
    EXPECT_EQ(porta.readAll(), QByteArray("^XA^FD0042^FS^XZ\r\n"));
}

// Runs each of the three tests once per backend, six cases in all.
INSTANTIATE_TEST_SUITE_P(Backends, CriarEtq, ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
