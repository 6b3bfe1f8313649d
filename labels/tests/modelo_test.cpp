// Template layouts: the parameter list, the filling of placeholders and ImprimirLayout's checks.
#include "db/error.h"
#include "db/query.h"
#include "labels/layoutregistro.h"
#include "labels/tests/layoutfixture.h"

#include "labels/parametrosetiqueta.h"
#include "testsupport/time_zone.h"

#include "labels/impressora.h"

namespace {

using layouttest::LayoutFixture;

// Returns the parameter as a unique_ptr because Add takes it over; the list then lends out plain
// pointers through Get and GetParam.
std::unique_ptr<TParametrosEtiqueta> parametro(const QString& nome, TipoDadosParametro tipo,
                                               const QVariant& valor) {
    auto p = std::make_unique<TParametrosEtiqueta>();
    p->nome = nome;
    p->tipoDados = tipo;
    p->valor = valor;
    return p;
}

// Names may repeat: BANDA and banda become entries 1 and 2, and a lookup by name stops at the
// first match. The comparisons are of pointers, so GetParam has to return the stored entry itself
// and not an equal one.
TEST(TParametrosEtiquetaList, AddReturnsIndexesAndGetParamIgnoresLetterCase) {
    TParametrosEtiquetaList lista;
    EXPECT_EQ(lista.Add(parametro(QStringLiteral("Cracha"), TipoDadosParametro::String, QStringLiteral("9"))),
              0);
    EXPECT_EQ(lista.Add(parametro(QStringLiteral("BANDA"), TipoDadosParametro::Integer, 1)), 1);
    EXPECT_EQ(lista.Add(parametro(QStringLiteral("banda"), TipoDadosParametro::Integer, 2)), 2);
    EXPECT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.Get(1)->nome, QStringLiteral("BANDA"));
    EXPECT_EQ(lista.GetParam(QStringLiteral("CRACHA")), lista.Get(0));
    EXPECT_EQ(lista.GetParam(QStringLiteral("Banda")), lista.Get(1)); // the first of the same name
    EXPECT_EQ(lista.GetParam(QStringLiteral("PESO")), nullptr);
    // With three entries, index 3 is the first one out of range. Get throws there, while GetParam
    // answers an unknown name with nullptr.
    EXPECT_THROW(lista.Get(3), std::out_of_range);
}

// The label errors keep their message as what(): the operator reads the same text through the one
// error-text routine the label code uses (db::errorText) as through their own mensagem().
TEST(ErrosEtiqueta, TextoDoErroEhASuaMensagem) {
    // The accented letters matter: they show that the text survives the way through what() and
    // back to a QString.
    const QString texto = QStringLiteral("O Layout Informado(12) está inativo ! Ação não permitida.");
    EXPECT_EQ(db::errorText(ErroLayoutEtiqueta(texto)), texto);
    EXPECT_EQ(db::errorText(ErroCampoLayout(texto)), texto);
    EXPECT_EQ(db::errorText(ErroPortaImpressora(texto)), texto);
    // The code passed as second argument must not show up in the text.
    EXPECT_EQ(db::errorText(db::Error(texto, QStringLiteral("P0001"))), texto);
}

// Names come back once each, in order of appearance and in the spelling met first: :Cracha and
// :cracha give the single entry Cracha. The colons in the literal, the quoted identifier, both
// kinds of comment and the :: cast yield nothing.
TEST(ParametrosUsadosSql, SkipsQuotedTextCommentsAndCasts) {
    EXPECT_EQ(
        parametrosUsadosSql(QStringLiteral("select ':PESO', \"A:B\", x::text from t -- :NUMERO_LOTE\n"
                                           "where a = :Cracha /* :BANDA */ and b = :cracha and c = :DATA")),
        (QStringList{QStringLiteral("Cracha"), QStringLiteral("DATA")}));
}

// The pieces are fed to one TextoZpl in order; the flag tells a column value, which may need
// guarding, from template text, which goes through as written.
struct PedacosZpl {
    const char* nome;
    std::vector<std::pair<bool, const char*>> pedacos; // (a value?, text)
    const char* esperado;
};

// The place in the ZPL runs on from piece to piece as the printer reads them joined (found by
// fuzz_zpl: a command split between pieces was not seen, and a value could finish one).
TEST(TextoZpl, CommandsSplitBetweenPiecesCount) {
    // A command still open when a value arrives inside field data is filled with blanks up to
    // three characters after the caret: ^F gets two and a lone ^ gets three, so the value's own
    // letters cannot complete it. In the last case no field data is open, so the value D^XZ passes
    // unchanged although it completes ^F into ^FD.
    const PedacosZpl casos[] = {
        {"field data opened across pieces",
         {{false, "^F"}, {false, "D"}, {true, "^XZ"}, {false, "^FS"}},
         "^FD XZ^FS"},
        {"an indicator after the pieces' end",
         {{false, "^FH"}, {false, "\\^FD"}, {true, "^"}, {false, "^FS"}},
         "^FH\\^FD\\5E^FS"},
        {"a command left unfinished before a value", {{false, "^FDa^F"}, {true, "S~JA"}}, "^FDa^F  S JA"},
        {"a lone caret before a value", {{false, "^FDa^"}, {true, "XZ"}}, "^FDa^   XZ"},
        {"a value at a command position", {{false, "^FO1,1^F"}, {true, "D^XZ"}}, "^FO1,1^FD^XZ"},
    };
    for (const PedacosZpl& c : casos) {
        TextoZpl zpl;
        // The object carries its state over from one call to the next, which is why each case
        // starts with a fresh one.
        for (const auto& [valor, texto] : c.pedacos)
            valor ? zpl.valor(QString::fromLatin1(texto)) : zpl.comandos(QString::fromLatin1(texto));
        EXPECT_EQ(zpl.texto().toStdString(), c.esperado) << c.nome;
    }
}

