/*
 * Checks the search presenter against both database backends, then checks the helpers that build
 * its filter text without a connection. The database tests wrap a query with linhasVariante or
 * linhasRelatorio and pass the lines to abre; this comes first, since the column list the tests
 * index is read after it. They then call pesquisa or ordena with a name from that list and compare
 * the codes in the result's first column, or the statement's lines. Searches run through
 * database_, while rows are written and counted through admin_, so a change made by a search would
 * show in the count.
 */
#include "pesquisa/pesquisasql.h"
#include "pesquisa/tests/pesquisaplant.h"

#include "db/error.h"

#include <QRegularExpression>

namespace {

using db::Backend;
using pesquisa::ModoCaixa;
using pesquisa::PesquisaPresenter;

// Reads the first column as text and sorts it, so a comparison does not depend on the order in
// which a backend returns rows. Expected lists must therefore be written in text order, and each
// query must select its identifying column first.
QStringList codigos(const db::ResultSet& r) {
    QStringList c;
    for (int i = 0; i < r.rowCount(); ++i)
        c << r.at(i, 0).toString();
    c.sort();
    return c;
}

// Gives these tests a suite name of their own, instantiated near the end of the file apart from
// PesquisaTipos.
class Pesquisa : public PesquisaPlant {};

// One search and the chambers it must find. esperados has to be in text order, because codigos
// sorts what it is compared with.
struct CasoFiltro {
    const char* operador;
    ModoCaixa modo;
    int coluna; // 0 CODIGO, 1 DESCRICAO
    const char* texto;
    QStringList esperados;
};

// Each operator and case mode against the seed's chambers.
TEST_P(Pesquisa, OperadoresEModosDeCaixa) {
    // Spaces around the text are dropped: " camara fria 1 " becomes the pattern CAMARA FRIA 1%,
    // which finds chamber 10 alone, since the others are numbered 01 and 02. Were the last space
    // kept, CAMARA FRIA 10 would not match either.
    const CasoFiltro casos[] = {
        {"Contendo", ModoCaixa::Maiusculas, 1, "fria 0", {"C01", "C02"}},
        {"Iniciado", ModoCaixa::Maiusculas, 1, " camara fria 1 ", {"C10"}},
        {"Finalizado", ModoCaixa::Minusculas, 1, "FILIAL", {"C10"}},
        {"Iniciado", ModoCaixa::Minusculas, 0, "c0", {"C01", "C02"}},
        {"Contendo", ModoCaixa::Identico, 1, "FRIA 10", {"C10"}},
        {"=", ModoCaixa::Identico, 1, "CAMARA FRIA 02 - RESFRIAMENTO", {"C02"}},
        {"=", ModoCaixa::Identico, 1, "camara fria 02 - resfriamento", {}},
        {"=", ModoCaixa::Maiusculas, 1, "camara fria 02 - resfriamento", {"C02"}},
        {"<", ModoCaixa::Identico, 0, "C02", {"C01"}},
        {"<=", ModoCaixa::Identico, 0, "C02", {"C01", "C02"}},
        {">", ModoCaixa::Identico, 0, "C01", {"C02", "C10"}},
        {">=", ModoCaixa::Identico, 0, "C02", {"C02", "C10"}},
        {"<>", ModoCaixa::Identico, 0, "C02", {"C01", "C10"}},
    };
    // One presenter serves all the cases, so each search also shows that nothing of the previous
    // filter is left.
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(sqlCamaras()));
    // Fatal on purpose: the cases below index this list, and a shorter one would be read out of
    // range.
    ASSERT_EQ(p.colunas().size(), 3);
    for (const CasoFiltro& caso : casos) {
        SCOPED_TRACE(std::string(caso.operador) + " " + caso.texto);
        p.pesquisa(p.colunas()[caso.coluna], QString::fromUtf8(caso.operador), caso.modo,
                   QString::fromUtf8(caso.texto));
        EXPECT_EQ(codigos(p.resultado()), caso.esperados);
    }
    // "&Idêntico" with LIKE: PostgreSQL tells the cases apart; SQLite's LIKE does not (ASCII letters).
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Identico, QStringLiteral("fria"));
    EXPECT_EQ(p.resultado().rowCount(), GetParam() == Backend::PostgreSQL ? 0 : 3);
}

