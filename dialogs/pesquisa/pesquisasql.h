#pragma once

#include "db/dialect.h"
#include "db/resultset.h"

#include <QString>
#include <QStringList>

#include <memory>

class Database;
namespace db {
class Query;
}

// The statements of the search dialogs, without a window: the marker lines, the operator's filter
// and the sort by a column title. The column of a filter or a sort is always one of the query's own
// columns, quoted as an identifier; the operator's text reaches the database only as the bound
// value of the parameter VALOR.
namespace pesquisa {

// Case modes of the filter ("&Maiúsculas", "Mi&núsculas", "&Idêntico").
enum class ModoCaixa { Maiusculas, Minusculas, Identico };

// Comparison part of a filter and the value bound to VALOR.
struct Predicado {
    QString comparacao;
    QString valor;
};

// Operator lists of the second and of the fifth and fourth variants, in their order.
QStringList operadoresPesquisa2();
QStringList operadoresPesquisa5();

// "Contendo", "Iniciado", "Finalizado" compare with LIKE; "=", "<", "<=", ">", ">=", "<>" as
// written; the value without surrounding blanks. Throws db::Error for any other operator.
Predicado predicado(const QString& operador, const QString& valor);

// `nome` in double quotes, inner double quotes doubled.
QString identificador(const QString& nome);

// The statement lines of variants 2 and 5 and of the fourth (report) variant around `sql`.
QStringList linhasVariante(const QString& sql);
QStringList linhasRelatorio(const QString& sql);

// `linhas` with the filter "WHERE <expressao> <predicado>" after the last WHERE marker line (the
// previous filter, between the two markers, removed) and, when given, `linhaFinal` after it (before
// the ORDER BY marker, so that a sort keeps it); `predicado` gives the bound value.
QStringList comFiltro(QStringList linhas, const QString& expressao, const Predicado& predicado,
                      const QString& linhaFinal = {});
// The value of VALOR in the case mode.
QString valorNoModo(const QString& valor, ModoCaixa modo);

// True for "Contendo", "Iniciado" and "Finalizado", which compare the column's text with LIKE.
bool comparaTexto(const QString& operador);
// The column's side of a filter by `coluna` (the query's own name) of `tipo`:
//   LIKE operators: the column's text (a number as its digits, a date as "dd/mm/yyyy"), folded by
//   the dialect in "&Maiúsculas" and "Mi&núsculas", so that both sides fold every letter alike;
//   "=", "<", ... on a text column: the column, folded likewise; on a number or a date: the column
//   itself, compared on its own type with the value of valorFiltro() (the case mode has nothing to
//   fold there).
QString expressaoFiltro(const db::Dialect& dialect, const QString& coluna, db::Type tipo, ModoCaixa modo,
                        const QString& operador);
// The value bound to VALOR: the text of `predicado`, or, for "=", "<", ... on a number or a date
// column, the number or the date (dd/mm/yyyy [hh:mm[:ss]] or yyyy-mm-dd [hh:mm[:ss]]) it spells.
// Throws db::Error when the text is no such value.
db::Value valorFiltro(const Predicado& predicado, db::Type tipo, const QString& operador,
                      const QString& coluna);

// A search dialog's query on the database its creator gives: opens the statement lines, filters by
// one of its columns, sorts by a title.
class PesquisaPresenter {
  public:
    explicit PesquisaPresenter(Database& database);
    ~PesquisaPresenter();
    PesquisaPresenter(const PesquisaPresenter&) = delete;
    PesquisaPresenter& operator=(const PesquisaPresenter&) = delete;

    // Sets the statement and opens it.
    void abre(const QStringList& linhas);
    void fecha();
    bool aberta() const;

    // Names of the query's columns as the database reports them.
    QStringList colunas() const;
    // Type of a column: the database's, or, where it names none (SQLite), that of the values read so
    // far; Null while unknown.
    db::Type tipo(const QString& coluna) const;
    const db::ResultSet& resultado() const;
    // Statement lines in force.
    const QStringList& linhas() const { return linhas_; }

    // Filters by `coluna` (one of colunas(); otherwise db::Error) with the operator, the case mode
    // and the text; `linhaFinal`, when given, is added at the end (the active/inactive filter).
    // The statement is rebuilt from `base` when given (the fourth variant), else from the lines in
    // force.
    void pesquisa(const QString& coluna, const QString& operador, ModoCaixa modo, const QString& texto,
                  const QStringList& base = {}, const QString& linhaFinal = {});
    // Sorts ascending by `coluna` (one of colunas()).
    void ordena(const QString& coluna);

  private:
    void verificaColuna(const QString& coluna) const;
    void reabre();

    Database& database_;
    std::unique_ptr<db::Query> query_;
    QStringList linhas_;
    QStringList colunas_;
    QList<db::Type> tipos_;
};

} // namespace pesquisa

namespace pesquisa {

// The first search dialog's sort by a title click, alternating: the statement's filter (after its
// first "where") is kept, its sort (after its first "order by") replaced by the column in double
// quotes, ascending, or descending when the statement was already sorted ascending by it. The
// statement's line breaks are kept, so that a "--" comment ends at its line.
QString sqlOrdenadoAlternando(const QString& sql, const QString& campo);

// Word-search value of the first dialog: T = the text in upper case without surrounding blanks;
// modo 0 "Conteúdo" %T%, 1 "Iniciado por" T%, 2 "Finalizado por" %T.
QString valorPalavra(const QString& texto, int modo);

// The first search dialog's query: the caller's statement (with a text parameter WordSearch when it
// searches words), re-sorted by title clicks.
class PesquisaPalavraPresenter {
  public:
    explicit PesquisaPalavraPresenter(Database& database);
    ~PesquisaPalavraPresenter();
    PesquisaPalavraPresenter(const PesquisaPalavraPresenter&) = delete;
    PesquisaPalavraPresenter& operator=(const PesquisaPalavraPresenter&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const;
    bool temPalavra() const;
    // Binds the caller's own parameter `nome` of the statement (db::Error when it has none); the
    // value stays through every opening and sort until the next setSql.
    void defineParametro(const QString& nome, const db::Value& valor);
    // Opens again, with WordSearch bound to `valor` when the statement has it.
    void abre(const QString& valor = {});
    void fecha();
    const db::ResultSet& resultado() const;
    // Sorts by `campo` (ascending, then descending on the next click). When the new statement fails,
    // the previous one is put back and opened again, and false is returned.
    bool ordena(const QString& campo);

  private:
    Database& database_;
    std::unique_ptr<db::Query> query_;
    QString valor_;
};

} // namespace pesquisa