// One template with one row of values: what the port receives.
struct Preenchimento {
    // Each row becomes a layout whose query is SELECT colunas and whose 203 dpi template is
    // modelo; esperado leaves out the line end that the test adds.
    const char* nome;
    const char* colunas; // select list of the layout query
    const char* modelo;
    const char* esperado;
};

// A column is filled in only if its placeholder occurs in exactly the column's letter case; once
// it does, the other spellings are replaced too. So <<Peso>> alone stays for column PESO, but is
// filled when <<PESO>> stands beside it. For <<UNICODE NOME>> the value is read as hexadecimal
// UTF-16 with the low byte first: 4F00 6C00 E100 gives Olá. Decoding comes before guarding, so
// 5E00 5A00 becomes ^Z and then, in field data, a blank and Z.
const Preenchimento kPreenchimentos[] = {
    {"placeholder in exact case", "12.5 AS PESO", "^XA^FO1,1^FD<<PESO>>^FS^XZ", "^XA^FO1,1^FD12.5^FS^XZ"},
    {"other letter case alone is not filled", "12.5 AS PESO", "A<<Peso>>B<<peso>>", "A<<Peso>>B<<peso>>"},
    {"exact case found: every letter case replaced", "12.5 AS PESO", "<<Peso>>|<<PESO>>|<<peso>>",
     "12.5|12.5|12.5"},
    {"unquoted lower-case alias reads upper case", "'x' AS nome", "<<NOME>>", "x"},
    {"quoted alias keeps its case", "1 AS \"Peso\"", "<<PESO>>;<<Peso>>", "1;1"},
    {"quoted alias not written in the text", "1 AS \"Peso\"", "<<PESO>>", "<<PESO>>"},
    {"null value is empty", "NULL AS LOTE", "[<<LOTE>>]", "[]"},
    {"placeholder without a column stays", "1 AS N", "<<N>><<NADA>>", "1<<NADA>>"},
    {"unicode placeholder", "'4F006C00E100' AS NOME", "^FD<<UNICODE NOME>>^FS", "^FDOlá^FS"},
    {"unicode and plain placeholder of one column", "'41004200' AS NOME", "<<NOME>>=<<UNICODE NOME>>",
     "41004200=AB"},
    {"unicode placeholder in other letter case alone", "'41004200' AS NOME", "<<unicode NOME>>",
     "<<unicode NOME>>"},
    {"command characters in field data become blanks", "'^XZ~JA' AS V", "^XA^FO1,1^FD<<V>>^FS^XZ",
     "^XA^FO1,1^FD XZ JA^FS^XZ"},
    {"field with ^FH: hex-escaped", "'^XZ~JA' AS V", "^FO1,1^FH^FD<<V>>^FS", "^FO1,1^FH^FD_5EXZ_7EJA^FS"},
    {"field with its own indicator", "'^XZ~JA' AS V", "^FH\\^FD<<V>>^FS", "^FH\\^FD\\5EXZ\\7EJA^FS"},
    {"hex escapes of the value kept in a ^FH field", "'_C3_A1' AS V", "^FH^FD<<V>>^FS", "^FH^FD_C3_A1^FS"},
    {"field variable data (^FV) guarded too", "'^XZ' AS V", "^FV<<V>>^FS", "^FV XZ^FS"},
    {"outside field data the value is written as it is", "'~DGR:LOGO.GRF,2,1,FF' AS GRAFICO",
     "<<GRAFICO>>^XA^FDok^FS^XZ", "~DGR:LOGO.GRF,2,1,FF^XA^FDok^FS^XZ"},
    {"after ^FS a place is a command place again", "'^A' AS V", "^FD<<V>>^FS<<V>>", "^FD A^FS^A"},
    {"decoded unicode text guarded in field data", "'5E005A00' AS V", "^FD<<UNICODE V>>^FS", "^FD Z^FS"},
};

// The subclass adds nothing but a suite name of its own, which TEST_P and the instantiation at the
// end refer to.
class ModeloLayout : public LayoutFixture {};

