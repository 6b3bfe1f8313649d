// The ERP routines as the library relies on them, on both backends.
#include "testsupport/plant_fixture.h"

#include "db/error.h"
#include "db/query.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Plant;

// Checks the ERP routines on both backends through ordinary sessions. Each test gets a new plant
// from SetUp(), so its expected ids, counts and null values are those of the seed until the test
// itself changes them. Routines that act are run through call() or a script and their effect is
// read back with scalar() or a query. Routines that return a value are selected directly through
// the {fn:...} macro, which keeps one SQL text for both backends.
class ErpRoutines : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<Plant>(GetParam());
    }

    // Runs `sql` (dialect macros allowed) and returns the first column of the first row.
    static db::Value scalar(db::Connection& c, const QString& sql,
                            const QList<QPair<QString, db::Value>>& binds = {}) {
        db::Query q(c, sql);
        for (const auto& [name, value] : binds)
            q.bind(name, value);
        q.open();
        // Without a row there is no cell (0, 0) to read, so the result is a default value.
        if (q.isEmpty())
            return {};
        return q.result().at(0, 0);
    }

    // The call is opened like a query, and whatever it returns is left unread. Tests look at the
    // effect with a separate select.
    static void call(db::Connection& c, QStringView routine, QStringView arguments,
                     const QList<QPair<QString, db::Value>>& binds = {}) {
        db::Query q(c, c.dialect().procedureCall(routine, arguments));
        for (const auto& [name, value] : binds)
            q.bind(name, value);
        q.open();
    }

    std::unique_ptr<Plant> plant_;
};

