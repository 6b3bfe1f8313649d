#pragma once

#include "db/resultset.h"
#include "db/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Database;
namespace db {
class Dialect;
}

// Register layouts: a list of registers (ZELTA_VEN.LAYOUT_EXP_REGISTRO), each a list of fields
// (ZELTA_VEN.LAYOUT_EXP_CAMPO). Every field becomes one select-list expression over the layout query,
// formatted by the database (RPAD, TRIM, TO_CHAR through the backend's dialect, with the Oracle
// functions' results on every backend); all fields of one register share one alias and make one
// output line.

// One field row with its register (LAYOUT_EXP_CAMPO joined with LAYOUT_EXP_REGISTRO).
struct CampoLayout {
    qint64 idLayoutExpCampo = 0;
    qint64 idLayoutExpRegistro = 0;
    int ordemRegistro = 0; // the register's ORDEM
    int ordem = 0;         // the field's ORDEM within its register
    int fixo = 0;          // the register's FIXO (1 = fixed width)
    QString tipo;          // "V" variable, "U" variable holding hexadecimal Unicode text, else constant
    QString formato;       // database format model of numbers and dates
    int tamanho = 0;       // padded width
    QString conteudo;      // the constant text, or the name of the query column
    QString nome;
    int eliminaEspacoVazio = 0; // 1 = trim instead of pad
};

// The fields of layout `idLayout`, ordered by register ORDEM then field ORDEM.
std::vector<CampoLayout> LerCamposLayout(Database& database, double idLayout);

// Which table of expressions a builder uses.
enum class FormaColunaLayout {
    // The label thread's: TRIM or RPAD chosen by FIXO and ELIMINA_ESPACO_VAZIO, "U" fields aliased
    // X<n>UNICODE.
    Etiqueta,
    // The hock label's second copy: RPAD everywhere, neither FIXO, ELIMINA_ESPACO_VAZIO nor "U" looked at.
    SegundaVia,
};

// One select-list expression of the wrapper query.
struct ColunaLayout {
    QString expressao; // "<expression> AS \"X<n>\"" (the alias quoted so that every backend keeps its case)
    QString alias;     // X<n> or X<n>UNICODE
    int grupo = 0;     // the register's order: columns of one group make one line
    bool unicode = false;
    bool variavel = false; // a column's value (not a constant of the layout)
};

// Name of a query column as the layout sees it: the ERP's database gives unquoted names in upper case,
// so a name without upper-case letters (PostgreSQL folds unquoted names to lower case; SQLite keeps
// what the query wrote) reads upper-cased; any other name is kept as given. CONTEUDO of a variable
// field is compared with this name exactly.
QString nomeColunaLayout(const QString& nomeBanco);

// Quoting of SQL texts and identifiers: 'it''s' and "a""b".
QString literalSql(const QString& texto);
QString identificadorSql(const QString& nome);

// The expression of `campo` over the layout query whose (opened) result is `consulta`, or nothing when
// a variable field's column has a type that gives no expression (none of the layer's types does
// today: a column whose type is unknown because all its values are null is taken as text, since every
// expression gives null for it).
// A variable field whose CONTEUDO names no column of the query throws ErroCampoLayout.
std::optional<ColunaLayout> MontarColunaLayout(const CampoLayout& campo, const db::ResultSet& consulta,
                                               const db::Dialect& dialect, FormaColunaLayout forma);

