// Secrets never leak: the flows that handle a password (the library's own log-in with its role
// password, a failed log-in shown on the error form and copied from it, the supervisor's password
// typed into the login form, right and wrong, and the station's audit trail on the library's own
// log-in) run with known passwords and every log category on; then every file written under the
// test's folders (the audit trail's among them), every message shown, every log line, the session
// rows and the clipboard are searched for them.
#include "core/errorhandler.h"
#include "core/guard.h"
#include "core/testing/recordingfeedback.h"
#include "db/query.h"
#include "erp/standin/plant.h"
#include "erro/tf_erro.h"
#include "guitest/modaldriver.h"
#include "password/tests/loginplant.h"
#include "password/tf_verificasenha.h"
#include "session/tdatamodule_library.h"
#include "testsupport/scoped_environment.h"

#ifdef PESAGEM_SEGREDOS_TRILHA // where the station is built (not in the sanitizer build)
#include "station/conferenciacarcacadetalhepresenter.h"
#include "trilha/trilhaauditoria.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

namespace {

using testing_support::LoginPlant;
using testing_support::ModalDriver;
using testing_support::RecordingFeedback;
using testsupport::Plant;
using testsupport::ScopedEnvironment;

// Every log line of the process while it lives, every category switched on to debug.
class LogCapture {
  public:
    LogCapture() {
        instance_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                instance_->lines_ << text;
                if (context.category && QByteArray(context.category).startsWith("pesagem"))
                    ++instance_->pesagem_;
            });
    }
    ~LogCapture() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        instance_ = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QStringList& lines() const { return lines_; }
    // Lines of the library's own categories.
    int pesagemLines() const { return pesagem_; }

  private:
    static inline LogCapture* instance_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
    int pesagem_ = 0;
};

#ifdef PESAGEM_SEGREDOS_TRILHA
// The station's messages, recorded.
class AvisosEstacaoGravados : public AvisosEstacao {
  public:
    void mostraMensagem(const MensagemEstacao& mensagem) override { textos << mensagem.texto; }
    void somOK() override {}
    void mostraErro(const std::exception_ptr& erro) override { textos << ui::exceptionMessage(erro); }
    QStringList textos;
};
#endif

// How many times each secret occurs in the files under `folder`.
std::map<QByteArray, qsizetype> occurrences(const QString& folder, const QList<QByteArray>& secrets,
                                            QStringList* files = nullptr) {
    std::map<QByteArray, qsizetype> found;
    for (const QByteArray& secret : secrets)
        found[secret] = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (files)
            *files << path;
        const QByteArray content = file.readAll();
        for (const QByteArray& secret : secrets)
            found[secret] += content.count(secret);
    }
    return found;
}

class SegredosTest : public ::testing::TestWithParam<db::Backend> {};

