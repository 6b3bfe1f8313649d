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

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::ModalDriver;

// The widget that receives a key typed into `window`: its focused child, else the window itself.
QWidget* alvoTecla(QWidget* window) {
    QWidget* focused = window->focusWidget();
    return focused ? focused : window;
}

class CriarEtq : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        ASSERT_TRUE(pasta_.isValid());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->open();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->attachToHost(GetParam(), host_->nativeHandle());
        db::Query layout(
            Data_Base().connection(),
            QStringLiteral("INSERT INTO zelta_ven.layout_exp (id_layout_exp, descricao, sql, ativo,\n"
                           "       novo_layout, layout_etiqueta) VALUES (951, 'GARRAO', :sql, 1, 1, :zpl)"));
        layout.bind(u"sql", QStringLiteral("SELECT :CRACHA AS CRACHA {dual}"));
        layout.bind(u"zpl", QStringLiteral("^XA^FD<<CRACHA>>^FS^XZ"));
        layout.exec();
    }
    void TearDown() override {
        module_.reset();
        DataModule_Library = nullptr;
    }

    static bool esperar(const QPointer<TGeraEtiquetaTesteira>& thread) {
        return QTest::qWaitFor([&] { return thread.isNull(); }, 60000);
    }

    QTemporaryDir pasta_;
    // The error sound's file does not exist: each message with the sound beeps once.
    testsupport::ScopedEnvironment som_{ui::SoundSettings::errorSoundVariable,
                                        pasta_.filePath(QStringLiteral("Erro.wav")).toUtf8()};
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
    QPointer<TGeraEtiquetaTesteira> thread = TGeraEtiquetaTesteira::CriarEtq(e, false);
    ASSERT_TRUE(esperar(thread));
    QFile porta(e.portaImpressora);
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly));
    EXPECT_EQ(porta.readAll(), QByteArray("^XA^FD0042^FS^XZ\r\n"));
    EXPECT_EQ(feedback_.beeps, 0);
}

TEST_P(CriarEtq, MensagemNoDialogoPadraoAteOOperadorFechar) {
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 977;
    e.numeroCaixa = QStringLiteral("ISENTO");
    QString texto;
    int fonte = 0;
    bool pedidoAntesDeFechar = false;
    QPointer<TGeraEtiquetaTesteira> thread;
    ModalDriver operador([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TF_MensagemPadrao*>(modal);
        ASSERT_NE(form, nullptr);
        texto = form->lblMsg->text();
        fonte = form->lblMsg->font().pointSize();
        pedidoAntesDeFechar = thread && !thread->FprocessoTerminado();
        QTest::keyClick(alvoTecla(form), Qt::Key_Return);
    });
    thread = TGeraEtiquetaTesteira::CriarEtq(e, false);
    ASSERT_TRUE(esperar(thread));
    ASSERT_TRUE(operador.ran());
    EXPECT_FALSE(operador.leftOpen());
    EXPECT_EQ(texto, QStringLiteral("Verifique a existência do Layout Informado(977)!"));
    EXPECT_EQ(fonte, 20);
    EXPECT_TRUE(pedidoAntesDeFechar) << "the run waits for the dialog to be closed";
    EXPECT_EQ(feedback_.beeps, 1) << "the error sound";
}

INSTANTIATE_TEST_SUITE_P(Backends, CriarEtq, ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
