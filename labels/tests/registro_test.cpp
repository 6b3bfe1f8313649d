// Register layouts: the select list of the fields, the wrapper query, file-mode lines and direct-mode
// text, the same on both backends.
#include "labels/tests/layoutfixture.h"

#include "labels/layoutregistro.h"
#include "labels/parametrosetiqueta.h"

#include "db/dialect.h"
#include "db/query.h"

namespace {

using layouttest::LayoutFixture;

// Rows the layout queries read: a number, a text, a date-time and hexadecimal Unicode text.
constexpr char kDadosSqlite[] = "CREATE TABLE zelta_ven.dado_teste (id bigint, nome varchar(40), peso REAL,\n"
                                "                                   data TIMESTAMP, hex varchar(40));";
constexpr char kDadosPostgres[] =
    "CREATE TABLE zelta_ven.dado_teste (id bigint, nome varchar(40), peso numeric(12,3),\n"
    "                                   data timestamp, hex varchar(40));";

// The layout query: the rows up to :QUANTIDADE; :XPTO is outside the vocabulary and stays null.
constexpr char kConsulta[] = "SELECT id AS ID, nome AS NOME, peso AS PESO, data AS DATA, hex AS HEX,\n"
                             "       nome AS \"NO\"\"ME\"\n"
                             "  FROM zelta_ven.dado_teste\n"
                             " WHERE id <= :QUANTIDADE AND (nome = :XPTO OR :XPTO IS NULL)\n"
                             " ORDER BY id -- the rows in order";

// One field of a register. `registro` is the register's ORDEM and `fixo` its fixed-width flag,
// repeated on each of its fields. `conteudo` is the text itself for a constant (F) and the name of
// a query column for V and U, where U marks hexadecimal Unicode text. With `elimina` 1 the value
// is trimmed.
struct Campo {
    int registro;
    int fixo;
    const char* tipo;
    const char* formato;
    int tamanho;
    const char* conteudo;
    int elimina = 0;
};

// A layout and the lines it must give. `linhasConsulta` is the number of rows to read, and
// `esperado` has one line per register for each row, so two registers over two rows make four
// lines.
struct CasoRegistro {
    const char* nome;
    std::vector<Campo> campos;
    FormaColunaLayout forma;
    int linhasConsulta;
    QStringList esperado;
};

class RegistroLayout : public LayoutFixture {
  protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        conexao().executeScript(
            QString::fromLatin1(GetParam() == db::Backend::SQLite ? kDadosSqlite : kDadosPostgres));
        exec(QStringLiteral(
                 "INSERT INTO zelta_ven.dado_teste (id, nome, peso, data, hex) VALUES (:1, :2, :3, :4, :5)"),
             {1, QStringLiteral("ALCATRA"), 113.5, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)),
              QStringLiteral("4F006C00E100")});
        exec(QStringLiteral(
                 "INSERT INTO zelta_ven.dado_teste (id, nome, peso, data, hex) VALUES (:1, :2, :3, :4, :5)"),
             {2, QStringLiteral("PICANHA D'OURO"), 7.25, QDateTime(QDate(2026, 12, 31), QTime(0, 0)),
              QStringLiteral("41004200")});
    }

    // Layout `id` with its registers and fields.
    void inserirCampos(int id, const std::vector<Campo>& campos) {
        inserirLayout(id, QString::fromLatin1(kConsulta), 0);
        std::vector<int> registros;
        for (const Campo& c : campos) {
            const int registro = id * 100 + c.registro;
            // Several fields share a register, which is inserted once; the `fixo` of its first
            // field is the one that counts.
            if (std::find(registros.begin(), registros.end(), registro) != registros.end())
                continue;
            registros.push_back(registro);
            exec(QStringLiteral(
                     "INSERT INTO zelta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp,\n"
                     "       ordem, fixo) VALUES (:1, :2, :3, :4)"),
                 {registro, id, c.registro, c.fixo});
        }
        // Fields are inserted last first: the reading sorts them by ORDEM.
        for (int i = static_cast<int>(campos.size()) - 1; i >= 0; --i) {
            const Campo& c = campos[static_cast<size_t>(i)];
            // ORDEM runs through the whole layout and does not restart in each register: the third
            // field of layout 303 gets id 303002 and ORDEM 3. A null `formato` is stored as NULL,
            // not as empty text, because the two are different cases for a number.
            exec(QStringLiteral(
                     "INSERT INTO zelta_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,\n"
                     "       ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)\n"
                     "VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9)"),
                 {id * 1000 + i, id * 100 + c.registro, i + 1, QString::fromLatin1(c.tipo),
                  c.formato ? QVariant(QString::fromLatin1(c.formato)) : QVariant(), c.tamanho,
                  QString::fromUtf8(c.conteudo), QStringLiteral("CAMPO %1").arg(i + 1), c.elimina});
        }
    }

    // Follows the whole path from layout to result: the query is wrapped first, and the parameters
    // are then looked up in the wrapped text, so that their names are those of the statement that
    // is opened.
    LayoutRegistroAberto abrir(int id, int linhas, FormaColunaLayout forma) {
        TEtiqueta etiqueta;
        // This quantity feeds :QUANTIDADE, and the test rows have ids 1 and 2, so `linhas` is also
        // the number of rows returned.
        etiqueta.qtdPC = linhas;
        const QString sql = sqlConsultaRegistro(etiqueta.sqlFixaImpressao, QString::fromLatin1(kConsulta));
        return AbrirLayoutRegistro(database(), id, sql, ParametrosRegistro(sql, etiqueta, database()), forma);
    }
};

