#include "postgres_connection.h"

#include "error.h"

#include <libpq-fe.h>

#include <QRandomGenerator>
#include <QSet>

#include <array>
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

void check(PGconn* conn, const ResultHandle& result) {
    const ExecStatusType status = PQresultStatus(result.ptr);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        throw Error(serverMessage(result.ptr, conn), sqlState(result.ptr));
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
// names of the statements prepared on the server and those waiting to be released.
struct PostgresSession {
    PGconn* conn = nullptr; // null once the connection object is gone
    QByteArray prefix;      // names of this object's statements; unique among the objects on one handle
    quint64 next = 0;
    QSet<QByteArray> prepared;     // prepared on the server and not released yet
    std::vector<QByteArray> stale; // of those, the ones whose statement is gone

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
        if (!name_.isEmpty())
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
        PGconn* conn = session_->conn;
        if (!conn)
            throw Error(QStringLiteral("A conexão do comando foi fechada."));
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
                prepareOnServer(conn, count, types);
            raw = PQexecPrepared(conn, name_.constData(), count, values_.data(), nullptr, nullptr, 0);
            // The host may have released every prepared statement of its session (DEALLOCATE ALL,
            // DISCARD ALL). Outside a transaction nothing was lost: prepare again and run once more.
            if (PQresultStatus(raw) == PGRES_FATAL_ERROR && sqlState(raw) == QLatin1String("26000") &&
                PQtransactionStatus(conn) == PQTRANS_IDLE) {
                PQclear(raw);
                session_->prepared.remove(std::exchange(name_, {}));
                prepareOnServer(conn, count, types);
                raw = PQexecPrepared(conn, name_.constData(), count, values_.data(), nullptr, nullptr, 0);
            }
        }
        ResultHandle result(raw);
        check(conn, result);
        ++runs_;
        if (out)
            readRows(result.ptr, *out);
        const char* changed = PQcmdTuples(result.ptr);
        return (changed && *changed) ? QByteArray(changed).toLongLong() : 0;
    }

  private:
    void prepareOnServer(PGconn* conn, int count, const ::Oid* types) {
        session_->releaseStale();
        if (!name_.isEmpty())
            session_->stale.push_back(std::exchange(name_, {}));
        const QByteArray name = session_->newName();
        ResultHandle prepared(PQprepare(conn, name.constData(), sql_.constData(), count, types));
        check(conn, prepared);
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
    QByteArray name_; // empty until prepared on the server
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
    PGconn* raw = PQconnectdbParams(keys.data(), values.data(), 1);
    std::unique_ptr<Connection> connection(new PostgresConnection(raw, true));
    if (!raw)
        throw Error(QStringLiteral("Sem memória para a conexão."));
    if (PQstatus(raw) != CONNECTION_OK)
        throw Error(QString::fromUtf8(PQerrorMessage(raw)).trimmed());
    PQsetClientEncoding(raw, "UTF8");
    return connection;
}

bool PostgresConnection::authenticatedByPassword() const {
    return PQconnectionUsedPassword(conn_) == 1;
}

bool PostgresConnection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresConnection::executeScript(const QString& script) {
    ResultHandle result(PQexec(conn_, script.toUtf8().constData()));
    check(conn_, result);
}

std::unique_ptr<Statement> PostgresConnection::prepare(const QString& positionalSql) {
    return std::make_unique<PostgresStatement>(session_, positionalSql);
}

} // namespace db
