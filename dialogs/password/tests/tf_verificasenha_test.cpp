/*
 * Drives the login form with real key and mouse events against a fresh plant on each database
 * backend. The form reports a refused login through the feedback object, which a recorder replaces
 * here, so the tests read the outcome from the recorded boxes, from Conectou and from whether the
 * form is still visible. The window must be active before keys are sent, since several checks
 * depend on which field has the focus.
 */
#include "core/testing/recordingfeedback.h"
#include "db/query.h"
#include "forms/languagedispatcher.h"
#include "password/tests/loginplant.h"
#include "password/tf_verificasenha.h"
#include "password/verificacaosenha.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::LoginPlant;
using testing_support::RecordingFeedback;
using testsupport::Plant;

// Each test gets its own plant and its own form, already shown, so a login or a changed connection
// parameter in one test does not reach the next.
class TF_VerificaSenhaTest : public ::testing::TestWithParam<db::Backend> {
  protected:
    // The plant comes first because the form is given its shared database object. Waiting for the
    // active window matters because QApplication::focusWidget() is null while no window of the
    // application is active.
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<LoginPlant>(GetParam());
        form_ = std::make_unique<ui::TF_VerificaSenha>(plant_->shared);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    // Replaces the typed text of `edit` the way an operator does: select all, type over it.
    static void retype(QLineEdit* edit, const QString& text) {
        // The Backspace empties the field before typing, so passing an empty text would clear it.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Counts the refusals recorded so far. It compares with the Portuguese text, so it serves only
    // while the form is in the source language; the language test compares the boxes itself.
    std::size_t mismatchBoxes() const {
        std::size_t n = 0;
        for (const auto& box : fake_.boxes)
            if (box.kind == QLatin1String("error") &&
                box.text == QStringLiteral("Senha e usuário não combinam !"))
                ++n;
        return n;
    }

    // Members are destroyed in reverse order: the form goes before the plant it uses, and the
    // feedback scope ends before the recorder it points to.
    RecordingFeedback fake_;
    ui::ScopedFeedback scope_{fake_};
    std::unique_ptr<LoginPlant> plant_;
    std::unique_ptr<ui::TF_VerificaSenha> form_;
};

// The user name is filled in from the connection, so an operator only has to type the password.
TEST_P(TF_VerificaSenhaTest, OpensWithTheConnectionUserAndThePasswordFocused) {
    EXPECT_EQ(form_->objectName(), QStringLiteral("F_VerificaSenha"));
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Login"));
    EXPECT_EQ(form_->Label1->text(), QStringLiteral("Digite o nome do usuário e a senha"));
    EXPECT_EQ(form_->Usuario->text(), QLatin1String(Plant::kOperator));
    EXPECT_EQ(QApplication::focusWidget(), form_->Senha);
    EXPECT_EQ(form_->Senha->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form_->Conectou);
    EXPECT_FALSE(form_->keyPreview());
}

// Types each field in the opposite case, to show that Usuario turns to upper and Senha to lower
// case before the login is tried.
TEST_P(TF_VerificaSenhaTest, LowerCaseUserAndCapitalisedPasswordLogIn) {
    retype(form_->Usuario, QStringLiteral("supervisor"));
    EXPECT_EQ(form_->Usuario->text(), QStringLiteral("SUPERVISOR"));
    QTest::keyClick(form_->Usuario, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form_->Senha) << "Enter in Usuario moves to Senha without a try";
    EXPECT_EQ(fake_.boxes.size(), 0u);

    QTest::keyClicks(form_->Senha, QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(form_->Senha->text(), QStringLiteral("supervisor"));
    QTest::keyClick(form_->Senha, Qt::Key_Return);

    EXPECT_TRUE(form_->Conectou);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->Usuario->text(), QLatin1String(Plant::kSupervisor));
    EXPECT_EQ(fake_.boxes.size(), 0u);
    ASSERT_NE(form_->verificacao().conexaoLogin(), nullptr);
    // Asks the database itself who is logged in on the login connection: the supervisor, although
    // the plant's host connection belongs to the operator.
    db::Query q(*form_->verificacao().conexaoLogin(), QStringLiteral("select {user} U {dual}"));
    q.open();
    EXPECT_EQ(q.first(u"U").toString(), QLatin1String(Plant::kSupervisor));
}

// The recorder is not cleared between steps, so the count climbs from 1 to 3: Escape in Usuario,
// Escape in Senha, then the OK button. The fourth try, with the right password, closes the form.
TEST_P(TF_VerificaSenhaTest, EscapeInEitherFieldTriesTheLoginAndAFailureKeepsTheFormOpen) {
    retype(form_->Usuario, QStringLiteral("supervisor"));
    QTest::keyClick(form_->Usuario, Qt::Key_Escape);
    EXPECT_EQ(mismatchBoxes(), 1u) << "empty password tried like any other";
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->Conectou);
    EXPECT_EQ(QApplication::focusWidget(), form_->Senha);

    // Typed without retype() because the field is still empty and the failed try has just moved
    // the focus here.
    QTest::keyClicks(form_->Senha, QStringLiteral("errada"));
    QTest::keyClick(form_->Senha, Qt::Key_Escape);
    EXPECT_EQ(mismatchBoxes(), 2u);
    EXPECT_EQ(form_->Senha->text(), QStringLiteral("errada")) << "the typed password stays";