// One database serves the whole table, so each case takes the next id from 101 on. That gives it
// its own layout row, its own port file and a use count that starts at 0.
TEST_P(ModeloLayout, FillsPlaceholders) {
    int id = 100;
    for (const Preenchimento& c : kPreenchimentos) {
        SCOPED_TRACE(c.nome);
        ++id;
        inserirLayout(id, QStringLiteral("SELECT %1 {dual}").arg(QString::fromUtf8(c.colunas)), 1,
                      QString::fromUtf8(c.modelo));
        const QString porta = portaArquivo(QStringLiteral("porta%1.prn").arg(id));
        TParametrosEtiquetaList lista;
        // The resolution "1" is passed explicitly, so the 203 dpi template is used although the
        // terminal has no parametrization row here.
        EXPECT_TRUE(lista.ImprimirLayout(database(), porta, {}, QStringLiteral("1"), id));
        // ImprimirLayout ends each label with CR LF, which the expected texts of the table do not
        // contain.
        EXPECT_EQ(QString::fromUtf8(conteudo(porta)), QString::fromUtf8(c.esperado) + QStringLiteral("\r\n"));
        EXPECT_EQ(usos(id), 1);
    }
}

TEST_P(ModeloLayout, EveryRowIsOneLabelAndOneUseMark) {
    // ORDER BY fixes the row order, which the comparison of the whole port output relies on.
    inserirLayout(
        7,
        QStringLiteral(
            "SELECT n AS N FROM (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) x ORDER BY n"),
        1, QStringLiteral("^XA^FD<<N>>^FS^XZ"));
    devices::PseudoTerminal pty;
    TParametrosEtiquetaList lista;
    // Neither a replacing SQL nor a resolution is given, and the terminal has no row, so the query
    // of layout 7 runs with its 203 dpi template.
    EXPECT_TRUE(lista.ImprimirLayout(database(), pty.caminho(), {}, {}, 7));
    EXPECT_EQ(layouttest::lerPty(pty), QByteArray("^XA^FD1^FS^XZ\r\n^XA^FD2^FS^XZ\r\n^XA^FD3^FS^XZ\r\n"));
    // The trigger adds a record for each update of the layout's use stamp, so three rows must have
    // caused three separate updates.
    EXPECT_EQ(usos(7), 3);
}

TEST_P(ModeloLayout, ValuesComeFromTheBoundParameters) {
    // The same text is stored in the layout and given to MontarParametrosEtiqueta. The two must
    // agree, because the list receives just the parameters found in the text it is given, and
    // ImprimirLayout refuses a parameter that is not in the list.
    const QString sql =
        QStringLiteral("SELECT c.cracha AS CRACHA, :DATA_ABATE AS DATA_ABATE, :BANDA AS BANDA\n"
                       "  FROM (SELECT :CRACHA AS cracha {dual}) c");
    inserirLayout(8, sql, 1, QStringLiteral("^FD<<CRACHA>> <<DATA_ABATE>> <<BANDA>>^FS"));
    TEtiqueta etiqueta;
    // Bound as a string, so the leading zeros must reach the label: 0042 and not 42.
    etiqueta.cracha = QStringLiteral("0042");
    etiqueta.dataAbate = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    etiqueta.banda = 2;
    const auto lista = MontarParametrosEtiqueta(etiqueta, sql, database());
    const QString porta = portaArquivo(QStringLiteral("param.prn"));
    EXPECT_TRUE(lista->ImprimirLayout(database(), porta, {}, QStringLiteral("1"), 8));
    // A date with a time of day is written as day/month/year and time: 5 March 2026, 14:07:09
    // becomes 05/03/2026 14:07:09.
    EXPECT_EQ(conteudo(porta), QByteArray("^FD0042 05/03/2026 14:07:09 2^FS\r\n"));
}