TEST_P(RegistroLayout, WritesTheLinesOfTheRegisters) {
    // Every case but the last uses this form. The last uses SegundaVia, which pads even in a
    // free-width register, ignores `elimina` and prints the content of a U field as plain text, so
    // HEX comes out as HEX.
    const auto E = FormaColunaLayout::Etiqueta;
    // In a fixed-width register a value is cut or padded to its size: PICANHA D'OURO in 10 places
    // becomes PICANHA D', and 113,500 loses its leading blanks before it is padded. A free-width
    // register keeps those blanks, as in [  113,50]. A number without a format is null, and
    // padding leaves it null, so the bar after it moves to the start of the line instead of
    // standing after four blanks.
    const CasoRegistro casos[] = {
        {"fixed-width constants: inner padding stays, trailing blanks go",
         {{1, 1, "F", nullptr, 3, "A"}, {1, 1, "F", nullptr, 3, "B"}},
         E,
         1,
         {"A  B"}},
        {"fixed-width register of every column type, two rows",
         {{1, 1, "V", nullptr, 10, "NOME"},
          {1, 1, "V", "9990D000", 10, "PESO"},
          {1, 1, "V", "DD/MM/YYYY", 12, "DATA"},
          {1, 1, "F", nullptr, 1, "|"}},
         E,
         2,
         {"ALCATRA   113,500   05/03/2026  |", "PICANHA D'7,250     31/12/2026  |"}},
        {"two registers: two lines per row, in register order",
         {{1, 1, "F", nullptr, 2, "H"},
          {1, 1, "V", "000", 4, "ID"},
          {2, 0, "V", nullptr, 0, "NOME"},
          {2, 0, "F", nullptr, 0, ";"},
          {2, 0, "V", "FM990D00", 0, "PESO"},
          {2, 0, "F", nullptr, 0, ";"},
          {2, 0, "V", "YYYYMMDD", 0, "DATA"}},
         E,
         2,
         {"H 001", "ALCATRA;113,50;20260305", "H 002", "PICANHA D'OURO;7,25;20261231"}},
        {"registers in ORDEM, whatever their ids",
         {{2, 0, "F", nullptr, 0, "SEGUNDO"}, {1, 0, "F", nullptr, 0, "PRIMEIRO"}},
         E,
         1,
         {"PRIMEIRO", "SEGUNDO"}},
        {"trimmed fields",
         {{1, 1, "F", nullptr, 9, "  A  ", 1},
          {1, 1, "V", nullptr, 20, "NOME", 1},
          {1, 0, "V", "9990D00", 20, "PESO", 1},
          {1, 0, "V", "DD/MM", 20, "DATA", 1}},
         E,
         1,
         {"AALCATRA113,5005/03"}},
        {"free-width register: values as the database writes them",
         {{1, 0, "F", nullptr, 9, "["}, {1, 0, "V", "9990D00", 0, "PESO"}, {1, 0, "F", nullptr, 9, "]"}},
         E,
         2,
         {"[  113,50]", "[    7,25]"}},
        {"quotes in constants and column names",
         {{1, 1, "F", nullptr, 7, "D'AGUA"}, {1, 1, "V", nullptr, 7, "NO\"ME"}},
         E,
         1,
         {"D'AGUA ALCATRA"}},
        {"a null format gives an empty number",
         {{1, 1, "V", nullptr, 4, "ID"}, {1, 1, "F", nullptr, 1, "|"}},
         E,
         1,
         {"|"}},
        {"no field: one empty line per row", {}, E, 2, {"", ""}},
        {"second copy: padded everywhere, no trimming, no Unicode",
         {{1, 0, "F", nullptr, 8, "GARRAO ", 1},
          {1, 0, "V", nullptr, 10, "NOME", 1},
          {1, 0, "V", "0000", 5, "ID", 1},
          {1, 0, "U", nullptr, 3, "HEX", 1}},
         FormaColunaLayout::SegundaVia,
         1,
         {"GARRAO  ALCATRA   0001 HEX"}},
    };
    // Each case gets a layout of its own, 301 to 310, so the rows left by earlier cases do not
    // collide with it.
    int id = 300;
    for (const CasoRegistro& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        inserirCampos(id, c.campos);
        const LayoutRegistroAberto aberto = abrir(id, c.linhasConsulta, c.forma);
        // This holds for the last case too: a U field does not switch SegundaVia to direct mode.
        EXPECT_FALSE(aberto.consulta.modoDireto);
        EXPECT_EQ(aberto.resultado.rowCount(), c.linhasConsulta);
        // Both backends give the repeated aliases as written (no counter appended): the groups come
        // from the positions.
        ASSERT_EQ(aberto.resultado.columnCount(),
                  std::max<int>(1, static_cast<int>(aberto.consulta.colunas.size())));
        // Runs over the layout's columns and not the result's: a layout without fields has none,
        // while its result still has one column.
        for (size_t i = 0; i < aberto.consulta.colunas.size(); ++i)
            EXPECT_EQ(aberto.resultado.columns()[i].name, aberto.consulta.colunas[i].alias);
        EXPECT_EQ(LinhasArquivoRegistro(aberto.resultado, aberto.consulta), c.esperado);
        QString arquivo;
        // The file text ends each line with CR LF, the last one included, whereas
        // LinhasArquivoRegistro returns the lines bare.
        for (const QString& linha : c.esperado)
            arquivo += linha + QStringLiteral("\r\n");
        EXPECT_EQ(TextoArquivoRegistro(aberto.resultado, aberto.consulta), arquivo);
    }
}