// Searching again replaces the filter: one WHERE marker line and one filter line, before the sort.
TEST_P(Pesquisa, PesquisarDuasVezesDeixaUmaClausulaWhere) {
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(sqlCamaras()));
    // Sorting before the two searches shows that the ORDER BY line survives a change of filter and
    // stays last.
    p.ordena(p.colunas()[1]);
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas, QStringLiteral("fria"));
    p.pesquisa(p.colunas()[0], QStringLiteral("="), ModoCaixa::Identico, QStringLiteral("C10"));
    EXPECT_EQ(p.linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
    // Two lines contain "WHERE ": the marker comment, where a space follows the word, and the
    // filter itself. The anchored pattern on the next line counts the filter alone.
    EXPECT_EQ(p.linhas().filter(QStringLiteral("WHERE ")).size(), 2) << p.linhas().join('\n').toStdString();
    EXPECT_EQ(p.linhas().filter(QRegularExpression(QStringLiteral("^WHERE "))).size(), 1);
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C10")});
    const qsizetype where = p.linhas().indexOf(QStringLiteral("/* Clausula WHERE */"));
    const qsizetype order = p.linhas().indexOf(QStringLiteral("/* Clausula ORDER BY */"));
    // Marker, one filter line, next marker: the distance of 2 leaves no room for a second filter.
    EXPECT_EQ(order, where + 2);
    EXPECT_TRUE(p.linhas().last().startsWith(QStringLiteral("ORDER BY ")))
        << p.linhas().join('\n').toStdString();
}

// A search text full of SQL is a value: it matches literally (a chamber so named) or not at all, and
// the plant is left as it was.
TEST_P(Pesquisa, TextoComSqlEComparadoLiteralmente) {
    // Holds a quote, a semicolon, both comment forms and a percent sign, so a text pasted into the
    // statement would break it or change its meaning.
    const QString nomeEstranho = QStringLiteral("CAMARA 'X'; DROP TABLE zelta_mat.camara; -- /* 50% */");
    db::Query(
        *admin_,
        QStringLiteral("insert into zelta_mat.camara (id_camara, codigo_camara, descricao, codigo_empresa, "
                       "codigo_almoxarifado, capacidade_cabecas, ativa) values (9, 'C99', :d, 1, 10, 1, 1)"))
        .bind(u"d", nomeEstranho)
        .exec();
    // Counted after the insert, so C99 is included and the final comparison covers it too.
    const qint64 antes = camaras();
    // Each text tries to close the literal, the quoted name or a comment in its own way. As none
    // of them occurs in a description, a bound value finds no row with any of the three operators.
    const char* textos[] = {"x'; delete from zelta_mat.camara; --",
                            "' or '1'='1",
                            "\" or 1=1 --",
                            "C01'/*",
                            "*/; select 1;",
                            "%' --"};
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(sqlCamaras()));
    for (const char* texto : textos) {
        for (const char* operador : {"=", "Contendo", "Iniciado"}) {
            SCOPED_TRACE(std::string(operador) + " " + texto);
            p.pesquisa(p.colunas()[1], QString::fromUtf8(operador), ModoCaixa::Identico,
                       QString::fromUtf8(texto));
            EXPECT_EQ(p.resultado().rowCount(), 0);
        }
    }
    // The counterpart of the empty results above: the same characters do match when a row really
    // holds them.
    p.pesquisa(p.colunas()[1], QStringLiteral("="), ModoCaixa::Identico, nomeEstranho);
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C99")});
    // The text is folded to 'X'; DROP before the comparison and is found inside the stored name.
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas,
               QStringLiteral("'x'; drop"));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C99")});
    EXPECT_EQ(camaras(), antes);
}

