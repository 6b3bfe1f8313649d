#include "erro/tests/erroplant.h"
#include "erro/tf_erro.h"

#include "core/errorhandler.h"
#include "core/guard.h"
#include "guitest/modaldriver.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

using db::Backend;
using testing_support::ModalDriver;

class TF_ErroTest : public ErroPlant {
  protected:
    void SetUp() override {
        ErroPlant::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        form_ = std::make_unique<ui::TF_Erro>([this]() -> Database& { return *database_; });
    }
    void TearDown() override {
        form_.reset();
        ErroPlant::TearDown();
    }
    std::unique_ptr<ui::TF_Erro> form_;
};

// An error escaping a guarded entry point reaches the form, translated; the copy holds both messages
// line by line; Enter in the memo closes the form.
TEST_P(TF_ErroTest, ErroTraduzidoCopiaEEnterFecha) {
    ui::ScopedErrorHandler handler([this](const QString& m) { form_->Translate(m); });
    db::Query(*admin_, QStringLiteral("insert into zelta.mensagem_erro (id_mensagem_erro, padrao, mensagem) "
                                      "values (5, '%sem etiqueta%', :m)"))
        .bind(u"m", QStringLiteral("Carcaça sem etiqueta.\nLeia a etiqueta outra vez."))
        .exec();
    QStringList vistas;
    QString copia;
    bool fechou = false;
    ModalDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, form_.get());
        vistas = form_->linhasExibidas();
        EXPECT_EQ(QApplication::focusWidget(), form_->Memo1);
        form_->Copiarinformaestcnicas1->trigger();
        copia = QApplication::clipboard()->text();
        QTest::keyClick(form_->Memo1, Qt::Key_Return);
        fechou = !form_->isVisible();
    });
    ui::runGuarded([] { throw std::runtime_error("Erro 17: carcaça sem etiqueta"); });
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(fechou);
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Carcaça sem etiqueta."),
                                   QStringLiteral("Leia a etiqueta outra vez.")}));
    EXPECT_EQ(copia, QStringLiteral(
                         "****** Mensagem Exibida ******\r\nCarcaça sem etiqueta.\r\nLeia a etiqueta outra "
                         "vez.\r\n\r\n****** Mensagem Técnica ******\r\nErro 17: carcaça sem etiqueta\r\n"));
    EXPECT_EQ(form_->mensagemTecnica(), QStringLiteral("Erro 17: carcaça sem etiqueta"));
}

// The "&OK" button closes; the connection gone, the raw text is shown and the failure kept.
TEST_P(TF_ErroTest, SemConexaoMostraOTextoBruto) {
    ASSERT_NO_FATAL_FAILURE(perdeConexao());
    QStringList vistas;
    ModalDriver driver([&](QWidget*) {
        vistas = form_->linhasExibidas();
        QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
    });
    form_->Translate(QStringLiteral("ORA-00001: unique constraint violated"));
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(vistas, QStringList{QStringLiteral("ORA-00001: unique constraint violated")});
    EXPECT_TRUE(form_->mensagemTecnica().contains(QString::fromUtf8(TraducaoErro::kPrefixoFalhaTraducao)));
}

// The accounting path shows no message form: the report runs (with rows) and the table is emptied;
// the technical message of the previous error stays.
TEST_P(TF_ErroTest, ErroContabilNaoMostraAMensagem) {
    ModalDriver fecha([&](QWidget*) { QTest::keyClick(form_->Memo1, Qt::Key_Return); });
    form_->Translate(QStringLiteral("erro anterior"));
    ASSERT_TRUE(fecha.ran());
    qint64 linhas = -1;
    form_->mostraRelatorioContabil = [&](Database&) { linhas = inconsistencias(); };
    const ui::ScopedErrorHandler handler([this](const QString& m) { form_->Translate(m); });
    ui::reportException(erroDoServidor(QStringLiteral("ORA-20001: CTB_ONLINE lote 12")));
    EXPECT_EQ(linhas, 3);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->mensagemTecnica(), QStringLiteral("erro anterior"));
    EXPECT_EQ(inconsistencias(), 0);
}

// An error raised while the form shows another (by an event of its modal loop) waits: the text on
// screen stays, and the second error is shown, with its own technical message, once the first is
// closed.
TEST_P(TF_ErroTest, ErroComOFormularioAbertoEsperaOPrimeiro) {
    std::vector<QStringList> vistas;
    std::unique_ptr<ModalDriver> segundo;
    ModalDriver primeiro([&](QWidget*) {
        vistas.push_back(form_->linhasExibidas());
        form_->Translate(QStringLiteral("Erro B: a leitora parou"));
        vistas.push_back(form_->linhasExibidas());
        EXPECT_EQ(form_->mensagemTecnica(), QStringLiteral("Erro A: a balança parou"));
        segundo = std::make_unique<ModalDriver>([&](QWidget*) {
            vistas.push_back(form_->linhasExibidas());
            EXPECT_EQ(form_->mensagemTecnica(), QStringLiteral("Erro B: a leitora parou"));
            QTest::keyClick(form_->Memo1, Qt::Key_Return);
        });
        QTest::keyClick(form_->Memo1, Qt::Key_Return);
    });
    form_->Translate(QStringLiteral("Erro A: a balança parou"));
    ASSERT_TRUE(primeiro.ran());
    EXPECT_FALSE(primeiro.leftOpen());
    ASSERT_TRUE(segundo && segundo->ran()) << "the second error is shown after the first";
    EXPECT_FALSE(segundo->leftOpen());
    EXPECT_EQ(vistas, (std::vector<QStringList>{{QStringLiteral("Erro A: a balança parou")},
                                                {QStringLiteral("Erro A: a balança parou")},
                                                {QStringLiteral("Erro B: a leitora parou")}}));
    EXPECT_FALSE(form_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, TF_ErroTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