TEST_P(RegistroLayout, UnicodeFieldsSwitchToDirectText) {
    inserirCampos(401, {{1, 0, "F", nullptr, 0, "^FD "},
                        {1, 0, "U", nullptr, 0, "HEX"},
                        {1, 0, "F", nullptr, 0, " ^FS"},
                        {2, 1, "V", nullptr, 16, "NOME"}});
    const LayoutRegistroAberto aberto = abrir(401, 2, FormaColunaLayout::Etiqueta);
    // A single U field switches the whole layout, including the second register, which has none.
    EXPECT_TRUE(aberto.consulta.modoDireto);
    ASSERT_EQ(aberto.consulta.colunas.size(), 4u);
    // The alias carries the register's number and marks the column as Unicode; a plain column of
    // register 1 would be X1.
    EXPECT_EQ(aberto.consulta.colunas[1].alias, QStringLiteral("X1UNICODE"));
    // Direct text puts no line break between registers or rows and keeps trailing blanks: ALCATRA
    // fills its 16 places with nine blanks before the next ^FD. The hexadecimal text is read in
    // two-byte units, low byte first, so 4F00 6C00 E100 gives Olá.
    EXPECT_EQ(TextoDiretoRegistro(aberto.resultado, aberto.consulta),
              QStringLiteral("^FD Olá ^FSALCATRA         ^FD AB ^FSPICANHA D'OURO  "));
}