// The column comes from the query's own list, quoted: a name with a double quote in it still names
// that column; a name not in the list is refused.
TEST_P(Pesquisa, ColunaDaPropriaConsultaEntreAspas) {
    PesquisaPresenter p(*database_);
    // Inside a quoted SQL identifier a doubled quote stands for one, so the column is called
    // COD"X. The name has to be quoted the same way again when it is put into the filter and the
    // sort.
    p.abre(pesquisa::linhasVariante(
        QStringLiteral("select codigo_camara \"COD\"\"X\", descricao from zelta_mat.camara")));
    ASSERT_EQ(p.colunas()[0], QStringLiteral("COD\"X"));
    p.pesquisa(p.colunas()[0], QStringLiteral("="), ModoCaixa::Identico, QStringLiteral("C02"));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C02")});
    p.ordena(p.colunas()[0]);
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C02")});
    const qint64 antes = camaras();
    // A column name cannot be bound as a value, so it must be one the query returned. The
    // unchanged count afterwards shows that the text was not run.
    EXPECT_THROW(p.pesquisa(QStringLiteral("1=1; delete from zelta_mat.camara; --"), QStringLiteral("="),
                            ModoCaixa::Identico, QStringLiteral("x")),
                 db::Error);
    EXPECT_EQ(camaras(), antes);
}

// The fourth variant's statement, rebuilt from the caller's SQL, with the active filter line.
TEST_P(Pesquisa, RelatorioComFiltroDeAtivos) {
    // Makes C02 the one inactive chamber, so that the two filters below split the seed into C01
    // and C10 on one side and C02 on the other.
    db::Query(*admin_, QStringLiteral("update zelta_mat.camara set ativa = 0 where codigo_camara = 'C02'"))
        .exec();
    PesquisaPresenter p(*database_);
    // Kept and passed to each search, which builds its statement from these lines again. The
    // second search would otherwise have to hold ATIVO = 1 and ATIVO = 0 together and find
    // nothing.
    const QStringList base = pesquisa::linhasRelatorio(sqlCamaras());
    p.abre(base);
    // Taken from the presenter because the backends report an unquoted alias differently:
    // PostgreSQL folds it to lower case, SQLite keeps it as written.
    const QString ativo = p.colunas()[2];
    // The search text is empty and excludes no description, so the extra line alone decides which
    // rows remain.
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas, {}, base,
               QStringLiteral(" AND ") + ativo + QStringLiteral(" = 1 "));
    EXPECT_EQ(codigos(p.resultado()), (QStringList{QStringLiteral("C01"), QStringLiteral("C10")}));
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas, {}, base,
               QStringLiteral(" AND ") + ativo + QStringLiteral(" = 0 "));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C02")});
    EXPECT_EQ(p.linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
}