// Two sessions of the same user are open together, so a value kept by user or by database instead
// of by session would show up in the other one.
TEST_P(ErpRoutines, CurrentCompanyIsPerSession) {
    auto first = plant_->openAsOperator();
    auto second = plant_->openAsOperator();
    const QString get = QStringLiteral("SELECT {fn:ZELTA.PKG_ZELTA.Get_Empresa}() AS EMPRESA");

    EXPECT_EQ(scalar(*first, get).toInt(), 0) << "no company before set_empresa";
    call(*first, u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa", {{QStringLiteral("empresa"), 1.0}});
    EXPECT_EQ(scalar(*first, get).toInt(), 1);
    EXPECT_EQ(scalar(*second, get).toInt(), 0) << "another session keeps its own company";

    // The check now runs the other way: the second session's 2 must not replace the first
    // session's 1.
    call(*second, u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa", {{QStringLiteral("empresa"), 2.0}});
    EXPECT_EQ(scalar(*first, get).toInt(), 1);
    EXPECT_EQ(scalar(*second, get).toInt(), 2);

    // The company survives a rolled-back transaction, as a package variable does.
    first->begin();
    call(*first, u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa", {{QStringLiteral("empresa"), 2.0}});
    first->commit();
    EXPECT_EQ(scalar(*first, get).toInt(), 2);
}

TEST_P(ErpRoutines, SetNlsParametersRuns) {
    auto session = plant_->openAsOperator();
    // The argument list is empty and the only requirement is that the call does not throw; the
    // settings themselves are not read back.
    EXPECT_NO_THROW(call(*session, u"ZELTA.SET_NLS_PARAMETERS", u""));
}

// The same company gives different answers by user: company 2 is 0 for OPERADOR and 1 for
// SUPERVISOR. Company 99 stands for one the user has no permission for, and must give 0 instead of
// an error.
TEST_P(ErpRoutines, CompanyPermissionFollowsTheSessionUser) {
    struct Case {
        const char* user;
        int company;
        int expected;
    };
    const Case cases[] = {
        {"OPERADOR", 1, 1},   {"OPERADOR", 2, 0},   {"OPERADOR", 99, 0},
        {"SUPERVISOR", 1, 1}, {"SUPERVISOR", 2, 1},
    };
    for (const Case& c : cases) {
        // The routine gets only the company, so the user has to come from the login; hence a new
        // session for each case. The plant's users have their own name in lower case as password.
        auto session = plant_->openAs(QString::fromLatin1(c.user), QString::fromLatin1(c.user).toLower());
        const db::Value permitted =
            scalar(*session, QStringLiteral("SELECT {fn:ZELTA.PERMISSAO_EMPRESA}(:empresa) AS p {dual}"),
                   {{QStringLiteral("empresa"), static_cast<double>(c.company)}});
        EXPECT_EQ(permitted.toInt(), c.expected) << c.user << " company " << c.company;
    }
}

TEST_P(ErpRoutines, ErrorMessageUsesPatternsAndElseTheRawText) {
    auto session = plant_->openAsOperator();
    // The placeholder is named "1", so the bind below uses that text as its name and not as a
    // position.
    const QString sql = QStringLiteral("select {fn:zelta.pkg_erro.mensagem_erro}(:1) mensagem {dual}");
    const auto message = [&](const QString& raw) {
        return scalar(*session, sql, {{QStringLiteral("1"), raw}}).toString();
    };

    struct Case {
        const char* raw;
        const char* expected;
    };
    // The first three texts are the duplicate-key wordings of Oracle, SQLite and PostgreSQL, and
    // all must lead to the same message. The sequence text matches no pattern and comes back as it
    // is, and an empty text stays empty.
    const Case cases[] = {
        {"ORA-00001: unique constraint (ZELTA_PEC.PK_CPC) violated", "Registro já cadastrado!"},
        {"UNIQUE constraint failed: carcaca_pesagem_conferencia.id_carcaca_pesagem_conferencia",
         "Registro já cadastrado!"},
        {"ERROR:  duplicate key value violates unique constraint \"carcaca_pesagem_conferencia_pkey\"",
         "Registro já cadastrado!"},
        {"database is locked", "Registro em uso por outro usuário. Tente novamente."},
        {"Sequence zelta_pec.sq_x não existe!", "Sequence zelta_pec.sq_x não existe!"},
        {"", ""},
    };
    // The expected messages hold accented letters, so the literals are decoded as UTF-8 before the
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(message(QString::fromUtf8(c.raw)), QString::fromUtf8(c.expected)) << c.raw;

    // No pattern applies to this text, so it takes the raw-text path, and it is longer than the 60
    // characters allowed on a line.
    const QString longText = QStringLiteral(
        "Falha ao gravar a pesagem de conferência da carcaça: o registro de abate informado pertence a um "
        "lote que foi reaberto por outro usuário durante a pesagem e precisa ser conferido novamente.");
    const QString shown = message(longText);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1) << "a long text is shown on several lines";
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 60) << line.toStdString();
    // Joining the lines with single blanks must give the input back. That rules out lost or added
    // characters, words cut in the middle and blanks left at a line's end.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), longText) << "only blanks become line breaks";
}

// The function is tried alone with a fixed order and then with a column as its argument, since it
// must also work once for each row of a query.
TEST_P(ErpRoutines, NomePecuaristaOfAPurchaseOrder) {
    auto session = plant_->openAsOperator();
    const QString sql =
        QStringLiteral("select {fn:zelta_pec.pkg_lote_abate.nome_pecuarista}(:ordem) pecuarista {dual}");
    EXPECT_EQ(scalar(*session, sql, {{QStringLiteral("ordem"), 2.0}}).toString(),
              QStringLiteral("AGROPECUARIA BOA VISTA LTDA"));
    // An unknown order gives null, not an error, so a query over many lots is not stopped by one
    // without a match.
    EXPECT_TRUE(scalar(*session, sql, {{QStringLiteral("ordem"), 999.0}}).isNull());

    // As the open-lot check uses it: inside a query over the lots.
    db::Query lots(
        *session,
        QStringLiteral(
            "select l.sequencia, {fn:zelta_pec.pkg_lote_abate.nome_pecuarista}(l.id_ordem_compra_gado) pecuarista "
            "  from zelta_pec.lote_abate l where l.id_lote_abate = :lote"));
    // The bind selects a lot, not an order: the function receives the lot's own
    // id_ordem_compra_gado, so the name expected below belongs to that order.
    lots.bind(u"lote", 3.0);
    lots.open();
    ASSERT_EQ(lots.rowCount(), 1);
    EXPECT_EQ(lots.first(u"pecuarista").toString(), QStringLiteral("JOAO DA SILVA PEREIRA"));
}

TEST_P(ErpRoutines, SerialPortOfAScaleItemIsStored) {
    auto session = plant_->openAsOperator();
    // Sets the port of item 3 only. Item 2 is read afterwards to show that the update is limited
    // to the id passed.
    call(*session, u"zelta_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca",
         u":p_id_parametro_balanca_item, :p_porta",
         {{QStringLiteral("p_id_parametro_balanca_item"), 3.0},
          {QStringLiteral("p_porta"), QStringLiteral("COM7")}});
    const QString port = QStringLiteral(
        "select porta from zelta_pcp.parametro_balanca_item where id_parametro_balanca_item = :item");
    EXPECT_EQ(scalar(*session, port, {{QStringLiteral("item"), 3}}).toString(), QStringLiteral("COM7"));
    EXPECT_TRUE(scalar(*session, port, {{QStringLiteral("item"), 2}}).isNull())
        << "other items keep their port";
}

TEST_P(ErpRoutines, LayoutUseIsStamped) {
    auto session = plant_->openAsOperator();
    const QString used =
        QStringLiteral("select data_utilizacao from zelta_ven.layout_exp where id_layout_exp = :id");
    // The layout must be unstamped at the start; otherwise a date already there could pass for the
    // stamp of the call below.
    ASSERT_TRUE(scalar(*session, used, {{QStringLiteral("id"), 1}}).isNull());
    call(*session, u"zelta_ven.pkg_layout_exp.setar_data_utilizacao", u":id_layout_exp",
         {{QStringLiteral("id_layout_exp"), 1.0}});
    const db::Value stamped = scalar(*session, used, {{QStringLiteral("id"), 1}});
    // Checks the type before the conversion, so a backend that returned the date as plain text
    // would fail here.
    ASSERT_EQ(stamped.type(), db::Type::DateTime);
    // The clock is read through the same session as the stamp, so a time difference between the
    // test machine and the server plays no part.
    const QDateTime server = scalar(*session, QStringLiteral("select {sysdate} agora {dual}")).toDateTime();
    // The difference is taken without its sign. A stamp of 10:00:00 read back at 10:00:02 gives 2
    // seconds, far inside the 300 allowed for slow runs.
    EXPECT_LE(qAbs(stamped.toDateTime().secsTo(server)), 300) << "stamped with the server clock";
    EXPECT_TRUE(scalar(*session, used, {{QStringLiteral("id"), 2}}).isNull());
}

// Goes through the report three times: for company 1, without a company, and with nothing pending.
// Each round must start from an empty table, because the counts cover the whole table.
TEST_P(ErpRoutines, InconsistencyPackageFillsTheReportTableForTheCurrentCompany) {
    auto session = plant_->openAsOperator();
    const QString count = QStringLiteral("select count(*) n from zelta_fis.inconsistencia_contabilizacao");
    const auto grava = [&] {
        session->executeScript(session->dialect().procedureCall(
            u"ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia", u""));
    };
    // Clears the report in two steps, the package routine and then a delete on the table. The zero
    // counts that follow hold for both steps together.
    const auto zera = [&] {
        session->executeScript(session->dialect().procedureCall(
            u"ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia", u""));
        session->executeScript(QStringLiteral("DELETE FROM ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    };
    ASSERT_EQ(scalar(*session, count).toInt(), 0);

    // Must come before grava(), which takes no argument and finds the company in the session.
    call(*session, u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa", {{QStringLiteral("empresa"), 1.0}});
    grava();
    db::Query rows(
        *session,
        QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao "
                       "  from zelta_fis.inconsistencia_contabilizacao i order by i.data, i.especie"));
    rows.open();
    // Two of the three pending rows belong to company 1. The loop then checks that no row of
    // another company came along.
    ASSERT_EQ(rows.rowCount(), 2);
    for (int r = 0; r < rows.rowCount(); ++r) {
        EXPECT_EQ(rows.result().at(r, u"codigo_empresa").toInt(), 1);
        EXPECT_FALSE(rows.result().at(r, u"descricao").toString().isEmpty());
        EXPECT_EQ(rows.result().at(r, u"data").type(), db::Type::DateTime);
    }
    zera();
    EXPECT_EQ(scalar(*session, count).toInt(), 0);

    // Without a current company every pending inconsistency is reported.
    call(*session, u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa", {{QStringLiteral("empresa"), 0.0}});
    grava();
    // The three rows include the two already reported for company 1, so neither reporting nor
    // clearing uses up the pending rows.
    EXPECT_EQ(scalar(*session, count).toInt(), 3);
    zera();

    // Nothing pending: the table stays empty.
    session->executeScript(QStringLiteral("DELETE FROM zelta_fis.inconsistencia_contabil_pendente"));
    // The source rows are gone but the session's state is unchanged, so an empty report can only
    // come from the missing pending rows.
    grava();
    EXPECT_EQ(scalar(*session, count).toInt(), 0);
}

// Three values are taken from one sequence, the last with its name in upper case. If the first is
// 8, the others must be 9 and 10, which also shows that both spellings reach the same counter.
TEST_P(ErpRoutines, NextSequenceValueIncrementsAndFailsForUnknownNames) {
    auto session = plant_->openAsOperator();
    // The dialect supplies the statement, and its one placeholder is called "sequence"; the name
    // is bound as a value, not written into the SQL.
    const QString next = session->dialect().nextSequenceValue();
    const auto value = [&](const QString& name) {
        return scalar(*session, next, {{QStringLiteral("sequence"), name}}).toInt();
    };
    const qint64 first = value(QStringLiteral("zelta_pec.sq_carcaca_pesagem_conferencia"));
    // The seed uses ids up to 7, so a sequence starting lower would give an id that is already
    // taken.
    EXPECT_GT(first, 7) << "past the seeded check weighings";
    EXPECT_EQ(value(QStringLiteral("zelta_pec.sq_carcaca_pesagem_conferencia")), first + 1);
    EXPECT_EQ(value(QStringLiteral("ZELTA_PEC.SQ_CARCACA_PESAGEM_CONFERENCIA")), first + 2)
        << "names ignore case";

    // A try block instead of EXPECT_THROW, because the message is checked too: both backends must
    // use the same words for an unknown sequence.
    try {
        value(QStringLiteral("zelta_pec.sq_nao_existe"));
        FAIL() << "an unknown sequence must fail";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not exist"))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ErpRoutines,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