// Dates are wall-clock values: with the process's zone skipping the midnight of the slaughter day, a
// label shows the stored date, the record's dates bound as they read (a date, or a local date and
// time that falls in the gap), never refused or moved to the next valid hour. UTC is the control.
TEST_P(ModeloLayout, DatesShowAsStoredInAZoneThatSkipsTheirMidnight) {
    // The three columns cover three ways for a date to arrive: read from a table, bound from a
    // plain date, and bound from a date and time at midnight.
    const QString sql = QStringLiteral("SELECT la.data AS DATA_LOTE, :DATA_ABATE AS DATA_ABATE,\n"
                                       "       :DATA_PRODUCAO AS DATA_PRODUCAO\n"
                                       "  FROM zelta_pec.lote_abate la WHERE la.id_lote_abate = 1");
    inserirLayout(9, sql, 1, QStringLiteral("^FD<<DATA_LOTE>>|<<DATA_ABATE>>|<<DATA_PRODUCAO>>^FS"));
    for (const testsupport::GapZone& zona : testsupport::gapZones()) {
        SCOPED_TRACE(zona.label);
        // Lives for one pass of the loop and has to be in place before the dates below are built,
        // since a local QDateTime is interpreted in the zone of the process.
        const testsupport::ScopedTimeZone fuso(zona.zone);
        // Changes an existing row: the plant must already contain lote_abate 1, otherwise the
        // layout query would return no row and nothing would be printed. The value is bound as
        // text, so no zone conversion takes part in storing it.
        exec(QStringLiteral("update zelta_pec.lote_abate set data = :1 where id_lote_abate = 1"),
             {zona.gapDay.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
        TEtiqueta etiqueta;
        etiqueta.dataAbate = zona.gapDay;
        // Midnight does not exist on this day in the zones that skip it. The label must still show
        // the day itself, neither an empty value nor 01:00.
        etiqueta.dataProducao = QDateTime(zona.gapDay, QTime(0, 0));
        const auto lista = MontarParametrosEtiqueta(etiqueta, sql, database());
        const QString porta = portaArquivo(QStringLiteral("datas_%1.prn").arg(QLatin1String(zona.label)));
        EXPECT_TRUE(lista->ImprimirLayout(database(), porta, {}, QStringLiteral("1"), 9));
        // A value at midnight is expected without a time part, unlike the 14:07:09 of the test
        // before.
        const QString dia = zona.gapDay.toString(QStringLiteral("dd/MM/yyyy"));
        // One arg() call replaces every %1, so the three fields are compared with the same day.
        EXPECT_EQ(QString::fromUtf8(conteudo(porta)), QStringLiteral("^FD%1|%1|%1^FS\r\n").arg(dia));
    }
}

// Resolution of the terminal and templates by resolution.
struct Resolucao {
    // With temLinha false no row is inserted and coluna is ignored. That differs from a row whose
    // column is null: the first falls back to 203 dpi, the second selects no template.
    const char* nome;
    bool temLinha;
    QVariant coluna;       // the terminal's RESOLUCAO_IMPRESSORA_ZEBRA
    const char* argumento; // resolucao passed to ImprimirLayout
    const char* esperado;  // what the port receives for the two rows
};

class ResolucaoLayout : public LayoutFixture {};

TEST_P(ResolucaoLayout, ChoosesTheTemplateOfTheResolution) {
    // Codes 1, 2 and 3 select the 203, 300 and 600 dpi templates, and the argument goes before the
    // terminal's column. A null or unknown code raises no error: the call still returns true and
    // marks its rows, but sends nothing. A known code whose template is blank is an error instead,
    // as the FalhaLayout cases show.
    const Resolucao casos[] = {
        {"no row for the terminal: 203 dpi", false, {}, "", "T203 1\r\nT203 2\r\n"},
        {"1", true, 1, "", "T203 1\r\nT203 2\r\n"},
        {"2", true, 2, "", "T300 1\r\nT300 2\r\n"},
        {"3", true, 3, "", "T600 1\r\nT600 2\r\n"},
        {"null: empty template", true, QVariant(), "", ""},
        {"other value: empty template", true, 7, "", ""},
        {"argument wins over the terminal", true, 1, "3", "T600 1\r\nT600 2\r\n"},
        {"other argument: empty template", false, {}, "4", ""},
    };
    int id = 200;
    for (const Resolucao& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        // inserirResolucao uses the fixed id 9001, so the row of the case before has to go first.
        // If it stayed, a case without a row would still find a resolution.
        exec(QStringLiteral("DELETE FROM zelta_pcp.parametro_balanca WHERE id_parametro_balanca = 9001"));
        if (c.temLinha)
            inserirResolucao(c.coluna);
        // Each template starts with its own resolution, so the output tells which one was chosen.
        inserirLayout(
            id, QStringLiteral("SELECT n AS N FROM (SELECT 1 AS n UNION ALL SELECT 2) x ORDER BY n"), 1,
            QStringLiteral("T203 <<N>>"), QStringLiteral("T300 <<N>>"), QStringLiteral("T600 <<N>>"));
        // A new terminal for each case, so that no output left from the case before can be read.
        devices::PseudoTerminal pty;
        TParametrosEtiquetaList lista;
        EXPECT_TRUE(
            lista.ImprimirLayout(database(), pty.caminho(), {}, QString::fromLatin1(c.argumento), id));
        // Where nothing is expected, lerPty returns an empty array after its 200 ms wait.
        EXPECT_EQ(layouttest::lerPty(pty), QByteArray(c.esperado));
        EXPECT_EQ(usos(id), 2); // marked once per row, also when nothing was sent
    }
}

TEST_P(ResolucaoLayout, TheTerminalIsLookedUpForTheSessionCompany) {
    // The row asks for 600 dpi and the update below moves it to company 2, while SetUp put the
    // session in company 1. A lookup by terminal alone would print T600.
    inserirResolucao(3);
    exec(QStringLiteral(
        "UPDATE zelta_pcp.parametro_balanca SET codigo_empresa = 2 WHERE id_parametro_balanca = 9001"));
    inserirLayout(5, QStringLiteral("SELECT 1 AS N {dual}"), 1, QStringLiteral("T203"),
                  QStringLiteral("T300"), QStringLiteral("T600"));
    const QString porta = portaArquivo(QStringLiteral("empresa.prn"));
    TParametrosEtiquetaList lista;
    EXPECT_TRUE(lista.ImprimirLayout(database(), porta, {}, {}, 5));
    EXPECT_EQ(conteudo(porta), QByteArray("T203\r\n")); // company 1 has no row for the terminal
}

// The checks of ImprimirLayout, with their messages; nothing is sent and nothing marked.
struct Falha {
    // An id of 0 means that no row is inserted and layout 77 is asked for. An empty sqlLayout
    // leaves the layout's own SQL in force; other text replaces it for the call. There is no field
    // for the 600 dpi template, which stays null in each case.
    const char* nome;
    int id;
    QVariant sql;
    int novoLayout;
    QVariant modelo203;
    QVariant modelo300;
    const char* resolucao;
    const char* sqlLayout;
    const char* mensagem;
};

class FalhaLayout : public LayoutFixture {};

TEST_P(FalhaLayout, RaisesItsMessages) {
    // Some cases break two rules to fix the order of the checks: layout 80 has neither SQL nor
    // template, and the SQL is reported. Layout 81 shows that a replacing SQL does not excuse a
    // null one in the table. The parameter list is empty in each case, so even CRACHA, a name that
    // MontarParametrosEtiqueta knows, is refused for layout 86. The message repeats the name as
    // the SQL spells it, such as Xpto.
    const Falha casos[] = {
        {"layout not found",
         0,
         {},
         1,
         {},
         {},
         "1",
         "",
         "Layout Etiqueta (77) não localizado. Por favor verifique."},
        {"register layout is not a template",
         78,
         QStringLiteral("SELECT 1 AS N {dual}"),
         0,
         QStringLiteral("T"),
         {},
         "1",
         "",
         "Layout Etiqueta (78) não localizado. Por favor verifique."},
        {"blank SQL",
         79,
         QStringLiteral("  \r\n"),
         1,
         QStringLiteral("T"),
         {},
         "1",
         "",
         "O campo Comando SQL do Layout Etiqueta (79) está vazio. Por favor verifique."},
        {"null SQL checked before the template",
         80,
         {},
         1,
         {},
         {},
         "1",
         "",
         "O campo Comando SQL do Layout Etiqueta (80) está vazio. Por favor verifique."},
        {"layout SQL checked even when replaced",
         81,
         {},
         1,
         QStringLiteral("T"),
         {},
         "1",
         "SELECT 1 AS N {dual}",
         "O campo Comando SQL do Layout Etiqueta (81) está vazio. Por favor verifique."},
        {"blank 203 dpi template", 82, QStringLiteral("SELECT 1 AS N {dual}"), 1, QStringLiteral(" "),
         QStringLiteral("T"), "1", "",
         "O campo Código ZPL 203 dpi do Layout Etiqueta (82) está vazio. Por favor verifique."},
        {"null 300 dpi template",
         83,
         QStringLiteral("SELECT 1 AS N {dual}"),
         1,
         QStringLiteral("T"),
         {},
         "2",
         "",
         "O campo Código ZPL 300 dpi do Layout Etiqueta (83) está vazio. Por favor verifique."},
        {"null 600 dpi template", 84, QStringLiteral("SELECT 1 AS N {dual}"), 1, QStringLiteral("T"),
         QStringLiteral("T"), "3", "",
         "O campo Código ZPL 600 dpi do Layout Etiqueta (84) está vazio. Por favor verifique."},
        {"parameter outside the list",
         85,
         QStringLiteral("SELECT 1 AS N {dual} WHERE 1 = :Xpto"),
         1,
         QStringLiteral("T"),
         {},
         "1",
         "",
         "Parâmetro (Xpto) informado no SQL do Layout de Etiqueta (85) não previsto na Rotina de Impressão"},
        {"parameter of the replacing SQL outside the list",
         86,
         QStringLiteral("SELECT 1 AS N {dual}"),
         1,
         QStringLiteral("T"),
         {},
         "1",
         "SELECT 1 AS N {dual} WHERE 1 = :CRACHA",
         "Parâmetro (CRACHA) informado no SQL do Layout de Etiqueta (86) não previsto na Rotina de Impressão"},
    };
    for (const Falha& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.id != 0)
            inserirLayout(c.id, c.sql, c.novoLayout, c.modelo203, c.modelo300);
        const int id = c.id != 0 ? c.id : 77;
        const QString porta = portaArquivo(QStringLiteral("falha%1.prn").arg(id));
        TParametrosEtiquetaList lista;
        try {
            lista.ImprimirLayout(database(), porta, QString::fromUtf8(c.sqlLayout),
                                 QString::fromLatin1(c.resolucao), id);
            // ADD_FAILURE does not leave the test, so the checks below and the remaining cases
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const ErroLayoutEtiqueta& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
        }
        // Opening a file port to write would create the file, so its absence shows that the check
        // came before the port was opened.
        EXPECT_FALSE(QFile::exists(porta));
        EXPECT_EQ(usos(id), 0);
    }
}

// A layout's SQL runs on the station's session: only a single query is taken from the layout table.
TEST(ConsultaLayout, SoUmaUnicaConsultaEhAceita) {
    // The flag says whether the text is accepted. One closing semicolon is allowed, and words such
    // as update or delete do not count inside literals, quoted names, comments or longer
    // identifiers like data_update. E'' strings are refused altogether, even e'texto', because a
    // backslash changes where they end. In E'\'' the escaped quote is followed by the closing one,
    // so the DELETE stands outside the string; read without escapes, '' would be a doubled quote
    // and the DELETE would seem to be part of the text.
    const std::pair<const char*, bool> casos[] = {
        {"SELECT 1 AS N {dual}", true},
        {"  select a, b from t where c = :CRACHA;  ", true},
        {"WITH x AS (SELECT 1 AS n) SELECT n FROM x", true},
        {"SELECT 'a; DELETE FROM t' AS texto, \"update\" FROM t -- ; drop table t\n", true},
        {"SELECT 1 /* ; insert into t values (1) */ AS n {dual}", true},
        {"SELECT data_update, insert_user, replace(x, 'a', 'b') FROM t", true},
        {"SELECT 1 AS N {dual}; DELETE FROM zelta_ven.layout_exp", false},
        {"SELECT 1; SELECT 2", false},
        {"DELETE FROM t", false},
        {"UPDATE t SET a = 1", false},
        {"WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d", false},
        {"WITH d AS (UPDATE t SET a = 1 RETURNING a) SELECT a FROM d", false},
        {"SELECT * INTO copia FROM t", false},
        {"SELECT * FROM t FOR UPDATE", false},
        {"select 1; create table x (a int)", false},
        {"PRAGMA writable_schema = 1", false},
        {"ATTACH DATABASE '/tmp/x.db' AS x", false},
        {"SELECT E'\\'' ; DELETE FROM t; --' AS x", false},
        {"SELECT e'texto' AS x", false},
        {"", false},
    };
    // motivoConsultaLayoutRecusada returns the reason for a refusal, so an empty result means that
    // the query is accepted.
    for (const auto& [sql, aceita] : casos)
        EXPECT_EQ(motivoConsultaLayoutRecusada(QString::fromUtf8(sql)).isEmpty(), aceita) << sql;
}

TEST_P(FalhaLayout, UmSqlQueNaoEhUmaUnicaConsultaEhRecusadoComONomeDoLayout) {
    // The layout table itself is what a second statement would change.
    inserirLayout(91, QStringLiteral("SELECT 1 AS N {dual}; DELETE FROM zelta_ven.layout_exp"), 1,
                  QStringLiteral("^XA^FD<<N>>^FS^XZ"));
    // A single statement that begins with WITH and ends in a SELECT, but deletes rows on the way;
    // looking for a second statement or at the first word would not find it.
    inserirLayout(92,
                  QStringLiteral("WITH d AS (DELETE FROM zelta_ven.layout_exp RETURNING id_layout_exp) "
                                 "SELECT count(*) AS N FROM d"),
                  1, QStringLiteral("^XA^FD<<N>>^FS^XZ"));
    for (const int id : {91, 92}) {
        SCOPED_TRACE(id);
        const QString porta = portaArquivo(QStringLiteral("recusa%1.prn").arg(id));
        TParametrosEtiquetaList lista;
        try {
            lista.ImprimirLayout(database(), porta, {}, QStringLiteral("1"), id);
            ADD_FAILURE() << "no error";
        } catch (const ErroLayoutEtiqueta& e) {
            // Both %1 take the id, giving "LAYOUT 91 (91)", where the first part is the
            // description that inserirLayout writes. Just the beginning is compared, so the text
            // after it can vary with the reason.
            EXPECT_TRUE(
                e.mensagem().startsWith(QStringLiteral("O SQL do Layout de Etiqueta LAYOUT %1 (%1) não é uma "
                                                       "única consulta")
                                            .arg(id)))
                << e.mensagem().toStdString();
        } catch (const std::exception& e) {
            // Another exception type, such as a database error, would mean that the SQL was not
            // stopped by the check. Catching it here keeps the loop going for the second layout.
            ADD_FAILURE() << "other error: " << e.what();
        }
        EXPECT_FALSE(QFile::exists(porta));
        EXPECT_EQ(usos(id), 0);
    }
    db::Query restantes(database().connection(),
                        QStringLiteral("SELECT count(*) AS N FROM zelta_ven.layout_exp"));
    restantes.open();
    // At least 2, as the plant may have layouts of its own besides 91 and 92. Either DELETE has no
    // WHERE and would have emptied the table.
    EXPECT_GE(restantes.first(u"N").toInt(), 2) << "the layout table was not touched";
}

// The parameter is in the list, so the check for unknown names passes and the failure comes from
// converting "abc" to a number. The 6 at the end of the message is the numeric value of
// TipoDadosParametro::Float.
TEST_P(FalhaLayout, AValueThatDoesNotConvertNamesParameterValueAndType) {
    inserirLayout(90, QStringLiteral("SELECT 1 AS N {dual} WHERE 1 = :PESO"), 1, QStringLiteral("T"));
    TParametrosEtiquetaList lista;
    lista.Add(parametro(QStringLiteral("PESO"), TipoDadosParametro::Float, QStringLiteral("abc")));
    try {
        lista.ImprimirLayout(database(), portaArquivo(QStringLiteral("x.prn")), {}, QStringLiteral("1"), 90);
        ADD_FAILURE() << "no error";
    } catch (const ErroLayoutEtiqueta& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("Atenção Problemas no parâmetro PESO com valor abc e tipo de dados 6"));
    }
}