TEST_P(RegistroLayout, DirectTextKeepsValuesFromBecomingCommands) {
    exec(QStringLiteral("UPDATE zelta_ven.dado_teste SET nome = :1 WHERE id = 1"), {QStringLiteral("A^B~C")});
    // The U field at the end is what puts this layout in direct mode.
    inserirCampos(402, {{1, 0, "F", nullptr, 0, "^XA^FO1,1^FH^FD"},
                        {1, 0, "V", nullptr, 0, "NOME"},
                        {1, 0, "F", nullptr, 0, "^FS^FO1,9^FD"},
                        {1, 0, "V", nullptr, 0, "NOME"},
                        {1, 0, "F", nullptr, 0, "^FS"},
                        {1, 0, "V", nullptr, 0, "NOME"}, // outside field data: the layout's own place
                        {1, 0, "U", nullptr, 0, "HEX"}});
    const LayoutRegistroAberto aberto = abrir(402, 1, FormaColunaLayout::Etiqueta);
    // The treatment depends on where the value falls. In a field with ^FH the command prefixes
    // become hexadecimal escapes, ^ as _5E and ~ as _7E. The second field has no ^FH, so an escape
    // would be printed literally and the prefixes become blanks instead. After ^FS the value goes
    // out as it is.
    EXPECT_EQ(TextoDiretoRegistro(aberto.resultado, aberto.consulta),
              QStringLiteral("^XA^FO1,1^FH^FDA_5EB_7EC^FS^FO1,9^FDA B C^FSA^B~COlá"));
}

// File mode: the lines are joined when they go to the printer, so field data may run on into the next
// register; database text inside field data never becomes a printer command there either.
TEST_P(RegistroLayout, FileLinesKeepDatabaseTextFromBecomingCommands) {
    // Reaching the printer intact, ^XZ would end the label, ~JA would cancel the waiting formats
    // and ^FD would start new field data.
    exec(QStringLiteral("UPDATE zelta_ven.dado_teste SET nome = :1 WHERE id = 1"),
         {QStringLiteral("A^XZ~JA^FDB")});
    inserirCampos(403, {{1, 0, "F", nullptr, 0, "^XA^FO1,1^FH^FD"},
                        {1, 0, "V", nullptr, 0, "NOME"},
                        {2, 0, "V", nullptr, 0, "NOME"}, // still inside the field opened above
                        {2, 0, "F", nullptr, 0, "^FS^FO1,9^FD"},
                        {2, 0, "V", nullptr, 0, "NOME"},
                        {2, 0, "F", nullptr, 0, "^FS"},
                        {3, 0, "V", nullptr, 0, "NOME"}}); // outside field data: the layout's own place
    const LayoutRegistroAberto aberto = abrir(403, 1, FormaColunaLayout::Etiqueta);
    ASSERT_FALSE(aberto.consulta.modoDireto);
    // The state of the field passes from one line to the next: the second line starts inside the
    // ^FH field opened by the first, so its value is still escaped. Its ^FS closes that field, and
    // the new ^FD has no ^FH, hence the blanks. Handling each line by itself would let the second
    // value through unescaped.
    EXPECT_EQ(LinhasArquivoRegistro(aberto.resultado, aberto.consulta),
              (QStringList{QStringLiteral("^XA^FO1,1^FH^FDA_5EXZ_7EJA_5EFDB"),
                           QStringLiteral("A_5EXZ_7EJA_5EFDB^FS^FO1,9^FDA XZ JA FDB^FS"),
                           QStringLiteral("A^XZ~JA^FDB")}));
}

TEST_P(RegistroLayout, AFieldNamingNoColumnOfTheQueryFails) {
    const char* nomes[] = {"SEM_COLUNA", "Nome"}; // the column's name is matched in exact case
    int id = 410;
    for (const char* nome : nomes) {
        SCOPED_TRACE(nome);
        inserirCampos(++id, {{1, 1, "V", nullptr, 5, nome}});
        EXPECT_THROW(abrir(id, 1, FormaColunaLayout::Etiqueta), ErroCampoLayout);
    }
}

