// The error form as the library installs it: loaded with dlopen as a host loads it, on both backends.
// The test process creates no application object: the library brings its own.

#include "host/tests/loaded_library.h"
#include "pesagem.h"

#include "db/query.h"
#include "testsupport/plant_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using db::Backend;

namespace {

struct Seen {
    QString objectName;
    QString memo;
};

// Records the modal window once the event loop runs (the error form's memo, or a message box's
// text) and closes it.
void inspectModalThenClose(Seen& seen) {
    // The attempt holds itself only weakly (a strong hold would be a cycle that is never freed); the
    // timer's call holds it while it waits.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [&seen, self = std::weak_ptr<std::function<void()>>(attempt)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (auto again = self.lock())
                QTimer::singleShot(10, [again] { (*again)(); });
            return;
        }
        seen.objectName = modal->objectName();
        if (auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            seen.memo = memo->toPlainText();
        else if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen.memo = box->text();
        modal->close();
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(); });
}

class ErrorFormExport : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        library_ = std::make_unique<Library>();
        handle_ = {GetParam() == Backend::PostgreSQL ? PESAGEM_BACKEND_POSTGRESQL : PESAGEM_BACKEND_SQLITE,
                   host_->nativeHandle()};
    }
    void TearDown() override {
        if (library_)
            library_->libExit();
        library_.reset();
    }
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<Library> library_;
    PesagemDatabaseHandle handle_{};
};

// Before DBSync an error gets the plain box; after it, the error form, with the text the ERP's
// function gave (no pattern of the plant matches, so the raw text itself).
TEST_P(ErrorFormExport, DBSyncInstallsTheErrorForm) {
    PesagemDatabaseHandle unknown{7, host_->nativeHandle()};
    Seen before;
    inspectModalThenClose(before);
    library_->dbSync(0, &unknown, 0);
    EXPECT_EQ(before.objectName, QString()) << "the default box";
    EXPECT_TRUE(before.memo.contains(QStringLiteral("desconhecido")));

    library_->dbSync(0, &handle_, 0);
    Seen after;
    inspectModalThenClose(after);
    library_->dbSync(0, &unknown, 0);
    EXPECT_EQ(after.objectName, QStringLiteral("F_Erro"));
    EXPECT_EQ(after.memo, QStringLiteral("Tipo de banco de dados desconhecido: 7."));
}

// The error form translates through the database: a pattern the plant knows gives its wording.
TEST_P(ErrorFormExport, TheFormShowsTheDatabasesWording) {
    db::Query(*host_,
              QStringLiteral("insert into zelta.mensagem_erro (id_mensagem_erro, padrao, mensagem) "
                             "values (1, '%banco de dados desconhecido%', 'Conexão do sistema inválida.')"))
        .exec();
    library_->dbSync(0, &handle_, 0);
    PesagemDatabaseHandle unknown{9, host_->nativeHandle()};
    Seen seen;
    inspectModalThenClose(seen);
    library_->dbSync(0, &unknown, 0);
    EXPECT_EQ(seen.objectName, QStringLiteral("F_Erro"));
    EXPECT_EQ(seen.memo, QStringLiteral("Conexão do sistema inválida."));
}

// The load creates the four search dialogs and the error form, hidden, under their names.
TEST_P(ErrorFormExport, LoadCreatesTheDialogsHidden) {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(QStringLiteral("F_Pesquisa")) ||
            w->objectName() == QStringLiteral("F_Erro")) {
            names << w->objectName();
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("F_Erro"), QStringLiteral("F_PesquisaGlobal"),
                                  QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("F_PesquisaGlobal5"),
                                  QStringLiteral("F_PesquisaGlobal5Report")}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ErrorFormExport, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