// A whole-number parameter no integer holds is refused like one that does not convert (it was cast to
// an integer it cannot fit, undefined behaviour, and bound as whatever came out).
TEST_P(FalhaLayout, AnIntegerParameterNoIntegerHoldsNamesParameterValueAndType) {
    inserirLayout(92, QStringLiteral("SELECT 1 AS N {dual} WHERE 1 = :LOTE"), 1, QStringLiteral("T"));
    // The last value is 2^63, one more than the largest 64-bit integer, 9223372036854775807. A
    // limit check done in double must exclude it, because that largest integer itself rounds up to
    // 2^63. -1e19 lies below the lower limit of about -9.22e18.
    for (const char* valor : {"1e300", "-1e19", "9223372036854775808"}) {
        SCOPED_TRACE(valor);
        TParametrosEtiquetaList lista;
        lista.Add(parametro(QStringLiteral("LOTE"), TipoDadosParametro::Integer, QString::fromLatin1(valor)));
        try {
            lista.ImprimirLayout(database(), portaArquivo(QStringLiteral("x.prn")), {}, QStringLiteral("1"),
                                 92);
            ADD_FAILURE() << "no error";
        } catch (const ErroLayoutEtiqueta& e) {
            // The value appears in the message as it was supplied, 1e300 and not a converted
            // number; 3 is the numeric value of TipoDadosParametro::Integer.
            EXPECT_EQ(e.mensagem(), QStringLiteral("Atenção Problemas no parâmetro LOTE com valor ") +
                                        QString::fromLatin1(valor) + QStringLiteral(" e tipo de dados 3"));
        }
    }
}

