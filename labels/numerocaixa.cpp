/*
 * Builds the number printed on a box label: a sequence value laid out in the company's picture,
 * with the factory code optionally appended. The factory code is read first and kept in the label
 * record, because the appended part is taken from there. The picture and the append flag come from
 * the company of the record's production line, and the number is formatted last. Database errors
 * end inside the two guarded blocks, so a caller sees a failure as empty text.
 */
#include "labels/numerocaixa.h"

#include "core/displayformat.h"
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <exception>

namespace {

const QString kFabricaLinha =
    QStringLiteral("select /*PRG #8214*/ codigo_fabrica from zelta_pcp.linha_producao "
                   "where id_linha_producao = :id_linha_producao");
const QString kParametrosNumero =
    QStringLiteral("select /*PRG #8214*/ p.*, e.sif, p.imprime_empresa "
                   "from zelta_pcp.parametro_numero_etiqueta p "
                   "join zelta_fis.empresa e on e.codigo_empresa = p.codigo_empresa "
                   "where p.codigo_empresa = :codigo_empresa");
const QString kSequenciaNumeroCaixa = QStringLiteral("ZELTA_PCP.SQ_NUMERO_CAIXA");
// Used both when the company has no parameter row and when its picture is empty.
const QString kFormatoPadrao = QStringLiteral("00000000");
const char16_t kFormatoFabrica[] = u"000";

} // namespace

// Walks the picture from right to left and puts the last unused digit in each placeholder, so 1234
// in "00-000" gives "01-234".
QString formataNumeroCaixa(qint64 valor, const QString& formato) {
    // The magnitude as unsigned, which also holds the lowest value's.
    const quint64 magnitude = valor < 0 ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    const QString digitos = QString::number(magnitude);
    const QString sinal = valor < 0 ? QStringLiteral("-") : QString();
    if (formato.isEmpty())
        return sinal + digitos;
    QString saida;
    qsizetype proximo = digitos.size() - 1; // next digit to place, from the right
    qsizetype primeiroMarcador = -1;
    for (qsizetype i = formato.size() - 1; i >= 0; --i) {
        const QChar c = formato[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            primeiroMarcador = i;
            if (proximo >= 0)
                saida.prepend(digitos[proximo--]);
            else if (c == QLatin1Char('0'))
                saida.prepend(QLatin1Char('0'));
        } else {
            saida.prepend(c);
        }
    }
    if (primeiroMarcador < 0)
        return formato;
    // Digits that found no placeholder go before the first one.
    if (proximo >= 0) {
        // Everything before the first placeholder was copied one for one, so its index in the
        // picture is also its index in the result: 12345 in "A-000" is first "A-345", then
        // "A-12345".
        const qsizetype antes = primeiroMarcador; // characters copied before the first placeholder
        saida.insert(antes, digitos.left(proximo + 1));
    }
    // The sign goes in after the leftover digits at the same index, which leaves it in front of
    // them; -5 in "000" gives "-005".
    if (!sinal.isEmpty())
        saida.insert(primeiroMarcador, sinal);
    return saida;
}

QString GerarNumeroCaixa(TEtiqueta& etiqueta, Database& database) {
    try {
        db::Query fabrica(database.connection(), kFabricaLinha);
        fabrica.bind(u"id_linha_producao", db::Value::fromNumber(etiqueta.idLinhaProducao));
        fabrica.open();
        etiqueta.codigoFabricaCodBar =
            fabrica.isEmpty() ? QString() : fabrica.first(u"codigo_fabrica").toString();
    } catch (const std::exception&) {
        // The factory code stays as it was.
    }

    try {
        const db::Value empresa =
            BuscaCampo(QStringLiteral("ZELTA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                       QStringLiteral("ID_LINHA_PRODUCAO"), {},
                       db::Value::fromNumber(etiqueta.idLinhaProducao), database);
        db::Query parametros(database.connection(), kParametrosNumero);
        // A null company matches no row in the SQL comparison, which leads to the default picture
        // and no factory code.
        parametros.bind(u"codigo_empresa", empresa.isNull() ? db::Value() : db::Value(empresa.toInt()));
        parametros.open();
        QString formato;
        bool imprimeEmpresa = false;
        if (!parametros.isEmpty()) {
            formato = parametros.first(u"formato_numero_caixa").toString();
            imprimeEmpresa = parametros.first(u"imprime_empresa").toInt() == 1;
        }

        // Taken after the parameters are read, so a failure in those reads uses up no sequence
        // value.
        const auto sequencia = static_cast<qint64>(ProximoSequencial(kSequenciaNumeroCaixa, database));
        QString numero = formataNumeroCaixa(sequencia, formato.isEmpty() ? kFormatoPadrao : formato);
        if (imprimeEmpresa) {
            bool numerico = false;
            const double codigoFabrica = etiqueta.codigoFabricaCodBar.trimmed().toDouble(&numerico);
            // A blank or non-numeric factory code makes the whole number empty instead of giving
            // one without its suffix. With code "12", sequence 1234 and the default picture the
            // result is "00001234012".
            if (!numerico)
                return {};
            numero += ui::formatFloat(codigoFabrica, kFormatoFabrica);
        }
        return numero;
    } catch (const std::exception&) {
        return {};
    }
}
