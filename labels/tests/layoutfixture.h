#pragma once

#include "devices/pseudoterminal.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in the failures of the label tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

namespace layouttest {

// Terminal name the tests run under (environment ClientName).
inline constexpr char kEstacao[] = "ETQ01";

// A fresh plant of the backend under test with the library's database object adopting a connection
// to it, the session's company set to 1, the terminal ETQ01, and a record of every use mark of a
// layout (a trigger on the layout's use stamp).
class LayoutFixture : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& conexao() { return *conexao_; }
    Database& database() { return *database_; }

    void exec(const QString& sql);
    // Runs `sql` with positional values :1, :2, ... bound in order.
    void exec(const QString& sql, const QVariantList& valores);
    QVariant escalar(const QString& sql);

    // A layout row; a null QVariant leaves the column null.
    void inserirLayout(int id, const QVariant& sql, int novoLayout, const QVariant& modelo203 = {},
                       const QVariant& modelo300 = {}, const QVariant& modelo600 = {}, int ativo = 1);
    // The terminal's scale parametrization with its printer resolution (null: the column null).
    void inserirResolucao(const QVariant& resolucao);
    // How many times layout `id` was marked used.
    int usos(int id);

    // A file port in the test's temporary folder and what it holds (empty when never written).
    QString portaArquivo(const QString& nome) const { return pasta_.filePath(nome); }
    QByteArray conteudo(const QString& porta) const;

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> conexao_;
    std::unique_ptr<Database> database_;
    testsupport::ScopedEnvironment estacao_{"ClientName", kEstacao};
    QTemporaryDir pasta_;
};

// What a port played by a pseudo-terminal received so far.
QByteArray lerPty(const devices::PseudoTerminal& pty);

} // namespace layouttest