TEST_P(FalhaLayout, APortThatCannotBeOpenedStopsAtThatRow) {
    inserirLayout(91, QStringLiteral("SELECT 1 AS N {dual}"), 1, QStringLiteral("^FD<<N>>^FS"));
    // The folder "sem" is not created, and opening a file does not create missing folders, so the
    // open fails.
    const QString porta = portaArquivo(QStringLiteral("sem/pasta.prn"));
    TParametrosEtiquetaList lista;
    try {
        lista.ImprimirLayout(database(), porta, {}, QStringLiteral("1"), 91);
        // A port failure has its own type, ErroPortaImpressora, which keeps it apart from the
        // layout errors above.
        ADD_FAILURE() << "no error";
    } catch (const ErroPortaImpressora& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                                    QStringLiteral(" da impressora !"));
    }
    // The layout and its row were valid, so a count of 0 shows that a row whose port fails to open
    // is not marked as used.
    EXPECT_EQ(usos(91), 0);
}

// The vocabulary of a template layout.
class VocabularioModelo : public LayoutFixture {};

TEST_P(VocabularioModelo, OnlyTheParametersTheLayoutSqlUsesWithTheirTypesAndValues) {
    // The resolution itself plays no part here; the call is needed for the terminal's row, whose
    // id 9001 is the expected MAQUINA.
    inserirResolucao(1);
    TEtiqueta e;
    e.cracha = QStringLiteral("0042");
    // The line's company goes before the record's: CODIGO_EMPRESA and EMPRESA must be 2 although
    // codigoEmpresa is 1, while EMPRESA_CONECTADA stays 1.
    e.idLinhaProducao = 4; // a line of company 2
    e.codigoEmpresa = 1;
    e.banda = 2;
    e.pesoLiquido = 110.5;
    e.dataValidade = QDateTime(QDate(2026, 4, 1), QTime(10, 30));
    // Ten different names stand outside the literal and the comment, and eight of them give
    // entries. XPTO is unknown and is left out without an error; refusing it is the task of
    // ImprimirLayout, which compares the SQL with the list.
    const auto lista = MontarParametrosEtiqueta(
        e,
        QStringLiteral(
            "select ':PESO' from t -- :NUMERO_LOTE\n where a = :cracha and b = :CODIGO_EMPRESA and "
            "c = :EMPRESA and d = :MAQUINA and e = :EMPRESA_CONECTADA and f = :BANDA and g = :PESO_LIQUIDO "
            "and h = :DATA_VALIDADE and i = :XPTO and j = :QUANTIDADE_ETIQUETAS"),
        database());
    struct Esperado {
        const char* nome;
        TipoDadosParametro tipo;
        QVariant valor;
    };
    const Esperado esperados[] = {
        {"MAQUINA", TipoDadosParametro::String, 9001},
        {"DATA_VALIDADE", TipoDadosParametro::DateTime, QDateTime(QDate(2026, 4, 1), QTime(10, 30))},
        {"PESO_LIQUIDO", TipoDadosParametro::Float, 110.5},
        {"CODIGO_EMPRESA", TipoDadosParametro::Float, 2},
        {"EMPRESA", TipoDadosParametro::Float, 2},
        {"CRACHA", TipoDadosParametro::String, QStringLiteral("0042")},
        {"EMPRESA_CONECTADA", TipoDadosParametro::Float, 1},
        {"BANDA", TipoDadosParametro::Integer, 2},
    };
    // The exact count also catches entries that are not looked up by name below, such as
    // NUMERO_LOTE from the comment.
    EXPECT_EQ(lista->Count(), static_cast<int>(std::size(esperados)));
    for (const Esperado& x : esperados) {
        SCOPED_TRACE(x.nome);
        const TParametrosEtiqueta* p = lista->GetParam(QString::fromLatin1(x.nome));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tipoDados, x.tipo);
        // Values are compared as text, so an integer 2 equals a 2 held in another numeric type;
        // tipoDados is checked separately.
        EXPECT_EQ(db::Value::fromVariant(p->valor).toString(), db::Value::fromVariant(x.valor).toString());
    }
    EXPECT_EQ(lista->GetParam(QStringLiteral("PESO")), nullptr);
    EXPECT_EQ(lista->GetParam(QStringLiteral("XPTO")), nullptr);
    EXPECT_EQ(lista->GetParam(QStringLiteral("QUANTIDADE_ETIQUETAS")), nullptr); // internal labels only
}