class ErroCampoLayout : public std::exception {
  public:
    explicit ErroCampoLayout(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    QString mensagem_;
    QByteArray utf8_;
};

// The wrapper query of a register layout.
struct ConsultaRegistro {
    QString sql;                       // runs with the layout query's parameter values
    std::vector<ColunaLayout> colunas; // the result's columns, in order (empty: "SELECT NULL LINHA")
    bool modoDireto = false;           // some field is "U": the text goes straight to the port
};

// "SELECT " + the expressions joined by ", " and a line break + "   FROM (" + `sqlConsulta` + "\n) T",
// or "SELECT NULL LINHA FROM (" + `sqlConsulta` + "\n) T" when no field gives an expression. A line break
// ends the inner text so that a trailing "--" comment cannot swallow the closing parenthesis; the
// derived table gets an alias, which PostgreSQL requires. `consulta` is the opened layout query's result
// (for the column types). `sqlConsulta` is used as given (the caller trims sqlFixaImpressao).
ConsultaRegistro MontarConsultaRegistro(const std::vector<CampoLayout>& campos, const db::ResultSet& consulta,
                                        const QString& sqlConsulta, const db::Dialect& dialect,
                                        FormaColunaLayout forma);

// The query text of a register layout: `sqlFixaImpressao` trimmed when not blank, else the layout's SQL.
QString sqlConsultaRegistro(const QString& sqlFixaImpressao, const QString& sqlLayout);

// File mode: the lines of the wrapper's rows. Per row, consecutive columns of the same group are
// concatenated (as text; null is empty) into one line; each line is trimmed of leading and trailing
// blanks and control characters; every row starts a fresh line. Columns map to groups by position
// (ConsultaRegistro::colunas), whatever names the backend gave the repeated aliases. The values of
// variable fields are written as TextoZpl writes values (inside field data their ^ and ~ never start a
// command), the place in the ZPL running on from line to line as the printer receives them joined.
QStringList LinhasArquivoRegistro(const db::ResultSet& resultado, const ConsultaRegistro& consulta);
// The same lines, each followed by CR LF: the text of the label's temporary file.
QString TextoArquivoRegistro(const db::ResultSet& resultado, const ConsultaRegistro& consulta);

// Direct mode: the values of all columns of all rows concatenated with no separator and no trimming;
// UNICODE columns decoded from hexadecimal UTF-16LE (HexParaTexto). The text is ZPL: the values of
// variable fields are written as TextoZpl writes values (inside field data their ^ and ~ never start
// a command); constants are the layout's commands.
QString TextoDiretoRegistro(const db::ResultSet& resultado, const ConsultaRegistro& consulta);

// One parameter as bound on a register layout's query (and on its wrapper).
struct ParametroRegistro {
    QString nome; // as written in the query text
    db::Value valor;
};

// A register layout ready to write: the wrapper query and its rows.
struct LayoutRegistroAberto {
    ConsultaRegistro consulta;
    db::ResultSet resultado; // the wrapper's rows (as many as the layout query's)
};

// A layout's SQL comes from the ERP's layout table (ZELTA_VEN.LAYOUT_EXP) and runs on the station's
// own session, with its rights: editing a layout is deploying code. The library takes from it only a
// single query: one statement (a final ";" allowed) that starts with SELECT or WITH, with no
// data-modifying, schema-changing or locking word in its code (INSERT, UPDATE, DELETE, MERGE,
// UPSERT, INTO, CREATE, DROP, ALTER, TRUNCATE, GRANT, REVOKE, COPY, LOCK, PRAGMA, ATTACH,
// DETACH, VACUUM: so no data-modifying WITH, SELECT INTO or FOR UPDATE) and no E'' string (a
// layout has no need of backslash escapes, and SQLite would read the same text otherwise). Quoted
// text, dollar-quoted text and comments are not code (db::rewriteSqlCode). Functions the query calls
// are not inspected.
// Returns why `sql` is not such a query, or an empty text when it is.
QString motivoConsultaLayoutRecusada(const QString& sql);

// Throws ErroLayoutEtiqueta when the SQL of layout `idLayout` is not a single query
// (motivoConsultaLayoutRecusada); the message names the layout by its description and id.
void VerificaConsultaLayout(Database& database, double idLayout, const QString& sql);

// Opens the layout query `sqlConsulta` with `parametros` (each bound when the text uses it), reads the
// fields of layout `idLayout`, builds the wrapper in `forma` and opens it with the same values. Errors
// of the database and ErroCampoLayout go to the caller; a text that is not a single query throws
// ErroLayoutEtiqueta before anything runs (VerificaConsultaLayout).
LayoutRegistroAberto AbrirLayoutRegistro(Database& database, double idLayout, const QString& sqlConsulta,
                                         const std::vector<ParametroRegistro>& parametros,
                                         FormaColunaLayout forma);
