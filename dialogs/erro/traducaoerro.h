#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class Database;

// What the error form shows and keeps for one error: the operator's text (one memo line per entry)
// and the technical message (the raw text and what the exception carried beyond it).
struct MensagemErro {
    QStringList linhas;
    QString tecnica;
};

// The error form's logic, without a window. The library keeps no table of error texts: the ERP's
// error text function, on the library's database object, words every error for the operator; the
// raw text stays as the technical message. Errors of the ERP's online accounting (the token
// "CTB_ONLINE", exact case, in the database server's own text of the error) record their
// inconsistencies and show the report instead.
class TraducaoErro {
  public:
    explicit TraducaoErro(Database& database) : database_(database) {}

    // Whether a text of the database server carries the token of the online accounting.
    static bool erroContabil(const QString& textoServidor);
    // Whether `erro` is an error of the online accounting: a database error whose server text (the
    // server's text behind a fixed message, else the message of an error that carries the server's
    // code) carries the token. A message the library composed itself, from a scanned or typed label
    // for instance, is never one, whatever it contains.
    static bool erroContabil(const std::exception_ptr& erro);

    // The technical message of an error: its raw text, then, on lines of their own, the server's
    // error code and the server's text behind a fixed message, when `erro` is a database error that
    // carries them.
    static QString mensagemTecnica(const QString& mensagem, const std::exception_ptr& erro);

    // The ordinary path: the raw text translated by the ERP's error text function. When the
    // translation fails (connection lost, function missing) the operator gets the raw text itself,
    // and the translation's failure follows the technical message; a null or blank translation also
    // gives the raw text.
    MensagemErro traduz(const QString& mensagem, const std::exception_ptr& erro = {});

    // The accounting path: records the inconsistencies, runs `mostraRelatorio` (which shows the
    // report when it has rows) and always clears the package's state and the report table afterwards,
    // also when the recording or the report failed; that failure then continues.
    void processaErroContabil(const std::function<void()>& mostraRelatorio);

    // The clipboard text of "Copiar informações técnicas": the first header, the memo's lines, an
    // empty line, the second header and the technical message, each line ended by CR LF.
    static QString textoCopia(const QStringList& linhasExibidas, const QString& tecnica);

    // Token of the accounting errors and texts of the technical message.
    static constexpr char kTokenContabil[] = "CTB_ONLINE";
    static constexpr char kCabecalhoExibida[] = "****** Mensagem Exibida ******";
    static constexpr char kCabecalhoTecnica[] = "****** Mensagem Técnica ******";
    static constexpr char kPrefixoCodigo[] = "Código do erro: ";
    static constexpr char kPrefixoCausa[] = "Causa: ";
    static constexpr char kPrefixoFalhaTraducao[] = "Falha na tradução da mensagem: ";

  private:
    Database& database_;
};