TEST_P(SegredosTest, NenhumaSenhaEmArquivosMensagensLogsSessaoOuAreaDeTransferencia) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    // Every folder the library may write to lies under one root searched at the end.
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const ScopedEnvironment tmpdir("TMPDIR", root.path().toUtf8());
    const ScopedEnvironment home("HOME", root.path().toUtf8());
    const ScopedEnvironment xdgConfig("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    const ScopedEnvironment xdgRuntime("XDG_RUNTIME_DIR", runtime.toUtf8());
    const ScopedEnvironment configDir("PESAGEM_CONFIG_DIR",
                                      root.filePath(QStringLiteral("tavorin")).toUtf8());
    const ScopedEnvironment xdgState("XDG_STATE_HOME", root.filePath(QStringLiteral("state")).toUtf8());
    const ScopedEnvironment audit("PESAGEM_AUDIT_DIR");
    const ScopedEnvironment settings("PESAGEM_SETTINGS",
                                     root.filePath(QStringLiteral("nenhum.ini")).toUtf8());

    LoginPlant plant(GetParam());
    const QByteArray ownPassword = Plant::kOperatorPassword;
    const QByteArray supervisorPassword = Plant::kSupervisorPassword;
    const QByteArray rolePassword = "papel-segredo-4471";
    const QByteArray wrongOwnPassword = "propria-errada-9902";
    const QByteArray wrongTypedPassword = "digitada-errada-3318";
    const QList<QByteArray> secrets{ownPassword, supervisorPassword, rolePassword, wrongOwnPassword,
                                    wrongTypedPassword};
    // The embedded plant's file holds the schema's texts, where the demo passwords may occur as
    // words: the flows must add no occurrence to it.
    const auto plantBefore = occurrences(plant.plant.folder(), secrets);

    LogCapture log;
    RecordingFeedback feedback;
    const ui::ScopedFeedback feedbackScope(feedback);
    QStringList shown;

    // The library's own log-in, with the role password, from the environment's settings.
    const db::Parameters own = plant.plant.parametersFor(QLatin1String(Plant::kOperator), QString());
    const ScopedEnvironment driver("PESAGEM_DB_DRIVER",
                                   GetParam() == db::Backend::PostgreSQL ? "POSTGRESQL" : "SQLITE");
    const ScopedEnvironment server("PESAGEM_DB_SERVER", own.value(QStringLiteral("SERVER NAME")).toUtf8());
    const ScopedEnvironment user("PESAGEM_DB_USER", Plant::kOperator);
    const ScopedEnvironment extension("PESAGEM_SQLITE_EXTENSION", erp::sqliteExtensionPath().toUtf8());
    const ScopedEnvironment role("PESAGEM_DB_ROLE_PASSWORD", rolePassword);
    {
        const ScopedEnvironment password("PESAGEM_DB_PASSWORD", ownPassword);
        TDataModule_Library module;
        db::Query who(module.Database1.connection(), QStringLiteral("select {user} U {dual}"));
        who.open();
        EXPECT_EQ(who.first(u"U").toString(), QLatin1String(Plant::kOperator));
#ifdef PESAGEM_SEGREDOS_TRILHA
        // The station's trail on that log-in: a refused label and a tare typed by hand, in the
        // installation's trail folder (under the state folder below the root).
        ArquivoTrilha trilha(ConfiguracaoTrilha::daInstalacao());
        ASSERT_TRUE(trilha.configuracao().pasta.startsWith(root.path()));
        AvisosEstacaoGravados avisos;
        ContextoEstacao contexto;
        contexto.nomeTerminal = QStringLiteral("TESTE");
        contexto.dataConferencia = QDate::currentDate();
        contexto.idLinhaProducao = 1;
        contexto.codigoEmpresa = 1;
        contexto.tipoLeitor = QStringLiteral("L");
        ConferenciaCarcacaDetalhePresenter estacao(module.Database1, contexto, avisos);
        estacao.setTrilha(&trilha);
        estacao.abre();
        EXPECT_FALSE(estacao.IdentificaCarcaca(QStringLiteral("X100000000000210")));
        estacao.setTara(1.25);
        estacao.registraTaraManual();
        shown << avisos.textos;
        QFile arquivo(trilha.arquivo());
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QByteArray linhas = arquivo.readAll();
        EXPECT_EQ(linhas.count('\n'), 2) << linhas.toStdString();
        EXPECT_TRUE(linhas.contains(Plant::kOperator)) << "the events name the session's user";
#endif
    }

    // A failed log-in of the library's own reaches the error form; its technical text is copied.
    QString copied;
    {
        const ScopedEnvironment password("PESAGEM_DB_PASSWORD", wrongOwnPassword);
        TDataModule_Library module;
        ui::TF_Erro form([&]() -> Database& { return plant.shared; });
        const ui::ScopedErrorHandler handler([&](const QString& m) { form.Translate(m); });
        ModalDriver modal([&](QWidget*) {
            shown << form.linhasExibidas() << form.mensagemTecnica();
            form.Copiarinformaestcnicas1->trigger();
            copied = QApplication::clipboard()->text();
            form.accept();
        });
        ui::runGuarded(
            [&] { db::Query(module.Database1.connection(), QStringLiteral("select 1 N {dual}")).open(); });
        EXPECT_TRUE(modal.ran()) << "the failed log-in reached the error form";
        EXPECT_FALSE(copied.isEmpty());
    }

    // The supervisor's password typed into the login form: a wrong one, then the right one.
    {
        ui::TF_VerificaSenha form(plant.shared);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Usuario->selectAll();
        QTest::keyClicks(form.Usuario, QStringLiteral("supervisor"));
        form.Senha->setFocus();
        QTest::keyClicks(form.Senha, QString::fromLatin1(wrongTypedPassword));
        QTest::keyClick(form.Senha, Qt::Key_Return);
        EXPECT_FALSE(form.Conectou);
        form.Senha->selectAll();
        QTest::keyClicks(form.Senha, QString::fromLatin1(supervisorPassword));
        QTest::keyClick(form.Senha, Qt::Key_Return);
        EXPECT_TRUE(form.Conectou);
    }

    // What the operator saw and what was logged.
    for (const auto& box : feedback.boxes)
        shown << box.title << box.text;
    EXPECT_FALSE(feedback.boxes.empty()) << "the wrong typed password was refused with a message";
    EXPECT_GT(log.pesagemLines(), 0) << "the library's categories were on";
    shown << log.lines() << copied << QApplication::clipboard()->text();
    // The session rows left in the plant.
    db::Query rows(*plant.host, QStringLiteral("select name, c_value from zelta.zelta_session"));
    rows.open();
    for (int r = 0; r < rows.rowCount(); ++r)
        shown << rows.result().at(r, 0).toString() << rows.result().at(r, 1).toString();

    const QString everything = shown.join(QLatin1Char('\n'));
    for (const QByteArray& secret : secrets)
        EXPECT_FALSE(everything.contains(QString::fromLatin1(secret))) << secret.toStdString() << " in:\n"
                                                                       << everything.toStdString();
    QStringList files;
    for (const auto& [secret, count] : occurrences(root.path(), secrets, &files))
        EXPECT_EQ(count, 0) << secret.toStdString() << " in a file under " << root.path().toStdString()
                            << ": " << files.join(QLatin1Char(' ')).toStdString();
    const auto plantAfter = occurrences(plant.plant.folder(), secrets);
    for (const QByteArray& secret : secrets)
        EXPECT_LE(plantAfter.at(secret), plantBefore.at(secret)) << secret.toStdString() << " in the plant";
}

INSTANTIATE_TEST_SUITE_P(Backends, SegredosTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