TEST_P(RegistroLayout, ExpressionsFollowTheFieldTable) {
    // The text of each expression (Oracle's spelling, through a dialect that writes the functions
    // themselves) over a result with one column of each type.
    db::ResultSet consulta;
    // The names are in lower case on purpose: content N must find column n, and the expression
    // must quote the column's own name, not the field's content.
    consulta.setColumns({{QStringLiteral("n"), db::Type::Integer},
                         {QStringLiteral("d"), db::Type::DateTime},
                         {QStringLiteral("t"), db::Type::Text}});
    const auto dialect = db::makeDialect(GetParam());
    const db::Dialect& d = *dialect;
    // The doubled quotes are SQL escaping; the setting itself is ',.', a comma for decimals and a
    // point for groups, which is why weights read 113,50.
    const QString nls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");
    struct Caso {
        int fixo;
        const char* tipo;
        const char* conteudo;
        int elimina;
        QString esperado;
    };
    const QString k = QStringLiteral("'it''s'");
    const QString c = QStringLiteral("\"n\"");
    const QString dc = QStringLiteral("\"d\"");
    const QString tc = QStringLiteral("\"t\"");
    const QString f = QStringLiteral("'F'");
    // Trimming wins over width: with `elimina` 1 nothing is padded, whatever `fixo` is. Otherwise
    // `fixo` 1 pads to the size, 4 here, and `fixo` 0 leaves the value bare. Only numbers are
    // trimmed before the padding, because a number picture can leave leading blanks that would
    // push the digits to the right. Type K shows that a type other than F can also be a constant.
    const Caso casos[] = {
        {1, "K", "it's", 1, d.trim(k)},
        {1, "K", "it's", 0, d.rpad(k, u"4")},
        {1, "V", "N", 1, d.trim(d.numberToChar(c, f, nls))},
        {1, "V", "N", 0, d.rpad(d.trim(d.numberToChar(c, f, nls)), u"4")},
        {1, "V", "D", 1, d.trim(d.dateTimeToChar(dc, f))},
        {1, "V", "D", 0, d.rpad(d.dateTimeToChar(dc, f), u"4")},
        {1, "V", "T", 1, d.trim(tc)},
        {1, "V", "T", 0, d.rpad(tc, u"4")},
        {0, "K", "it's", 1, d.trim(k)},
        {0, "K", "it's", 0, k},
        {0, "V", "N", 1, d.trim(d.numberToChar(c, f, nls))},
        {0, "V", "N", 0, d.numberToChar(c, f, nls)},
        {0, "V", "D", 1, d.trim(d.dateTimeToChar(dc, f))},
        {0, "V", "D", 0, d.dateTimeToChar(dc, f)},
        {0, "V", "T", 1, d.trim(tc)},
        {0, "V", "T", 0, tc},
    };
    for (const Caso& x : casos) {
        CampoLayout campo;
        campo.ordemRegistro = 3;
        campo.fixo = x.fixo;
        campo.tipo = QString::fromLatin1(x.tipo);
        campo.formato = QStringLiteral("F");
        campo.tamanho = 4;
        campo.conteudo = QString::fromLatin1(x.conteudo);
        campo.eliminaEspacoVazio = x.elimina;
        SCOPED_TRACE(x.esperado.toStdString());
        const auto coluna = MontarColunaLayout(campo, consulta, d, FormaColunaLayout::Etiqueta);
        ASSERT_TRUE(coluna.has_value());
        // Alias and group both come from the register's order, so fields of one register share an
        // alias and only `grupo` and the position tell the reader how to assemble them.
        EXPECT_EQ(coluna->expressao, x.esperado + QStringLiteral(" AS \"X3\""));
        EXPECT_EQ(coluna->grupo, 3);
    }
}

