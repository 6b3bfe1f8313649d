/*
 * Turns an error into the lines shown to the operator and a technical text, and runs the separate
 * path for accounting errors. On the ordinary path the database words the raw message, and the raw
 * message itself is used when that gives nothing or fails. On the accounting path a procedure
 * records the inconsistencies, the caller's callback shows them, and a clean-up follows. Both
 * paths work on the connection of the one Database passed in.
 */
#include "erro/traducaoerro.h"

#include "db/error.h"
#include "db/query.h"
#include "session/database.h"

#include <utility>

namespace {

// The operator's text for a raw error text.
const QString kMensagemErro =
    QStringLiteral("select {fn:ZELTA.PKG_ERRO.MENSAGEM_ERRO}(:erro) mensagem {dual}");
const QString kGravaInconsistencia =
    QStringLiteral("ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
const QString kZeraInconsistencia =
    QStringLiteral("ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
const QString kApagaInconsistencias = QStringLiteral("DELETE FROM zelta_fis.inconsistencia_contabilizacao");

// CR LF is replaced before a lone CR; in the other order "a\r\nb" would give three lines instead
// of two. An empty text gives one empty line.
QStringList linhasDe(const QString& texto) {
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

void limpaInconsistencias(Database& database) {
    db::Connection& c = database.connection();
    db::Query(c, c.dialect().procedureCall(kZeraInconsistencia, {})).exec();
    db::Query(c, kApagaInconsistencias).exec();
}

} // namespace

bool TraducaoErro::erroContabil(const QString& textoServidor) {
    return textoServidor.contains(QLatin1String(kTokenContabil), Qt::CaseSensitive);
}

bool TraducaoErro::erroContabil(const std::exception_ptr& erro) {
    if (!erro)
        return false;
    try {
        std::rethrow_exception(erro);
    } catch (const db::Error& e) {
        // When there is a cause it alone decides, and the message is not looked at. With neither a
        // cause nor an SQL state the answer is false, even if the message contains the token.
        if (!e.cause().isEmpty())
            return erroContabil(e.cause());
        return !e.sqlState().isEmpty() && erroContabil(e.message());
    } catch (...) {
    }
    return false;
}

QString TraducaoErro::mensagemTecnica(const QString& mensagem, const std::exception_ptr& erro) {
    QString tecnica = mensagem;
    if (!erro)
        return tecnica;
    try {
        std::rethrow_exception(erro);
    } catch (const db::Error& e) {
        // Message "M" with state "42000" and cause "C" gives three lines: "M", "Código do erro:
        // 42000" and "Causa: C". A cause equal to the message is not repeated.
        if (!e.sqlState().isEmpty())
            tecnica += QLatin1Char('\n') + QString::fromUtf8(kPrefixoCodigo) + e.sqlState();
        if (!e.cause().isEmpty() && e.cause() != mensagem)
            tecnica += QLatin1Char('\n') + QString::fromUtf8(kPrefixoCausa) + e.cause();
    } catch (...) {
    }
    return tecnica;
}

MensagemErro TraducaoErro::traduz(const QString& mensagem, const std::exception_ptr& erro) {
    MensagemErro resultado;
    resultado.tecnica = mensagemTecnica(mensagem, erro);
    try {
        db::Query q(database_.connection(), kMensagemErro);
        q.bind(u"erro", mensagem);
        q.open();
        const QString traduzida = q.first(u"mensagem").toString();
        // No wording for this error (a null or empty text): the operator reads the raw text.
        resultado.linhas = linhasDe(traduzida.trimmed().isEmpty() ? mensagem : traduzida);
    } catch (const std::exception& falha) {
        // The technical text was built before the query, so it is intact here and only gains the
        // reason the translation failed.
        resultado.linhas = linhasDe(mensagem);
        resultado.tecnica +=
            QLatin1Char('\n') + QString::fromUtf8(kPrefixoFalhaTraducao) + QString::fromUtf8(falha.what());
    }
    return resultado;
}

void TraducaoErro::processaErroContabil(const std::function<void()>& mostraRelatorio) {
    db::Connection& c = database_.connection();
    try {
        db::Query(c, c.dialect().procedureCall(kGravaInconsistencia, {})).exec();
        if (mostraRelatorio)
            mostraRelatorio();
    } catch (...) {
        // Captured before the clean-up, because the clean-up may throw an error of its own, which
        // is dropped in favour of this one.
        const std::exception_ptr falha = std::current_exception();
        try {
            limpaInconsistencias(database_);
        } catch (...) {
            // The first failure (recording or report) is the one that continues.
        }
        std::rethrow_exception(falha);
    }
    // After a successful report nothing catches a clean-up failure here, so it reaches the caller.
    limpaInconsistencias(database_);
}

QString TraducaoErro::textoCopia(const QStringList& linhasExibidas, const QString& tecnica) {
    const QString fim = QStringLiteral("\r\n");
    QStringList linhas;
    // The technical text is split again so that its own line breaks also become CR LF; the final
    // `fim` ends the last line, which join() leaves open.
    linhas << QString::fromUtf8(kCabecalhoExibida) << linhasExibidas << QString()
           << QString::fromUtf8(kCabecalhoTecnica) << linhasDe(tecnica);
    return linhas.join(fim) + fim;
}