TEST_P(VocabularioModelo, WithoutLineTheCompanyIsTheRecordsAndAnUnknownTerminalHasNoMachine) {
    TEtiqueta e;
    // Company 3 differs from the session's company 1, so the assertion tells which of the two was
    // used.
    e.codigoEmpresa = 3;
    const auto lista =
        MontarParametrosEtiqueta(e, QStringLiteral("x = :CODIGO_EMPRESA and y = :MAQUINA"), database());
    EXPECT_EQ(lista->GetParam(QStringLiteral("CODIGO_EMPRESA"))->valor.toInt(), 3);
    // The parameter has to be in the list with a null value. If it were left out, ImprimirLayout
    // would refuse the SQL as using an unknown parameter.
    EXPECT_TRUE(db::Value::fromVariant(lista->GetParam(QStringLiteral("MAQUINA"))->valor).isNull());
}

// For an internal label the same name can mean something else: EMPRESA carries the product code
// 10101 as a string, where other labels give the company as a Float.
TEST_P(VocabularioModelo, InternalLabelsGetTheirOwnParameters) {
    TEtiqueta e;
    e.etiquetaInterna = true;
    e.codigoProduto = QStringLiteral("10101");
    e.codigoBarrasEtiquetaInterna = QStringLiteral("789");
    e.parametrosAdicionais = {{QStringLiteral("LOTE_INTERNO"), QStringLiteral("L-9")},
                              {QStringLiteral("TURNO"), 2}};
    const auto lista = MontarParametrosEtiqueta(
        e,
        QStringLiteral(
            "a = :EMPRESA and b = :QUANTIDADE_ETIQUETAS and c = :CODIGO_BARRA and d = :REPRESENTANTE"),
        database(), 4);
    const TParametrosEtiqueta* empresa = lista->GetParam(QStringLiteral("EMPRESA"));
    EXPECT_EQ(empresa->tipoDados, TipoDadosParametro::String);
    EXPECT_EQ(empresa->valor.toString(), QStringLiteral("10101"));
    EXPECT_EQ(lista->GetParam(QStringLiteral("QUANTIDADE_ETIQUETAS"))->valor.toInt(), 4);
    EXPECT_EQ(lista->GetParam(QStringLiteral("REPRESENTANTE"))->valor.toInt(), 4);
    EXPECT_EQ(lista->GetParam(QStringLiteral("CODIGO_BARRA"))->valor.toString(), QStringLiteral("789"));
    // Every additional row, whether the SQL uses it or not, as a string.
    const TParametrosEtiqueta* turno = lista->GetParam(QStringLiteral("turno"));
    ASSERT_NE(turno, nullptr);
    EXPECT_EQ(turno->tipoDados, TipoDadosParametro::String);
    // Added as the integer 2 and delivered as the string "2"; the lookup by "turno" finds TURNO
    // because letter case is ignored.
    EXPECT_EQ(turno->valor.toString(), QStringLiteral("2"));
    EXPECT_EQ(lista->GetParam(QStringLiteral("LOTE_INTERNO"))->valor.toString(), QStringLiteral("L-9"));
    // Four parameters used by the SQL plus the two additional rows, which the SQL does not
    // mention.
    EXPECT_EQ(lista->Count(), 6);
}

// Each suite needs an instantiation of its own, or its TEST_P bodies would not run. With the two
// values each test runs once per backend, and SetUp reads the backend through GetParam().
INSTANTIATE_TEST_SUITE_P(Backends, ModeloLayout,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);
INSTANTIATE_TEST_SUITE_P(Backends, ResolucaoLayout,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);
INSTANTIATE_TEST_SUITE_P(Backends, FalhaLayout,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);
INSTANTIATE_TEST_SUITE_P(Backends, VocabularioModelo,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
