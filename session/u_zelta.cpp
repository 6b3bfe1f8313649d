/*
 * Small database lookups and writes used by the session, plus two helpers that need no database:
 * the workstation name and the decoding of hex text. The functions keep no state of their own;
 * those that query take the Database, ask it for its connection on each call, and run one or two
 * statements through db::Query with values passed as bound parameters. Most failures reach the
 * caller as exceptions, while a lookup that finds no row mostly answers with an empty result. The
 * session reader is the exception to plain reading: it also consumes the rows it returns.
 */
#include "session/u_zelta.h"

#include "db/error.h"
#include "db/query.h"
#include "session/database.h"

#include <QSysInfo>

namespace {

const QString kNomeEmpresa =
    QStringLiteral("select RAZAO_SOCIAL NOME from ZELTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
// The parts in braces are not SQL and have to be expanded for the backend in use before the server
// sees the text. USER is quoted because it is a reserved word.
const QString kUsuarioBanco = QStringLiteral("select {user} \"USER\" {dual}");
const QString kEmpresaAtual = QStringLiteral("select {fn:ZELTA.PKG_ZELTA.GET_EMPRESA}() EMPRESA {dual}");
const QString kDataHoraServidor = QStringLiteral("SELECT {sysdate} \"Data\" {dual}");
const QString kLimpaClausulaIn = QStringLiteral("DELETE FROM ZELTA.CLAUSULA_IN WHERE CHAVE = :Chave");
// The host's rows are those whose name starts with the marker (bound as :marker), case kept.
const QString kLerSessao =
    QStringLiteral("select * from zelta.zelta_session "
                   "where substr(name, 1, length(:marker)) = :marker order by n_value");
// Same condition as the read, so rows under other names stay. Comparing a prefix with substr
// rather than LIKE keeps a % or _ in the marker from acting as a wildcard.
const QString kApagaSessao =
    QStringLiteral("delete from zelta.zelta_session where substr(name, 1, length(:marker)) = :marker");
const char16_t kSetarDataUtilizacao[] = u"zelta_ven.pkg_layout_exp.setar_data_utilizacao";

} // namespace

// Zero and negative codes mean all companies and are answered without a query. A whole code such
// as 12.0 is bound as the integer 12; an unknown code gives a null string.
QString NomeEmpresa(double codigo, Database& database) {
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(database.connection(), kNomeEmpresa);
    q.bind(u"empresa", db::Value::fromNumber(codigo));
    q.open();
    if (q.isEmpty())
        return {};
    return q.first(u"NOME").toString().toUpper();
}

QString UsuarioBanco(Database& database) {
    db::Query q(database.connection(), kUsuarioBanco);
    q.open();
    return q.first(u"USER").toString();
}

// Table, column, key and condition become part of the statement's text, so they must be valid SQL;
// only the key's value is bound, as text. No row gives a default Value.
db::Value BuscaCampo(const QString& tabela, const QString& campo, const QString& chave,
                     const QString& condicao, const db::Value& valorChave, Database& database) {
    QString sql = QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
                  QStringLiteral(" WHERE ") + chave + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition from widening the search: with "A = 1 or B =
    // 2" the key must still match.
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    db::Query q(database.connection(), sql);
    q.bind(u"1", valorChave.toString());
    q.open();
    if (q.isEmpty())
        return {};
    // Read by position, so campo may also be an expression whose result column has no predictable
    // name.
    return q.result().at(0, 0);
}

db::Value LerConfiguracao(const QString& campo, Database& database) {
    db::Query q(database.connection(),
                QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ZELTA.CONFIG_ZELTA"));
    q.open();
    if (q.isEmpty())
        return {};
    // Read by name, unlike BuscaCampo, so campo must be spelled as the result column is called.
    return q.result().at(0, campo);
}

db::Value EmpresaAtual(Database& database) {
    db::Query q(database.connection(), kEmpresaAtual);
    q.open();
    return db::Value(q.isEmpty() ? qint64{0} : q.first(u"EMPRESA").toInt());
}

double ProximoSequencial(const QString& nome, Database& database) {
    const QString trimmed = nome.trimmed();
    try {
        db::Query q(database.connection(), database.connection().dialect().nextSequenceValue());
        q.bind(u"sequence", trimmed);
        q.open();
        return q.first(u"SEQUENCIAL").toDouble();
    } catch (const db::Error& e) {
        // Whatever failed in the block is reported under this one message; the SQL state and the
        // original text travel along, and they tell the real cause.
        throw db::Error(QStringLiteral("Sequence ") + trimmed + QStringLiteral(" não existe!"), e.sqlState(),
                        e.message());
    } catch (const std::exception& e) {
        throw db::Error(QStringLiteral("Sequence ") + trimmed + QStringLiteral(" não existe!"), {},
                        QString::fromUtf8(e.what()));
    }
}

QDateTime DataHoraServidor(Database& database) {
    db::Query q(database.connection(), kDataHoraServidor);
    q.open();
    return q.first(u"Data").toDateTime();
}

void LimpaClausulaIn(int chave, Database& database) {
    db::Query q(database.connection(), kLimpaClausulaIn);
    q.bind(u"Chave", chave);
    q.exec();
}

// Adds one row under the key, in the column that suits the value's type. Rows pile up under a key
// until LimpaClausulaIn removes them.
void InsereClausulaIn(int chave, const QVariant& valor, Database& database) {
    QString coluna;
    db::Value dados;
    // A null value of whatever type is turned into UnknownType and so refused in the default
    // branch, as are types not listed, such as qlonglong or bool. The throw comes before the
    // insert is built.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        // The text closes the column list's parenthesis, which the statement below leaves open.
        coluna = QStringLiteral("NUMERO ) ");
        dados = db::Value::fromVariant(valor).toString();
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // Date-times travel as date-times, so that no session date style decides their meaning.
        coluna = QStringLiteral("DATA )");
        dados = db::Value::fromVariant(valor);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER ) ");
        dados = valor.toString();
        break;
    default:
        throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q(database.connection(), QStringLiteral("INSERT INTO ZELTA.CLAUSULA_IN ( CHAVE , \n") + coluna +
                                           QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"));
    q.bind(u"CHAVE", chave);
    q.bind(u"DADOS", dados);
    q.exec();
}

QString NomeEstacao() {
    const QString clientName = qEnvironmentVariable("ClientName");
    const QString trimmed = clientName.trimmed();
    // The variable is passed over when blank, at most three characters long ("PC1"), equal to one
    // of two fixed texts, or holding a question mark or U+00FF.
    const bool useComputerName = trimmed.isEmpty() || trimmed == QLatin1String("Console") ||
                                 trimmed == QLatin1String("MS Sans Serif") || trimmed.size() <= 3 ||
                                 clientName.contains(QLatin1Char('?')) || clientName.contains(QChar(0x00FF));
    if (useComputerName) {
        // The computer's name is its short host name: up to the first dot, not cut to any length.
        const QString host = QSysInfo::machineHostName();
        // Without a dot indexOf gives -1, and left(-1) returns the whole name.
        return host.left(host.indexOf(QLatin1Char('.'))).toUpper();
    }
    return clientName.toUpper();
}

void RegistraUsoLayout(Database& database, double idLayout) {
    db::Connection& c = database.connection();
    // The placeholder is in lower case and the bind below in upper case, so this relies on bind
    // ignoring case.
    db::Query q(c, c.dialect().procedureCall(kSetarDataUtilizacao, u":id_layout_exp"));
    q.bind(u"ID_LAYOUT_EXP", db::Value::fromNumber(idLayout));
    q.exec();
}

// Reads four hex digits per character, low byte first: "E7004100" gives the bytes E7 00 41 00 and
// the text "çA". Digits left over after the last full group of four are dropped.
QString HexParaTexto(const QByteArray& hex) {
    const qsizetype bytes = hex.size() / 2;
    QByteArray raw(bytes, '\0');
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0; // anything else counts as 0
    };
    for (qsizetype i = 0; i < bytes; ++i)
        raw[i] = static_cast<char>((nibble(hex[2 * i]) << 4) | nibble(hex[2 * i + 1]));
    const qsizetype chars = bytes / 2;
    QString text(chars, QChar());
    // The casts to unsigned char matter where char is signed: E7 would otherwise extend to FFE7
    // and overwrite the high byte.
    for (qsizetype i = 0; i < chars; ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                              (static_cast<unsigned char>(raw[2 * i + 1]) << 8)));
    return text;
}