    QTest::mouseClick(form_->SpeedButton2(), Qt::LeftButton);
    EXPECT_EQ(mismatchBoxes(), 3u) << "a second OK tries again with the same password";
    EXPECT_TRUE(form_->isVisible());

    retype(form_->Senha, QStringLiteral("supervisor"));
    QTest::mouseClick(form_->SpeedButton2(), Qt::LeftButton);
    EXPECT_TRUE(form_->Conectou);
    EXPECT_FALSE(form_->isVisible());
    for (const auto& box : fake_.boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("errada"))) << "a password never appears in a message";
}

// An unknown user gets the same message as a wrong password, so the text does not reveal which of
// the two was wrong.
TEST_P(TF_VerificaSenhaTest, UnknownUserGivesTheMismatchDialog) {
    retype(form_->Usuario, QStringLiteral("ninguem"));
    retype(form_->Senha, QStringLiteral("supervisor"));
    QTest::keyClick(form_->Senha, Qt::Key_Return);
    EXPECT_EQ(mismatchBoxes(), 1u);
    EXPECT_FALSE(form_->Conectou);
    EXPECT_TRUE(form_->isVisible());
}

TEST_P(TF_VerificaSenhaTest, UnreachableServerGivesTheMismatchDialog) {
    // Changed after SetUp has built the form, so the refusal shows that the parameters are read
    // when the login is tried. The SQLite path lies in a folder that does not exist, where no
    // database file can be created.
    plant_->shared.setParam(QStringLiteral("SERVER NAME"),
                            GetParam() == db::Backend::PostgreSQL
                                ? QStringLiteral("host=127.0.0.1 port=1 dbname=plant connect_timeout=5")
                                : plant_->plant.folder() + QStringLiteral("/nao/existe/plant.db"));
    retype(form_->Usuario, QStringLiteral("supervisor"));
    retype(form_->Senha, QStringLiteral("supervisor"));
    QTest::keyClick(form_->Senha, Qt::Key_Return);
    EXPECT_EQ(mismatchBoxes(), 1u);
    EXPECT_FALSE(form_->Conectou);
    EXPECT_TRUE(form_->isVisible());
}

// A password is typed first, to show that Cancela discards it without trying the login: no message
// appears and no connection is made.
TEST_P(TF_VerificaSenhaTest, CancelaEndsWithoutLogin) {
    retype(form_->Senha, QStringLiteral("operador"));
    QTest::mouseClick(form_->SpeedButton1(), Qt::LeftButton);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(form_->Conectou);
    EXPECT_EQ(form_->result(), QDialog::Rejected);
    EXPECT_TRUE(fake_.boxes.empty());
    EXPECT_FALSE(form_->verificacao().conectado());
}

// The form's texts, the tool bar captions and the mismatch message follow the screen language while
// the form is open: Portuguese source, Spanish as language 2, English as language 3.
TEST_P(TF_VerificaSenhaTest, TextsFollowTheSessionLanguage) {
    // Created after the form, so the switch has to reach a form that is already open.
    ui::LanguageDispatcher dispatcher;
    struct Case {
        int language;
        QStringList texts; // title, Label1, Label2, Label3, OK, Cancela
        QString boxTitle;
        QString mismatch;
    };
    // Language 1 comes last, so the round also checks the way back from a translation to the
    // source texts, not just the state at opening.
    const Case cases[] = {
        {2,
         {"Inicio de sesión", "Introduzca el nombre de usuario y la contraseña", "Usuario", "Contraseña",
          "&OK", "&Cancelar"},
         "Error",
         "¡La contraseña y el usuario no coinciden!"},
        {3,
         {"Login", "Enter the user name and password", "User", "Password", "&OK", "&Cancel"},
         "Error",
         "User name and password do not match!"},
        {1,
         {"Login", "Digite o nome do usuário e a senha", "Usuário", "Senha", "&OK", "&Cancela"},
         "Erro",
         "Senha e usuário não combinam !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setLanguage(c.language);
        const QStringList shown{form_->windowTitle(),          form_->Label1->text(),
                                form_->Label2->text(),         form_->Label3->text(),
                                form_->SpeedButton2()->text(), form_->SpeedButton1()->text()};
        // Joined into one string, so a failure prints all six texts side by side.
        EXPECT_EQ(shown.join(u'|').toStdString(), c.texts.join(u'|').toStdString());

        // Cleared in each round, so the single box expected below belongs to this language. The
        // form stays open after the refusal, which lets the next round use it again.
        fake_.boxes.clear();
        retype(form_->Senha, QStringLiteral("errada"));
        QTest::keyClick(form_->Senha, Qt::Key_Return);
        ASSERT_EQ(fake_.boxes.size(), 1u);
        EXPECT_EQ(fake_.boxes.front().kind, QStringLiteral("error"));
        EXPECT_EQ(fake_.boxes.front().title.toStdString(), c.boxTitle.toStdString());
        EXPECT_EQ(fake_.boxes.front().text.toStdString(), c.mismatch.toStdString());
        EXPECT_TRUE(form_->isVisible());
        EXPECT_EQ(form_->Usuario->text(), QLatin1String(Plant::kOperator)) << "typed texts are not touched";
    }
}

// Runs every test above once per backend, with the backend's label in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, TF_VerificaSenhaTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
