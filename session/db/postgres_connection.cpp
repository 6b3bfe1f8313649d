#include "db/postgres_connection.h"

#include "db/error.h"
#include "db/logging.h"

#include <libpq-fe.h>

#include <QRandomGenerator>
#include <QSet>

#include <poll.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace db {
namespace {

// Type OIDs of the PostgreSQL catalogue that the layer reads or sends.
enum Oid_ : unsigned {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

QString serverMessage(const PGresult* result, PGconn* conn) {
    if (result) {
        if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
            return QString::fromUtf8(primary);
        if (const char* full = PQresultErrorMessage(result); full && *full)
            return QString::fromUtf8(full).trimmed();
    }
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

QString sqlState(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

struct ResultHandle {
    PGresult* ptr;
    explicit ResultHandle(PGresult* r) : ptr(r) {}
    ~ResultHandle() { PQclear(ptr); }
    ResultHandle(const ResultHandle&) = delete;
    ResultHandle& operator=(const ResultHandle&) = delete;
};

const QString kConexaoPerdida = QStringLiteral("Conexão com o banco de dados perdida.");

bool inTransactionStatus(PGTransactionStatusType status) {
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

// Whether the server has sent something while the connection was idle (on an idle session: its last
// message before it ended the session, and the end of the stream).
bool pendingInput(PGconn* conn, int waitMs) {
    pollfd fd{PQsocket(conn), POLLIN, 0};
    return fd.fd >= 0 && poll(&fd, 1, waitMs) > 0;
}

Type columnType(unsigned oid, int modifier) {
    switch (oid) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Type::Integer;
    case kFloat4:
    case kFloat8:
        return Type::Float;
    case kNumeric:
        // numeric(p, 0) holds integers; any other numeric is a float.
        return (modifier >= 4 && ((modifier - 4) & 0xffff) == 0) ? Type::Integer : Type::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return Type::DateTime;
    default:
        return Type::Text;
    }
}

Value readValue(const char* text, int length, Type type) {
    switch (type) {
    case Type::Integer:
        if (text[0] == 't')
            return Value(qint64{1});
        if (text[0] == 'f')
            return Value(qint64{0});
        return Value(static_cast<qint64>(QByteArray::fromRawData(text, length).toLongLong()));
    case Type::Float:
        return Value(QByteArray::fromRawData(text, length).toDouble());
    case Type::DateTime:
        // timestamp (and date) are wall-clock values; a timestamptz reads as the session's wall-clock
        // time, its offset ("+05:30", "-03") dropped. Never taken as local time (see db::wallClock).
        return Value(parseWallClock(QString::fromLatin1(text, length)));
    default:
        return Value(QString::fromUtf8(text, length));
    }
}

} // namespace

// What the statements of one connection share with it: the handle while the connection lives, the
// names of the statements prepared on the server and those waiting to be released, and what a lost
// session left behind.
//
// A lost session (terminated by the server, the server restarted, the network cut) is found by the
// statement that runs into it, or before a statement by the server's last message waiting on the idle
// connection. The statement that ran into it raises "Conexão com o banco de dados perdida." and is
// never run again: it may have been carried out. The next statement gets a new session in place
// (PQreset keeps the handle, so a host's handle stays the host's): its statements are prepared again
// and the log-in's set-up (`afterReset`) runs on it first. A loss inside a transaction (this object's
// or one the host opened on the handle) is different: the work done in it is gone, and statements
// that followed it in a new session would be committed one by one. So the connection stays lost, each
// statement raising the same error without running, until that transaction is ended through this
// object: its ROLLBACK then succeeds (the server discarded the work with the session), its COMMIT
// raises the error. A savepoint's rollback does not end it.
struct PostgresSession {
    PGconn* conn = nullptr; // null once the connection object is gone
    QByteArray prefix;      // names of this object's statements; unique among the objects on one handle
    quint64 next = 0;
    QSet<QByteArray> prepared;     // prepared on the server and not released yet
    std::vector<QByteArray> stale; // of those, the ones whose statement is gone
    quint64 epoch = 0;             // changes at each new session: what was prepared before is gone
    PGTransactionStatusType lastStatus = PQTRANS_IDLE; // after this object's last statement
    bool lostInTransaction = false;
    bool setUpPending = false;
    bool settingUp = false;
    std::function<void()> afterReset;

    // Before a statement: the connection usable, on a new session when the last one was lost outside
    // a transaction. Returns the transaction status the statement starts from.
    PGTransactionStatusType ready() {
        PGTransactionStatusType before = detect();
        if (lostInTransaction)
            throw Error(kConexaoPerdida, {},
                        QStringLiteral("A transação aberta quando a conexão caiu ainda não foi encerrada."));
        if (PQstatus(conn) != CONNECTION_OK) {
            PQreset(conn);
            if (PQstatus(conn) != CONNECTION_OK) {
                qCWarning(lcDb).noquote() << QStringLiteral("PostgreSQL: nova sessão recusada: %1")
                                                 .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
                throw Error(kConexaoPerdida, {}, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
            }
            qCInfo(lcDb).noquote() << QStringLiteral("PostgreSQL: sessão restabelecida na mesma conexão");
            renewed();
            before = lastStatus;
        }
        if (setUpPending && !settingUp) {
            // A set-up that fails (the session lost again, say) is tried again at the next statement.
            settingUp = true;
            try {
                afterReset();
            } catch (...) {
                settingUp = false;
                throw;
            }
            settingUp = false;
            setUpPending = false;
        }
        return before;
    }

    // A new session on the same handle (PQreset): what was prepared went with the old one, and the
    // log-in's set-up runs again before the next statement.
    void renewed() {
        ++epoch;
        prepared.clear();
        stale.clear();
        if (PQclientEncoding(conn) != pg_char_to_encoding("UTF8"))
            PQsetClientEncoding(conn, "UTF8");
        setUpPending = static_cast<bool>(afterReset);
        lastStatus = PQtransactionStatus(conn);
    }

    // Before a statement: whether the session ended while the connection was idle (the server's last
    // message and the end of the stream wait on it). Returns the transaction status before it.
    PGTransactionStatusType detect() {
        if (!conn)
            throw Error(QStringLiteral("A conexão do comando foi fechada."));
        const PGTransactionStatusType before = PQtransactionStatus(conn);
        // The server's last message first, then the end of the stream, which follows it closely: once
        // something came in unasked, what follows is waited for a moment (a notice or a notification
        // of the host's is followed by nothing, and costs that moment once).
        for (int i = 0; i < 8 && PQstatus(conn) == CONNECTION_OK && pendingInput(conn, i == 0 ? 0 : 100); ++i)
            if (!PQconsumeInput(conn))
                break;
        noteLoss(before);
        return before;
    }

    // The session is gone: what was open on it at the loss decides what may follow. The status before
    // the statement, or, when the loss was already known (found by another object on the same
    // handle), the last one this object saw.
    void noteLoss(PGTransactionStatusType before) {
        if (PQstatus(conn) == CONNECTION_OK)
            return;
        if (inTransactionStatus(before) || (before == PQTRANS_UNKNOWN && inTransactionStatus(lastStatus)))
            lostInTransaction = true;
        lastStatus = PQTRANS_UNKNOWN;
    }

    // After a statement that started from `before`: its error, if any, raised.
    void check(const ResultHandle& result, PGTransactionStatusType before) {
        if (PQstatus(conn) == CONNECTION_OK)
            lastStatus = PQtransactionStatus(conn);
        const ExecStatusType status = PQresultStatus(result.ptr);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
            return;
        // The session is gone: the transaction that was open on it ended with it. Said in so many
        // words; the server's text stays behind as the cause.
        if (PQstatus(conn) == CONNECTION_BAD) {
            noteLoss(before);
            qCWarning(lcDb).noquote()
                << QStringLiteral("PostgreSQL: sessão perdida (%1)").arg(sqlState(result.ptr));
            throw Error(kConexaoPerdida, sqlState(result.ptr), serverMessage(result.ptr, conn));
        }
        throw Error(serverMessage(result.ptr, conn), sqlState(result.ptr));
    }

    QByteArray newName() { return prefix + QByteArray::number(++next); }

    // Releases `names` on the server, only outside a transaction: a name the host already released
    // would fail and take the transaction with it. Returns whether it ran.
    bool release(const std::vector<QByteArray>& names) {
        if (!conn || names.empty() || PQtransactionStatus(conn) != PQTRANS_IDLE)
            return false;
        QByteArray script;
        for (const QByteArray& name : names) {
            script += "DEALLOCATE " + name + ";";
            prepared.remove(name);
        }
        ResultHandle all(PQexec(conn, script.constData()));
        if (PQresultStatus(all.ptr) != PGRES_COMMAND_OK) // one was gone already: the others one by one
            for (const QByteArray& name : names)
                PQclear(PQexec(conn, ("DEALLOCATE " + name).constData()));
        return true;
    }
    void releaseStale() {
        if (release(stale))
            stale.clear();
    }
    // Everything this object prepared: its statements may outlive it, but not on the server.
    void releaseAll() {
        stale.clear();
        release(std::vector<QByteArray>(prepared.cbegin(), prepared.cend()));
        prepared.clear();
    }
};

namespace {

class PostgresStatement final : public Statement {
  public:
    PostgresStatement(std::shared_ptr<PostgresSession> session, const QString& sql)
        : session_(std::move(session)), sql_(sql.toUtf8()) {}
    ~PostgresStatement() override {
        if (!name_.isEmpty() && epoch_ == session_->epoch)
            session_->stale.push_back(name_);
    }
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    void bind(int index, const Value& value) override {
        if (index < 1)
            throw Error(QStringLiteral("Parâmetro %1 fora do intervalo.").arg(index));
        const auto slot = static_cast<size_t>(index - 1);
        if (slot >= texts_.size()) {
            texts_.resize(slot + 1);
            types_.resize(slot + 1, 0);
            nulls_.resize(slot + 1, true);
            values_.resize(slot + 1, nullptr);
        }
        nulls_[slot] = value.isNull();
        switch (value.type()) {
        case Type::Null:
            types_[slot] = 0;
            texts_[slot].clear();
            break;
        case Type::Integer:
            types_[slot] = kInt8;
            texts_[slot].setNum(std::get<qint64>(value.data()));
            break;
        case Type::Float:
            types_[slot] = kFloat8;
            texts_[slot].setNum(std::get<double>(value.data()), 'g', 17);
            break;
        case Type::Text:
            types_[slot] = 0;
            texts_[slot] = std::get<QString>(value.data()).toUtf8();
            break;
        case Type::DateTime:
            types_[slot] = kTimestamp;
            texts_[slot] = std::get<QDateTime>(value.data())
                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                               .toLatin1();
            break;
        }
    }

    // A statement run once travels as one round trip (parse, bind and run together). From its second
    // run on it is prepared on the server under a name and run by that name, as long as its parameter
    // types stay those it was prepared with (a statement bound with other types is prepared again).
    qint64 execute(ResultSet* out) override {
        const PGTransactionStatusType before = session_->ready();
        PGconn* conn = session_->conn;
        if (epoch_ != session_->epoch) { // a new session: the name prepared on the old one is gone
            epoch_ = session_->epoch;
            name_.clear();
        }
        const auto n = texts_.size();
        for (size_t i = 0; i < n; ++i)
            values_[i] = nulls_[i] ? nullptr : texts_[i].constData();
        const int count = static_cast<int>(n);
        const auto* types = reinterpret_cast<const ::Oid*>(types_.data());
        PGresult* raw = nullptr;
        if (runs_ == 0) {
            raw = PQexecParams(conn, sql_.constData(), count, types, values_.data(), nullptr, nullptr, 0);
        } else {
            if (name_.isEmpty() || preparedTypes_ != types_)
                prepareOnServer(conn, count, types, before);
            raw = PQexecPrepared(conn, name_.constData(), count, values_.data(), nullptr, nullptr, 0);
            // The host may have released every prepared statement of its session (DEALLOCATE ALL,
            // DISCARD ALL). Outside a transaction nothing was lost: prepare again and run once more.
            if (PQresultStatus(raw) == PGRES_FATAL_ERROR && sqlState(raw) == QLatin1String("26000") &&
                PQtransactionStatus(conn) == PQTRANS_IDLE) {
                PQclear(raw);
                session_->prepared.remove(std::exchange(name_, {}));
                prepareOnServer(conn, count, types, before);
                raw = PQexecPrepared(conn, name_.constData(), count, values_.data(), nullptr, nullptr, 0);
            }
        }
        ResultHandle result(raw);
        session_->check(result, before);
        ++runs_;
        if (out)
            readRows(result.ptr, *out);
        const char* changed = PQcmdTuples(result.ptr);
        return (changed && *changed) ? QByteArray(changed).toLongLong() : 0;
    }

    // Whether it can be run by the name it was prepared under in this session, with the types it
    // holds now (what runTogether sends).
    bool preparedAsBound() const {
        return runs_ > 0 && !name_.isEmpty() && epoch_ == session_->epoch && preparedTypes_ == types_;
    }
    const PostgresSession* session() const { return session_.get(); }
    // Queues a run by name in the connection's pipeline; false when libpq refused it.
    bool send() {
        const auto n = texts_.size();
        for (size_t i = 0; i < n; ++i)
            values_[i] = nulls_[i] ? nullptr : texts_[i].constData();
        return PQsendQueryPrepared(session_->conn, name_.constData(), static_cast<int>(n), values_.data(),
                                   nullptr, nullptr, 0) == 1;
    }
    // The rows of a run that came back whole from the pipeline.
    void received(const PGresult* result, ResultSet& out) {
        ++runs_;
        readRows(result, out);
    }

  private:
    void prepareOnServer(PGconn* conn, int count, const ::Oid* types, PGTransactionStatusType before) {
        session_->releaseStale();
        if (!name_.isEmpty())
            session_->stale.push_back(std::exchange(name_, {}));
        const QByteArray name = session_->newName();
        ResultHandle prepared(PQprepare(conn, name.constData(), sql_.constData(), count, types));
        session_->check(prepared, before);
        session_->prepared.insert(name);
        name_ = name;
        preparedTypes_ = types_;
    }

    void readRows(const PGresult* result, ResultSet& out) {
        out.clear();
        const int columns = PQnfields(result);
        const int rows = PQntuples(result);
        std::vector<Column> cols(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            cols[static_cast<size_t>(c)].name = QString::fromUtf8(PQfname(result, c));
            cols[static_cast<size_t>(c)].type = columnType(PQftype(result, c), PQfmod(result, c));
        }
        auto& data = out.mutableRows();
        data.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(result, r, c))
                    row[static_cast<size_t>(c)] =
                        readValue(PQgetvalue(result, r, c), PQgetlength(result, r, c),
                                  cols[static_cast<size_t>(c)].type);
            data.push_back(std::move(row));
        }
        out.setColumns(std::move(cols));
    }

    std::shared_ptr<PostgresSession> session_;
    QByteArray sql_;
    QByteArray name_;   // empty until prepared on the server
    quint64 epoch_ = 0; // the session's epoch name_ was prepared in
    quint64 runs_ = 0;
    std::vector<QByteArray> texts_;
    std::vector<unsigned> types_;
    std::vector<unsigned> preparedTypes_;
    std::vector<bool> nulls_;
    std::vector<const char*> values_;
};

} // namespace

PostgresConnection::PostgresConnection(pg_conn* conn, bool owns)
    : Connection(makeDialect(Backend::PostgreSQL), owns), conn_(conn),
      session_(std::make_shared<PostgresSession>()) {
    session_->conn = conn;
    session_->lastStatus = PQtransactionStatus(conn);
    // Several objects may share a host's handle: each names its statements with a prefix of its own.
    session_->prefix = "pesagem_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_";
}

PostgresConnection::~PostgresConnection() {
    if (ownsHandle()) {
        PQfinish(conn_);
    } else {
        // A borrowed handle lives on: nothing this object prepared is left on it.
        try {
            session_->releaseAll();
        } catch (...) {
        }
    }
    session_->conn = nullptr;
    session_->afterReset = nullptr; // it may refer to the owner of this object
}

std::unique_ptr<Connection> PostgresConnection::adopt(pg_conn* handle) {
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw Error(QStringLiteral("Conexão PostgreSQL inválida."));
    // Texts travel as UTF-8; a host connection in another client encoding would garble them.
    if (PQclientEncoding(handle) != pg_char_to_encoding("UTF8"))
        throw Error(
            QStringLiteral("A conexão do sistema hospedeiro precisa usar a codificação UTF8 (atual: %1).")
                .arg(QString::fromLatin1(pg_encoding_to_char(PQclientEncoding(handle)))));
    return std::unique_ptr<Connection>(new PostgresConnection(handle, false));
}

std::unique_ptr<Connection> PostgresConnection::open(const Parameters& parameters) {
    if (parameters.value(QString::fromLatin1(kPasswordCheck)) == QLatin1String("1"))
        return openPasswordCheck(parameters);
    const QByteArray server = parameters.value(QStringLiteral("SERVER NAME")).toUtf8();
    const QByteArray user = parameters.value(QStringLiteral("USER NAME")).toUtf8();
    const QByteArray password = parameters.value(QStringLiteral("PASSWORD")).toUtf8();
    std::vector<const char*> keys{"dbname", "connect_timeout", "application_name"};
    std::vector<const char*> values{server.constData(), "10", "pesagem"};
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
        keys.push_back("password");
        values.push_back(password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return finishOpen(PQconnectdbParams(keys.data(), values.data(), 1));
}

namespace {

// Keyword/value pairs for PQconnectdbParams, owning their texts.
class Keywords {
  public:
    void set(const QByteArray& key, const QByteArray& value) {
        for (auto& [k, v] : pairs_)
            if (k == key) {
                v = value;
                return;
            }
        pairs_.emplace_back(key, value);
    }
    QByteArray value(const QByteArray& key) const {
        for (const auto& [k, v] : pairs_)
            if (k == key)
                return v;
        return {};
    }
    // Null-terminated arrays that live as long as this object is not changed.
    std::pair<std::vector<const char*>, std::vector<const char*>> arrays() const {
        std::vector<const char*> keys;
        std::vector<const char*> values;
        for (const auto& [k, v] : pairs_) {
            keys.push_back(k.constData());
            values.push_back(v.constData());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        return {std::move(keys), std::move(values)};
    }

  private:
    std::vector<std::pair<QByteArray, QByteArray>> pairs_;
};

// Whether every host of a libpq host list is this machine: a Unix socket folder, an abstract
// socket, "localhost" or a loopback address. An empty list is the local socket.
bool allLocal(const QByteArray& hosts) {
    for (const QByteArray& host : hosts.split(',')) {
        const QByteArray h = host.trimmed();
        if (h.isEmpty() || h.startsWith('/') || h.startsWith('@') || h == "localhost" ||
            h.startsWith("127.") || h == "::1")
            continue;
        return false;
    }
    return true;
}

} // namespace

bool passwordCheckIsLocal(const QString& serverName) {
    Keywords keywords;
    char* error = nullptr;
    PQconninfoOption* given = PQconninfoParse(serverName.toUtf8().constData(), &error);
    PQfreemem(error);
    for (PQconninfoOption* o = given; o && o->keyword; ++o)
        if (o->val && *o->val)
            keywords.set(o->keyword, o->val);
    PQconninfoFree(given);
    // The hosts libpq would try: those given, else the environment's. A service (named, or from
    // PGSERVICE) may name any host: it counts as another machine unless a host is given.
    QByteArray hosts = keywords.value("host");
    QByteArray addresses = keywords.value("hostaddr");
    if (hosts.isEmpty() && addresses.isEmpty()) {
        if (!keywords.value("service").isEmpty() || !qEnvironmentVariableIsEmpty("PGSERVICE"))
            return false;
        hosts = qgetenv("PGHOST");
        addresses = qgetenv("PGHOSTADDR");
    }
    return allLocal(hosts) && allLocal(addresses);
}

std::unique_ptr<Connection> PostgresConnection::openPasswordCheck(const Parameters& parameters) {
    const QByteArray user = parameters.value(QStringLiteral("USER NAME")).toUtf8();
    const QByteArray password = parameters.value(QStringLiteral("PASSWORD")).toUtf8();
    // libpq takes an empty password for none and looks for one elsewhere: a check needs a typed one.
    if (user.isEmpty() || password.isEmpty())
        throw Error(QStringLiteral("Usuário ou senha não informados."));
    const QString server = parameters.value(QStringLiteral("SERVER NAME"));
    Keywords keywords;
    char* error = nullptr;
    PQconninfoOption* given = PQconninfoParse(server.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!given && server.contains(QLatin1Char('=')))
        throw Error(QStringLiteral("Parâmetros de conexão inválidos."));
    if (!given)
        keywords.set("dbname", server.toUtf8()); // a bare database name
    for (PQconninfoOption* o = given; o && o->keyword; ++o)
        if (o->val)
            keywords.set(o->keyword, o->val);
    PQconninfoFree(given);
    // Only what was typed proves the user: no password file, no password or service of the
    // environment or of a service file can stand in for it (every keyword that carries the log-in
    // is given explicitly, and an explicit value wins over those sources).
    keywords.set("user", user);
    keywords.set("password", password);
    keywords.set("passfile", "/dev/null");
    if (keywords.value("connect_timeout").isEmpty())
        keywords.set("connect_timeout", "10");
    keywords.set("application_name", "pesagem");
    if (!passwordCheckIsLocal(server)) {
        // Another machine: the password never goes out as cleartext or as an MD5 hash, which a
        // listener or a false server could replay or crack. SCRAM bound to the TLS channel is
        // required (libpq refuses, before sending anything, a server that asks for less).
        keywords.set("channel_binding", "require");
        if (keywords.value("sslmode").isEmpty() || keywords.value("sslmode") == "disable" ||
            keywords.value("sslmode") == "allow" || keywords.value("sslmode") == "prefer")
            keywords.set("sslmode", "require");
        if (PQlibVersion() >= 160000)
            keywords.set("require_auth", "scram-sha-256");
    }
    const auto [keys, values] = keywords.arrays();
    return finishOpen(PQconnectdbParams(keys.data(), values.data(), 0));
}

std::unique_ptr<Connection> PostgresConnection::finishOpen(PGconn* raw) {
    std::unique_ptr<Connection> connection(new PostgresConnection(raw, true));
    if (!raw)
        throw Error(QStringLiteral("Sem memória para a conexão."));
    if (PQstatus(raw) != CONNECTION_OK) {
        const QString motivo = QString::fromUtf8(PQerrorMessage(raw)).trimmed();
        qCWarning(lcDb).noquote() << QStringLiteral("PostgreSQL: conexão recusada: %1").arg(motivo);
        throw Error(motivo);
    }
    PQsetClientEncoding(raw, "UTF8");
    qCInfo(lcDb).noquote() << QStringLiteral("PostgreSQL: conectado a %1 em %2 como %3")
                                  .arg(QString::fromUtf8(PQdb(raw)), QString::fromUtf8(PQhost(raw)),
                                       QString::fromUtf8(PQuser(raw)));
    return connection;
}

bool PostgresConnection::authenticatedByPassword() const {
    return PQconnectionUsedPassword(conn_) == 1;
}

// A transaction lost with its session stays open for its owner until it ends it (see PostgresSession).
bool PostgresConnection::inTransaction() const {
    return session_->lostInTransaction || inTransactionStatus(PQtransactionStatus(conn_));
}

void PostgresConnection::executeScript(const QString& script) {
    session_->detect();
    if (session_->lostInTransaction) {
        // The end of the transaction that was open when the session was lost.
        const QString statement = script.trimmed();
        if (statement.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            session_->lostInTransaction = false; // its work went with the session
            return;
        }
        if (statement.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            session_->lostInTransaction = false;
            throw Error(kConexaoPerdida, {},
                        QStringLiteral("A sessão terminou antes da confirmação da transação."));
        }
    }
    const PGTransactionStatusType before = session_->ready();
    ResultHandle result(PQexec(conn_, script.toUtf8().constData()));
    session_->check(result, before);
}

void PostgresConnection::setAfterReset(std::function<void()> afterReset) {
    session_->afterReset = std::move(afterReset);
}

std::unique_ptr<Statement> PostgresConnection::prepare(const QString& positionalSql) {
    return std::make_unique<PostgresStatement>(session_, positionalSql);
}

// The statements go out in one pipeline with one Sync: one message each way. Each still reads with a
// snapshot of its own, as when run alone. One that fails ends the pipeline: it and those after it did
// not run here, and their callers run them alone, which reports what fails. Only statements already
// prepared on the server under the types they hold go (the others are run by their callers, which
// prepares them), and only on an idle session in blocking mode, with nothing else in flight.
std::vector<bool> PostgresConnection::runTogether(std::span<Statement* const> statements,
                                                  std::span<ResultSet* const> results) {
    std::vector<bool> ran(statements.size(), false);
    try {
        session_->ready();
    } catch (const std::exception&) {
        return ran; // the callers' own runs report it
    }
    PGconn* conn = session_->conn;
    if (PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE ||
        PQpipelineStatus(conn) != PQ_PIPELINE_OFF || PQisnonblocking(conn))
        return ran;
    std::vector<size_t> batch;
    for (size_t i = 0; i < statements.size() && i < results.size(); ++i) {
        auto* s = dynamic_cast<PostgresStatement*>(statements[i]);
        if (s && results[i] && s->session() == session_.get() && s->preparedAsBound())
            batch.push_back(i);
    }
    if (batch.size() < 2 || !PQenterPipelineMode(conn))
        return ran;
    // A pipeline that cannot be ended cleanly (a Sync that did not go out, results that never came)
    // leaves a session nobody can use: it is given up for a new one, as after a loss outside a
    // transaction, and the callers run their statements on that.
    const auto abandon = [&] {
        std::fill(ran.begin(), ran.end(), false);
        if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF || PQexitPipelineMode(conn)) {
            session_->lastStatus = PQtransactionStatus(conn);
            return;
        }
        qCWarning(lcDb).noquote() << QStringLiteral("PostgreSQL: leituras em conjunto interrompidas (%1)")
                                         .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        PQreset(conn);
        if (PQstatus(conn) == CONNECTION_OK)
            session_->renewed();
        else
            session_->noteLoss(PQTRANS_IDLE);
    };
    size_t sent = 0;
    while (sent < batch.size() && static_cast<PostgresStatement*>(statements[batch[sent]])->send())
        ++sent;
    if (!PQpipelineSync(conn)) {
        abandon();
        return ran;
    }
    for (size_t k = 0; k < sent; ++k) {
        ResultHandle result(PQgetResult(conn));
        if (!result.ptr)
            break;
        while (PGresult* more = PQgetResult(conn)) // the end of this statement's results
            PQclear(more);
        if (PQresultStatus(result.ptr) == PGRES_TUPLES_OK) {
            static_cast<PostgresStatement*>(statements[batch[k]])->received(result.ptr, *results[batch[k]]);
            ran[batch[k]] = true;
        }
    }
    const ResultHandle sync(PQgetResult(conn));
    if (!PQexitPipelineMode(conn)) {
        abandon();
        return ran;
    }
    session_->lastStatus = PQtransactionStatus(conn);
    return ran;
}

} // namespace db