// Returns the marked rows as name=value lines in n_value order, the marker taken out of the names,
// and deletes them, so a second call finds only rows written since.
QString SincronizaSessao(Database& database) {
    const QString marker = QLatin1String(kSessionMarker);
    db::Query q(database.connection(), kLerSessao);
    q.bind(u"marker", marker);
    q.open();
    QString text;
    QString broken;
    for (int r = 0; r < q.rowCount(); ++r) {
        QString name = q.result().at(r, u"NAME").toString();
        name.remove(marker, Qt::CaseSensitive);
        const QString value = q.result().at(r, u"C_VALUE").toString();
        // The rows travel as lines: a line break inside one would add parameters of its own.
        const auto breaks = [](const QString& t) {
            return t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n'));
        };
        if (breaks(name) || breaks(value)) {
            // Only the first refused name is kept for the message; simplified() turns its line
            // breaks into spaces.
            if (broken.isEmpty())
                broken = name.simplified();
            continue;
        }
        text += name + QLatin1Char('=') + value + QStringLiteral("\r\n");
    }
    // Deleting comes before the throw, so a refused row does not remain to fail the next call too.
    // On that error the accepted lines are not returned either.
    db::Query(database.connection(), kApagaSessao).bind(u"marker", marker).exec();
    if (!broken.isEmpty())
        throw db::Error(QStringLiteral("Parâmetro de sessão com quebra de linha recusado: %1").arg(broken));
    return text;
}