// Accented names of the seed in every case mode: both sides fold every letter alike ("são" finds
// "São Gabriel" in "&Maiúsculas"), on both backends.
TEST_P(Pesquisa, AcentosEmCadaModoDeCaixa) {
    struct Caso {
        const char* operador;
        ModoCaixa modo;
        int coluna; // 1 NOME, 2 MUNICIPIO
        const char* texto;
        QStringList esperados;
    };
    // In Identico "Conceição" finds nothing on SQLite either, although its LIKE ignores the case
    // of ASCII letters: ç and ã lie outside ASCII and differ from the stored Ç and Ã. That is why
    // this table needs no expectation per backend.
    const Caso casos[] = {
        {"Contendo", ModoCaixa::Maiusculas, 1, "conceição", {"4"}},
        {"Iniciado", ModoCaixa::Maiusculas, 2, "são", {"4"}},
        {"=", ModoCaixa::Maiusculas, 2, "bagé", {"3"}},
        {"Contendo", ModoCaixa::Maiusculas, 2, "CONCEIÇÃO", {"5"}},
        {"Contendo", ModoCaixa::Minusculas, 1, "AGROPECUÁRIA SÃO", {"5"}},
        {"Iniciado", ModoCaixa::Minusculas, 1, "ANTÔNIO", {"4"}},
        {"=", ModoCaixa::Minusculas, 2, "SÃO GABRIEL", {"4"}},
        {"Contendo", ModoCaixa::Identico, 1, "CONCEIÇÃO", {"4"}},
        {"Contendo", ModoCaixa::Identico, 1, "Conceição", {}},
        {"Finalizado", ModoCaixa::Identico, 2, "Bagé", {"3"}},
        {"=", ModoCaixa::Identico, 2, "SÃO GABRIEL", {}},
    };
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(QStringLiteral(
        "select id_pecuarista CODIGO, nome NOME, municipio MUNICIPIO from zelta_pec.pecuarista")));
    for (const Caso& caso : casos) {
        // The mode goes into the trace as a number because the same word is searched in several
        // modes.
        SCOPED_TRACE(std::string(caso.operador) + " " + caso.texto + " modo " +
                     std::to_string(static_cast<int>(caso.modo)));
        p.pesquisa(p.colunas()[caso.coluna], QString::fromUtf8(caso.operador), caso.modo,
                   QString::fromUtf8(caso.texto));
        EXPECT_EQ(codigos(p.resultado()), caso.esperados);
    }
}