TEST_P(RegistroLayout, BindsTheVocabularyAsRegisterLayoutsDo) {
    inserirResolucao(1); // the terminal's scale parametrization: MAQUINA 9001
    TEtiqueta e;
    e.idLinhaProducao = 999; // no such line: the companies fall back to the record's
    e.codigoEmpresa = 1;
    e.etiquetaInterna = true; // EMPRESA stays the company for register layouts
    e.codigoProduto = QStringLiteral("10101");
    // The time of day is there to be dropped: :DATA_VALIDADE is expected at midnight.
    e.dataValidade = QDateTime(QDate(2026, 4, 1), QTime(10, 30));
    e.dataProducao = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    e.rastreabilidade = QStringLiteral("R1");
    e.cracha = QStringLiteral("0042");
    e.banda = 2;
    const QString sql = QStringLiteral(
        "SELECT :MAQUINA AS MAQUINA, :DATA_VALIDADE AS DATA_VALIDADE, :DATA AS DATA, :RASTREABILIDADE AS R,\n"
        "       :XPTO AS XPTO, :EMPRESA AS EMPRESA, :CODIGO_EMPRESA AS CODIGO_EMPRESA, :CRACHA AS CRACHA,\n"
        "       :BANDA AS BANDA {dual}");
    struct Esperado {
        const char* nome;
        db::Value valor;
    };
    // Listed in the order in which the query names them, since the loop compares by position. DATA
    // and RASTREABILIDADE are expected null although the record has a production date and a
    // traceability text: register layouts do not fill them.
    const Esperado esperados[] = {
        {"MAQUINA", QStringLiteral("9001")},
        {"DATA_VALIDADE", QDateTime(QDate(2026, 4, 1), QTime(0, 0))},
        {"DATA", {}},
        {"RASTREABILIDADE", {}},
        {"XPTO", {}},
        {"EMPRESA", 1},
        {"CODIGO_EMPRESA", 1},
        {"CRACHA", QStringLiteral("0042")},
        {"BANDA", 2},
    };
    const std::vector<ParametroRegistro> parametros = ParametrosRegistro(sql, e, database());
    // Must be fatal, because the loop indexes `esperados` by the position in `parametros`.
    ASSERT_EQ(parametros.size(), std::size(esperados));
    for (size_t i = 0; i < parametros.size(); ++i) {
        SCOPED_TRACE(esperados[i].nome);
        EXPECT_EQ(parametros[i].nome, QString::fromLatin1(esperados[i].nome));
        EXPECT_EQ(parametros[i].valor, esperados[i].valor);
    }
    // Bound on a query of the database (casts give the server the types of the select list).
    db::Query q(
        database().connection(),
        QStringLiteral(
            "SELECT CAST(:MAQUINA AS varchar(10)) AS MAQUINA, CAST(:EMPRESA AS integer) AS EMPRESA,\n"
            "       CASE WHEN CAST(:DATA AS varchar(30)) IS NULL THEN 1 ELSE 0 END AS SEM_DATA {dual}"));
    // The names come from the text of the query itself, so only MAQUINA, EMPRESA and DATA are
    // bound out of the whole vocabulary. The binding has to come before open(), which runs the
    // statement with these values.
    const std::vector<ParametroRegistro> ligados = BindParametrosRegistro(q, e, database());
    EXPECT_EQ(ligados.size(), 3u);
    q.open();
    EXPECT_EQ(q.first(u"MAQUINA").toString(), QStringLiteral("9001"));
    EXPECT_EQ(q.first(u"EMPRESA").toInt(), 1);
    // Shows that the null value really arrives at the server as NULL and not as empty text.
    EXPECT_EQ(q.first(u"SEM_DATA").toInt(), 1);

    e.idIdioma = QStringLiteral("abc");
    // The exception is caught by hand because the message is checked too; ADD_FAILURE is reached
    // only if nothing was thrown. The language id has to be a number, so abc is refused, and the
    // message names both the parameter and the value.
    try {
        ParametrosRegistro(QStringLiteral("x = :ID_IDIOMA"), e, database());
        ADD_FAILURE() << "no error";
    } catch (const ErroLayoutEtiqueta& erro) {
        EXPECT_EQ(erro.mensagem(),
                  QStringLiteral("Atenção Problemas no parâmetro ID_IDIOMA com valor abc e tipo de dados 6"));
    }
}

// Runs each test above once per backend; GetParam() gives the backend, which selects the table
// definition and the dialect.
INSTANTIATE_TEST_SUITE_P(Backends, RegistroLayout,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
