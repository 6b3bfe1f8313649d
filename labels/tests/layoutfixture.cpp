/*
 * Builds a database of the backend named by GetParam(), counts use marks in it through a trigger,
 * and lets a Database object work on the same native connection. SetUp creates the plant, opens
 * the connection, installs the counting script, hands the handle over and sets the company; the
 * helpers then run their SQL through database_. Ports are files in the temporary folder, read back
 * by conteudo, or pseudo-terminals drained by lerPty.
 */
#include "labels/tests/layoutfixture.h"

#include "db/dialect.h"
#include "db/query.h"

#include <QFile>

#include <poll.h>
#include <unistd.h>

namespace layouttest {

namespace {

// The body names uso_layout_teste without its schema because SQLite rejects qualified table names
// inside a trigger; the name resolves to the trigger's own schema.
constexpr char kContagemSqlite[] =
    "CREATE TABLE zelta_ven.uso_layout_teste (id_layout_exp bigint);\n"
    "CREATE TRIGGER zelta_ven.tr_uso_layout_teste AFTER UPDATE OF data_utilizacao ON layout_exp\n"
    "BEGIN INSERT INTO uso_layout_teste (id_layout_exp) VALUES (NEW.id_layout_exp); END;";

// PostgreSQL needs a separate trigger function, and the trigger's own name takes no schema since
// it belongs to the table's.
constexpr char kContagemPostgres[] =
    "CREATE TABLE zelta_ven.uso_layout_teste (id_layout_exp bigint);\n"
    "CREATE FUNCTION zelta_ven.uso_layout_teste() RETURNS trigger LANGUAGE plpgsql AS $$\n"
    "BEGIN INSERT INTO zelta_ven.uso_layout_teste (id_layout_exp) VALUES (NEW.id_layout_exp); RETURN NEW; END;\n"
    "$$;\n"
    "CREATE TRIGGER tr_uso_layout_teste AFTER UPDATE OF data_utilizacao ON zelta_ven.layout_exp\n"
    "FOR EACH ROW EXECUTE FUNCTION zelta_ven.uso_layout_teste();";

} // namespace

void LayoutFixture::SetUp() {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    // A failure here ends SetUp and skips the test body, yet TearDown still runs, on pointers that
    // are still null.
    ASSERT_TRUE(pasta_.isValid());
    plant_ = std::make_unique<testsupport::Plant>(GetParam());
    conexao_ = plant_->open();
    conexao_->executeScript(
        QString::fromLatin1(GetParam() == db::Backend::SQLite ? kContagemSqlite : kContagemPostgres));
    database_ = std::make_unique<Database>();
    database_->setHandle(GetParam(), conexao_->nativeHandle());
    db::Connection& c = database_->connection();
    db::Query empresa(c, c.dialect().procedureCall(u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa"));
    empresa.bind(u"empresa", 1);
    empresa.exec();
}

// Reverse order of creation: database_ works on the handle that conexao_ supplied, so it has to go
// first.
void LayoutFixture::TearDown() {
    database_.reset();
    conexao_.reset();
    plant_.reset();
}

void LayoutFixture::exec(const QString& sql) {
    db::Query q(database_->connection(), sql);
    q.exec();
}

void LayoutFixture::exec(const QString& sql, const QVariantList& valores) {
    db::Query q(database_->connection(), sql);
    // Parameter names count from 1, so valores[0] is bound to :1.
    for (int i = 0; i < valores.size(); ++i)
        q.bind(QString::number(i + 1), db::Value::fromVariant(valores[i]));
    q.exec();
}

QVariant LayoutFixture::escalar(const QString& sql) {
    db::Query q(database_->connection(), sql);
    q.open();
    return q.result().at(0, 0).toVariant();
}

void LayoutFixture::inserirLayout(int id, const QVariant& sql, int novoLayout, const QVariant& modelo203,
                                  const QVariant& modelo300, const QVariant& modelo600, int ativo) {
    exec(QStringLiteral(
             "INSERT INTO zelta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout,\n"
             "       layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)\n"
             "VALUES (:1, :2, :3, :4, :5, :6, :7, :8)"),
         {id, QStringLiteral("LAYOUT %1").arg(id), sql, ativo, novoLayout, modelo203, modelo300, modelo600});
}

void LayoutFixture::inserirResolucao(const QVariant& resolucao) {
    exec(QStringLiteral(
             "INSERT INTO zelta_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,\n"
             "       resolucao_impressora_zebra) VALUES (:1, :2, :3, :4)"),
         {9001, 1, QString::fromLatin1(kEstacao), resolucao});
}

int LayoutFixture::usos(int id) {
    db::Query q(database_->connection(),
                QStringLiteral("SELECT count(*) FROM zelta_ven.uso_layout_teste WHERE id_layout_exp = :id"));
    q.bind(u"id", id);
    q.open();
    return static_cast<int>(q.result().at(0, 0).toInt());
}

// A missing file and an empty one both give an empty array; tests that must tell them apart check
// QFile::exists.
QByteArray LayoutFixture::conteudo(const QString& porta) const {
    QFile f(porta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Reading ends once 200 ms pass without data, so output beyond one 4096-byte buffer is still
// collected whole.
QByteArray lerPty(const devices::PseudoTerminal& pty) {
    QByteArray dados;
    char buffer[4096];
    pollfd p{pty.mestre(), POLLIN, 0};
    // What the port wrote is in the master's queue when the write returned; the short wait only covers
    // the kernel's hand-over between the two sides.
    while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(pty.mestre(), buffer, sizeof buffer);
        if (n <= 0)
            break;
        dados.append(buffer, static_cast<qsizetype>(n));
    }
    return dados;
}

} // namespace layouttest