// Every operator in every case mode on a text, an integer, a decimal and a date column: LIKE on a
// number or a date compares its text (a date as dd/mm/yyyy), "=", "<", ... compare a number or a
// date on its own type ("9" is more than 10 as a text, less as a number).
class PesquisaTipos : public PesquisaPlant {
  protected:
    // Adds a table with one column of each kind to the plant, since the operators behave
    // differently on text, numbers and dates.
    void SetUp() override {
        PesquisaPlant::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before admin_ is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        const bool pg = GetParam() == Backend::PostgreSQL;
        db::Query(*admin_, QStringLiteral("create table zelta_pec.pesquisa_tipos (id integer primary key, "
                                          "nome varchar(60), quantidade integer, peso numeric(12,3), "
                                          "data timestamp)"))
            .exec();
        // On PostgreSQL a new table can be read only by its owner until access is granted; SQLite
        // has no GRANT statement.
        if (pg)
            db::Query(*admin_, QStringLiteral("grant select on zelta_pec.pesquisa_tipos to zelta_user"))
                .exec();
        struct Linha {
            int id;
            const char* nome;
            int quantidade;
            double peso;
            QDateTime data;
        };
        // The quantities 10, 25 and 7 sort differently as text and as numbers. Row 2 has a time of
        // day, so a date typed without one can be told apart from the stored moment.
        const Linha linhas[] = {
            {1, "Frigorífico São José", 10, 12.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
            {2, "CONCEIÇÃO", 25, 113.0, QDateTime(QDate(2024, 3, 15), QTime(14, 30))},
            {3, "açougue central", 7, 7.25, QDateTime(QDate(2025, 1, 2), QTime(0, 0))},
        };
        for (const Linha& l : linhas)
            db::Query(*admin_, QStringLiteral("insert into zelta_pec.pesquisa_tipos values (:id, :nome, :q, "
                                              ":peso, :data)"))
                .bind(u"id", l.id)
                .bind(u"nome", QString::fromUtf8(l.nome))
                .bind(u"q", l.quantidade)
                .bind(u"peso", l.peso)
                .bind(u"data", l.data)
                .exec();
    }
};

// Shows where type matters. QUANTIDADE < 9 finds only 7; as text, 10 and 25 would also come before
// 9. DATA > 15/03/2024 includes row 2, because a date alone means midnight and the row is at
// 14:30. PESO ending in 25 finds 7.25, so the compared text has no padding zero from
// numeric(12,3).
TEST_P(PesquisaTipos, OperadorModoETipoDeColuna) {
    struct Caso {
        // Written in capitals here and matched to the reported name without regard to case.
        const char* coluna;
        const char* operador;
        // As a user would type it: "12,5" with a decimal comma equals 12.5, and a date may be
        // dd/mm/yyyy, with or without a time, or yyyy-mm-dd.
        const char* texto;
        QStringList esperados;
    };
    // Numbers and dates: the same in every case mode.
    const std::vector<Caso> semCaixa = {
        {"QUANTIDADE", "Contendo", "5", {"2"}},
        {"QUANTIDADE", "Iniciado", "1", {"1"}},
        {"QUANTIDADE", "Finalizado", "0", {"1"}},
        {"QUANTIDADE", "=", "25", {"2"}},
        {"QUANTIDADE", "<", "9", {"3"}},
        {"QUANTIDADE", "<=", "10", {"1", "3"}},
        {"QUANTIDADE", ">", "9", {"1", "2"}},
        {"QUANTIDADE", ">=", "10", {"1", "2"}},
        {"QUANTIDADE", "<>", "10", {"2", "3"}},
        {"PESO", "Contendo", "2.5", {"1"}},
        {"PESO", "Iniciado", "11", {"2"}},
        {"PESO", "Finalizado", "25", {"3"}},
        {"PESO", "=", "12.5", {"1"}},
        {"PESO", "=", "113", {"2"}},
        {"PESO", "<", "9", {"3"}},
        {"PESO", "<=", "12.5", {"1", "3"}},
        {"PESO", ">", "12.5", {"2"}},
        {"PESO", ">=", "12,5", {"1", "2"}},
        {"PESO", "<>", "7.25", {"1", "2"}},
        {"DATA", "Contendo", "03/2024", {"1", "2"}},
        {"DATA", "Iniciado", "02/01", {"3"}},
        {"DATA", "Finalizado", "2025", {"3"}},
        {"DATA", "=", "05/03/2024", {"1"}},
        {"DATA", "<", "15/03/2024", {"1"}},
        {"DATA", "<=", "15/03/2024 14:30", {"1", "2"}},
        {"DATA", ">", "15/03/2024", {"2", "3"}},
        {"DATA", ">=", "2025-01-02", {"3"}},
        {"DATA", "<>", "05/03/2024", {"2", "3"}},
    };
    // Texts ("Frigorífico São José", "CONCEIÇÃO", "açougue central"), by case mode.
    const std::vector<std::pair<ModoCaixa, std::vector<Caso>>> textos = {
        {ModoCaixa::Maiusculas,
         {{"NOME", "Contendo", "são", {"1"}},
          {"NOME", "Iniciado", "AÇOUGUE", {"3"}},
          {"NOME", "Finalizado", "conceição", {"2"}},
          {"NOME", "=", "frigorífico são josé", {"1"}},
          {"NOME", "<", "b", {"3"}},
          {"NOME", "<=", "conceição", {"2", "3"}},
          {"NOME", ">", "conceição", {"1"}},
          {"NOME", ">=", "Conceição", {"1", "2"}},
          {"NOME", "<>", "conceição", {"1", "3"}}}},
        {ModoCaixa::Minusculas,
         {{"NOME", "Contendo", "SÃO", {"1"}},
          {"NOME", "Iniciado", "Açougue", {"3"}},
          {"NOME", "Finalizado", "CONCEIÇÃO", {"2"}},
          {"NOME", "=", "FRIGORÍFICO SÃO JOSÉ", {"1"}},
          {"NOME", "<", "B", {"3"}},
          {"NOME", "<=", "Conceição", {"2", "3"}},
          {"NOME", ">", "CONCEIÇÃO", {"1"}},
          {"NOME", ">=", "conceição", {"1", "2"}},
          {"NOME", "<>", "CONCEIÇÃO", {"1", "3"}}}},
        {ModoCaixa::Identico,
         {{"NOME", "Contendo", "ÇÃO", {"2"}},
          {"NOME", "Iniciado", "açougue", {"3"}},
          {"NOME", "Finalizado", "José", {"1"}},
          {"NOME", "=", "CONCEIÇÃO", {"2"}},
          {"NOME", "=", "conceição", {}},
          {"NOME", "<", "D", {"2"}},
          {"NOME", "<=", "Frigorífico São José", {"1", "2"}},
          {"NOME", ">", "Frigorífico São José", {"3"}},
          {"NOME", ">=", "CONCEIÇÃO", {"1", "2", "3"}},
          {"NOME", "<>", "CONCEIÇÃO", {"1", "3"}}}},
    };
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(
        QStringLiteral("select id ID, nome NOME, quantidade QUANTIDADE, peso PESO, data DATA "
                       "from zelta_pec.pesquisa_tipos")));
    // Finds the name as the backend reports it, for example quantidade on PostgreSQL for
    // QUANTIDADE, because pesquisa accepts only names from the query's own list.
    const auto coluna = [&](const char* nome) {
        for (const QString& c : p.colunas())
            if (c.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return c;
        // Falls through with the given name, which pesquisa then refuses, so a mistyped column
        // shows up as a failed case.
        return QString::fromLatin1(nome);
    };
    const auto confere = [&](const Caso& caso, ModoCaixa modo) {
        SCOPED_TRACE(std::string(caso.coluna) + " " + caso.operador + " " + caso.texto + " modo " +
                     std::to_string(static_cast<int>(modo)));
        // A db::Error is turned into a recorded failure, so one refused search does not end the
        // test and the remaining cases still run.
        try {
            p.pesquisa(coluna(caso.coluna), QString::fromUtf8(caso.operador), modo,
                       QString::fromUtf8(caso.texto));
            EXPECT_EQ(codigos(p.resultado()), caso.esperados);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.what();
        }
    };
    // In Identico the order expected on both backends is by character code, capitals before small
    // letters: "< D" finds only CONCEIÇÃO, and açougue central comes after Frigorífico São José.
    // The folding modes put açougue first, as "< b" shows.
    for (const auto& [modo, casos] : textos) {
        for (const Caso& caso : casos)
            confere(caso, modo);
        // The 28 number and date cases run again in each of the three modes, which shows that
        // folding case leaves these types alone.
        for (const Caso& caso : semCaixa)
            confere(caso, modo);
    }
    // A text that is no number or date for "=", "<", ...: refused before it reaches the database.
    EXPECT_THROW(
        p.pesquisa(coluna("QUANTIDADE"), QStringLiteral("="), ModoCaixa::Maiusculas, QStringLiteral("dez")),
        db::Error);
    // Has the right shape but names a day that does not exist, so checking the pattern of digits
    // would not be enough.
    EXPECT_THROW(
        p.pesquisa(coluna("DATA"), QStringLiteral("<"), ModoCaixa::Identico, QStringLiteral("31/02/2024")),
        db::Error);
    // After a search that found nothing, a number is still searched as a number.
    p.pesquisa(coluna("QUANTIDADE"), QStringLiteral("="), ModoCaixa::Identico, QStringLiteral("99"));
    // An empty result holds no value from which a column's type could be read; the next search
    // depends on the type still being known.
    EXPECT_EQ(p.resultado().rowCount(), 0);
    // If the type were lost, 9 would be compared as text and all three rows would be found, since
    // "10", "25" and "7" each sort before "9".
    p.pesquisa(coluna("QUANTIDADE"), QStringLiteral("<"), ModoCaixa::Identico, QStringLiteral("9"));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("3")});
}

