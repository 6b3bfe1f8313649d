#pragma once

#include "labels/etiqueta.h"
#include "labels/layoutregistro.h"

#include "db/value.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class Database;
namespace db {
class Query;
}

// Data type a label parameter is bound with, numbered as the ERP's field-type enumeration (the number
// appears in the parameter error message).
enum class TipoDadosParametro : int { String = 1, Integer = 3, Float = 6, DateTime = 11 };

// One bind parameter of a layout query.
struct TParametrosEtiqueta {
    QString nome;   // as written after the colon in the layout SQL; matched without regard to case
    QVariant valor; // may be null (an invalid or null QVariant)
    TipoDadosParametro tipoDados = TipoDadosParametro::String;
};

// The parameters of one print of one template layout. Owns its records.
class TParametrosEtiquetaList {
  public:
    // Appends the record and returns its index.
    int Add(std::unique_ptr<TParametrosEtiqueta> parametro);
    // Record at `indice` (0-based); throws std::out_of_range for a bad index.
    TParametrosEtiqueta* Get(int indice) const;
    // First record whose name equals `nome` when both are upper-cased (the system locale's upper
    // case); nullptr when none does.
    TParametrosEtiqueta* GetParam(const QString& nome) const;
    int Count() const { return static_cast<int>(itens_.size()); }

    // Prints template layout `idLayout` (ZELTA_VEN.LAYOUT_EXP with NOVO_LAYOUT = 1) to `porta`: one
    // label text per row of the layout query, each sent with EnviarTextoPorta and followed by
    // RegistraUsoLayout, all on `database`.
    //   resolucao  "1" (203 dpi), "2" (300 dpi), "3" (600 dpi); empty: the terminal's
    //              RESOLUCAO_IMPRESSORA_ZEBRA (company EmpresaAtual, station NomeEstacao), "1" when
    //              the terminal has no row. Any other value gives an empty template (nothing is sent).
    //   sqlLayout  when not empty, replaces the layout's own SQL as the query text.
    // Every parameter of the query text must be in the list (GetParam). Placeholders "<<NAME>>" and
    // "<<UNICODE NAME>>" (NAME a result column, detected in exact case, replaced in any case) take the
    // column's text, or its hexadecimal UTF-16LE text decoded (HexParaTexto).
    //
    // Printer commands in values: a value that lands inside field data (after ^FD or ^FV, up to ^FS)
    // never becomes a command. When the field has ^FH, its caret and tilde are written hex-escaped
    // with the field's indicator (default "_": "^" -> "_5E", "~" -> "_7E"; the indicator itself is
    // left alone, so values that carry their own hex escapes keep working); in a field without ^FH
    // they are replaced by a blank. A placeholder outside field data is a command position chosen by
    // the layout's author (for example a stored graphic): its value is written unchanged. Only the
    // default command characters (^ and ~) are recognised.
    //
    // Returns true after the last row. Failures throw std::exception-derived errors whose what()
    // is the message (UTF-8): ErroLayoutEtiqueta for the layout's own checks, ErroPortaImpressora
    // from the port, db::Error from the database. Rows already sent stay printed.
    bool ImprimirLayout(Database& database, const QString& porta, const QString& sqlLayout,
                        const QString& resolucao, double idLayout);

  private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// A ZPL text put together from pieces the layout wrote (its commands) and values, where a value never
// becomes a command inside field data (after ^FD or ^FV, up to ^FS): with ^FH in the field its caret
// and tilde are written hex-escaped with the field's indicator ("_5E", "_7E"), otherwise as blanks.
// A value outside field data stands where the layout's author put commands and is written as it is
// (its commands count). Only the default command characters (^ and ~) are recognised; a command split
// between pieces counts as the printer reads the pieces joined, and one the layout left unfinished
// right before a value in field data is finished with blanks.
class TextoZpl {
  public:
    void comandos(QStringView pedaco);
    void valor(const QString& valor);
    const QString& texto() const { return texto_; }
    // The text put together so far, which is then emptied; the place in the ZPL (inside field data
    // or not) carries on to the next pieces, as when lines are joined on their way to the printer.
    QString retirar() { return std::exchange(texto_, QString()); }

  private:
    void ler(QStringView pedaco);

    QString texto_;
    QString pendente_; // the end of the text that may be the start of a command split between pieces
    bool dadosCampo_ = false;
    bool hexadecimal_ = false;
    QChar indicador_ = QLatin1Char('_');
};

// Error of a layout's own checks (layout not found, blank SQL or template, parameter problems).
class ErroLayoutEtiqueta : public std::exception {
  public:
    explicit ErroLayoutEtiqueta(QString mensagem)
        : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    QString mensagem_;
    QByteArray utf8_;
};

// Names of the parameters (":NAME") that `sql` uses, in order of first use, as written; quoted text,
// quoted identifiers, comments and "::" casts are skipped.
QStringList parametrosUsadosSql(const QString& sql);

// Parameter list of a template layout whose own SQL is `sqlLayout`: one record per vocabulary
// parameter that the text uses (with its value and type taken from `etiqueta`, the lookups MAQUINA,
// CODIGO_EMPRESA/EMPRESA and EMPRESA_CONECTADA made on `database`) and, for internal labels
// (etiqueta.etiquetaInterna), the additional parameters (parametrosAdicionais) as strings and
// QUANTIDADE_ETIQUETAS / CODIGO_BARRA / REPRESENTANTE (`quantidadeEtiquetasInternas`, the number of
// internal labels requested). Parameters outside the vocabulary are not added (ImprimirLayout then
// refuses them). A failed lookup throws db::Error.
std::unique_ptr<TParametrosEtiquetaList> MontarParametrosEtiqueta(const TEtiqueta& etiqueta,
                                                                  const QString& sqlLayout,
                                                                  Database& database,
                                                                  int quantidadeEtiquetasInternas = 0);

// Binds on `query` (text already set) every parameter of its text, as register layouts bind them:
// the vocabulary's values from `etiqueta` (MAQUINA as text, DATA_VALIDADE as a date at midnight,
// CODIGO_EMPRESA and EMPRESA from the production line, then codigoEmpresa when that reads as empty
// text, internal labels included); DATA, RASTREABILIDADE, ID_TABELA_PCP, ID_ITEM_TABELA_PCP,
// QUANTIDADE_ETIQUETAS, CODIGO_BARRA and names outside the vocabulary are bound null. Returns what was
// bound, in the query's parameter order (for the "no row" message). Lookups run on `database`. A value
// that does not convert to its type throws ErroLayoutEtiqueta with the template layouts' message
// ("Atenção Problemas no parâmetro " + name + " com valor " + value + " e tipo de dados " + type).
std::vector<ParametroRegistro> BindParametrosRegistro(db::Query& query, const TEtiqueta& etiqueta,
                                                      Database& database);

// The parameters of a register layout as the values bound, without a query: `sql`'s parameters in
// order of first use with the values BindParametrosRegistro would bind.
std::vector<ParametroRegistro> ParametrosRegistro(const QString& sql, const TEtiqueta& etiqueta,
                                                  Database& database);