// A TEST_P runs only once its suite is instantiated; here each test runs once per backend, with
// the backend's label in its name.
INSTANTIATE_TEST_SUITE_P(Backends, PesquisaTipos, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

INSTANTIATE_TEST_SUITE_P(Backends, Pesquisa, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

// ---- Without a database ----

TEST(PesquisaPredicado, ValorSempreVinculado) {
    struct Caso {
        const char* operador;
        const char* comparacao;
        const char* valor;
    };
    // The operator decides only where the % signs go and which SQL comparison is used. The typed
    // text appears in valor alone, never in comparacao, which holds the placeholder.
    const Caso casos[] = {
        {"Contendo", "LIKE :VALOR", "%ab%"},
        {"Iniciado", "LIKE :VALOR", "ab%"},
        {"Finalizado", "LIKE :VALOR", "%ab"},
        {"=", "= :VALOR", "ab"},
        {"<", "< :VALOR", "ab"},
        {"<=", "<= :VALOR", "ab"},
        {">", "> :VALOR", "ab"},
        {">=", ">= :VALOR", "ab"},
        {"<>", "<> :VALOR", "ab"},
    };
    for (const Caso& c : casos) {
        // The spaces around ab are dropped before any % is added; kept, they would become part of
        // the pattern.
        const pesquisa::Predicado p =
            pesquisa::predicado(QString::fromUtf8(c.operador), QStringLiteral("  ab "));
        EXPECT_EQ(p.comparacao, QString::fromUtf8(c.comparacao)) << c.operador;
        EXPECT_EQ(p.valor, QString::fromUtf8(c.valor)) << c.operador;
    }
    // The operator becomes part of the SQL text and cannot be bound, so one outside the known list
    // is refused.
    EXPECT_THROW(pesquisa::predicado(QStringLiteral("OR 1=1"), QStringLiteral("x")), db::Error);
}

// Variant 5, "Iniciado", text ab in "&Maiúsculas": the upper-cased column (every letter folded, by
// the dialect) LIKE the bound AB%.
TEST(PesquisaPredicado, LinhaDoFiltro) {
    // Folding comes first and the wildcard second: ab becomes AB, then AB%. The column is folded
    // separately in SQL, and both sides must use the same mode to meet.
    const pesquisa::Predicado p = pesquisa::predicado(
        QStringLiteral("Iniciado"), pesquisa::valorNoModo(QStringLiteral("ab"), ModoCaixa::Maiusculas));
    EXPECT_EQ(p.valor, QStringLiteral("AB%"));
    // SQLite's built-in upper changes only ASCII letters, hence a function of another name there.
    // PostgreSQL's upper needs text, hence the cast.
    const struct {
        Backend backend;
        const char* expressao;
    } casos[] = {{Backend::SQLite, "zelta__ora_upper(\"X\")"}, {Backend::PostgreSQL, "upper((\"X\")::text)"}};
    for (const auto& caso : casos) {
        // The dialect is made from the backend alone, so both forms are checked with no server
        // running.
        const auto dialect = db::makeDialect(caso.backend);
        const QString expressao = pesquisa::expressaoFiltro(
            *dialect, QStringLiteral("X"), db::Type::Text, ModoCaixa::Maiusculas, QStringLiteral("Iniciado"));
        EXPECT_EQ(expressao, QString::fromUtf8(caso.expressao));
        const QStringList linhas =
            pesquisa::comFiltro(pesquisa::linhasVariante(QStringLiteral("select 1 X")), expressao, p);
        // The caller's query is wrapped as a subselect so that the filter can name its alias X,
        // which a WHERE inside that same select could not do in standard SQL. The filter goes
        // between the two markers, leaving the sort's place after it.
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 X"),
                                       QStringLiteral(") T"), QStringLiteral("/* Clausula WHERE */"),
                                       QStringLiteral("WHERE ") + expressao + QStringLiteral(" LIKE :VALOR"),
                                       QStringLiteral("/* Clausula ORDER BY */")}));
    }
}

} // namespace
