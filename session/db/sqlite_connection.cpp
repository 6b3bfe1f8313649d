#include "db/sqlite_connection.h"

#include "db/installlayout.h"

#include "db/dialect.h"
#include "db/error.h"
#include "db/query.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace db {
namespace {

[[noreturn]] void fail(sqlite3* db, int code) {
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw Error(QString::fromUtf8(text), QString::number(db ? sqlite3_extended_errcode(db) : code));
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS[.fff]" (or with 'T').
bool looksLikeDateTime(const unsigned char* s, int len) {
    if (len != 10 && len != 16 && len != 19 && len < 21)
        return false;
    if (len > 26)
        return false;
    auto digit = [&](int i) { return s[i] >= '0' && s[i] <= '9'; };
    if (!(digit(0) && digit(1) && digit(2) && digit(3) && s[4] == '-' && digit(5) && digit(6) &&
          s[7] == '-' && digit(8) && digit(9)))
        return false;
    if (len == 10)
        return true;
    if (!((s[10] == ' ' || s[10] == 'T') && digit(11) && digit(12) && s[13] == ':' && digit(14) && digit(15)))
        return false;
    if (len == 16)
        return true;
    if (!(s[16] == ':' && digit(17) && digit(18)))
        return false;
    if (len == 19)
        return true;
    if (s[19] != '.')
        return false;
    for (int i = 20; i < len; ++i)
        if (!digit(i))
            return false;
    return true;
}

// A wall-clock value, never taken as local time (see db::wallClock).
QDateTime parseDateTime(const unsigned char* s, int len) {
    return parseWallClock(QString::fromLatin1(reinterpret_cast<const char*>(s), len));
}

bool declaredAsDateTime(const char* decl) {
    if (!decl)
        return false;
    const QByteArray d = QByteArray(decl).toUpper();
    return d.contains("DATE") || d.contains("TIME");
}

class SqliteStatement final : public Statement {
  public:
    SqliteStatement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray utf8 = sql.toUtf8();
        const int rc =
            sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK)
            fail(db_, rc);
        if (stmt_) {
            parameters_ = sqlite3_bind_parameter_count(stmt_);
            readShape();
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void bind(int index, const Value& value) override {
        if (!stmt_)
            return; // blank statement: nothing to bind
        if (index < 1 || index > parameters_)
            throw Error(QStringLiteral("Parâmetro %1 fora do intervalo (o comando tem %2).")
                            .arg(index)
                            .arg(parameters_),
                        QString::number(SQLITE_RANGE));
        int rc = SQLITE_OK;
        switch (value.type()) {
        case Type::Null:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case Type::Integer:
            rc = sqlite3_bind_int64(stmt_, index, std::get<qint64>(value.data()));
            break;
        case Type::Float:
            rc = sqlite3_bind_double(stmt_, index, std::get<double>(value.data()));
            break;
        case Type::Text: {
            const QByteArray utf8 = std::get<QString>(value.data()).toUtf8();
            rc = sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case Type::DateTime: {
            const QByteArray text = dateTimeText(std::get<QDateTime>(value.data())).toLatin1();
            rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail(db_, rc);
    }

    qint64 execute(ResultSet* out) override {
        if (!stmt_)
            return 0; // blank statement
        // Every run ends with a reset (below, and on failure), which also ends its read: only a
        // statement left running elsewhere needs one here.
        if (sqlite3_stmt_busy(stmt_))
            sqlite3_reset(stmt_);
        // The names are the statement's own: a result set that held them last time keeps them, and
        // the rows are written over the storage of the rows it held.
        if (out)
            out->beginRows(columns_);
        for (bool first = true;; first = false) {
            const int rc = sqlite3_step(stmt_);
            // A change of the schema (a column added to a "select *", one renamed) prepares the
            // statement again inside its first step: its columns are read anew.
            if (first && sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepared_) {
                readShape();
                if (out)
                    out->beginRows(columns_);
            }
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(stmt_);
                if (out)
                    out->clear();
                fail(db_, rc);
            }
            if (!out)
                continue;
            const int columns = static_cast<int>(columns_.size());
            Value* row = out->nextRow(columns).data();
            for (int c = 0; c < columns; ++c)
                readValue(row[c], c, dateColumns_[static_cast<size_t>(c)] != 0);
        }
        const qint64 changed = sqlite3_changes64(db_);
        sqlite3_reset(stmt_);
        if (out) {
            out->endRows();
            settleColumnTypes(*out);
        }
        return changed;
    }

  private:
    // The statement's columns: their names and which are declared as date-times. Read when prepared
    // and again only when SQLite prepared the statement anew.
    void readShape() {
        reprepared_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
        const int columns = sqlite3_column_count(stmt_);
        columns_.assign(static_cast<size_t>(columns), Column{});
        dateColumns_.assign(static_cast<size_t>(columns), 0);
        for (int c = 0; c < columns; ++c) {
            columns_[static_cast<size_t>(c)].name = QString::fromUtf8(sqlite3_column_name(stmt_, c));
            dateColumns_[static_cast<size_t>(c)] =
                declaredAsDateTime(sqlite3_column_decltype(stmt_, c)) ? 1 : 0;
        }
    }

    // Writes the value of column `c` of the current row over `out` (the value the row held in the
    // run before: a number is stored over it, text reuses its storage).
    void readValue(Value& out, int c, bool dateColumn) {
        // The column's value is looked up once for its type and a number; a number is read from it
        // without a conversion or an allocation (the connection is used by one thread at a time).
        // Text is read through the statement, which may convert and allocate under its lock.
        sqlite3_value* value = sqlite3_column_value(stmt_, c);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            out.setInteger(static_cast<qint64>(sqlite3_value_int64(value)));
            return;
        case SQLITE_FLOAT:
            out.setFloat(sqlite3_value_double(value));
            return;
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(stmt_, c);
            // The value is UTF-8 text now: its length is read without another conversion.
            const int len = sqlite3_value_bytes(value);
            // Date-times are text in SQLite: columns declared DATE/TIMESTAMP hold them, and so does the
            // full "YYYY-MM-DD HH:MM:SS[.fff]" shape of computed columns (the server clock, unions).
            // A shorter date-like text in a text column stays text.
            if ((dateColumn || len >= 19) && looksLikeDateTime(text, len))
                out = Value(parseDateTime(text, len));
            else
                out.setUtf8(reinterpret_cast<const char*>(text), len);
            return;
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(stmt_, c);
            out.setUtf8(static_cast<const char*>(blob), sqlite3_column_bytes(stmt_, c));
            return;
        }
        default:
            out.setNull();
            return;
        }
    }

    static void settleColumnTypes(ResultSet& rs) {
        auto& cols = rs.mutableColumns();
        const auto& rows = rs.mutableRows();
        for (size_t c = 0; c < cols.size(); ++c) {
            Type type = Type::Null;
            for (const auto& row : rows)
                if (!row[c].isNull()) {
                    type = row[c].type();
                    break;
                }
            cols[c].type = type;
        }
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<Column> columns_;
    std::vector<unsigned char> dateColumns_; // per column: declared as a date-time (bytes, not bits)
    int parameters_ = 0;
    int reprepared_ = 0; // times SQLite had prepared the statement anew when its shape was read
};

void run(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(text, QString::number(rc));
    }
}

} // namespace

SqliteConnection::SqliteConnection(sqlite3* db, bool owns)
    : Connection(makeDialect(Backend::SQLite), owns), db_(db) {}

SqliteConnection::~SqliteConnection() {
    if (ownsHandle())
        sqlite3_close_v2(db_);
}

std::unique_ptr<Connection> SqliteConnection::adopt(sqlite3* handle) {
    if (!handle)
        throw Error(QStringLiteral("Conexão SQLite inválida."));
    return std::unique_ptr<Connection>(new SqliteConnection(handle, false));
}

void SqliteConnection::loadExtension(sqlite3* db, const QString& path) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_load_extension(db, QFile::encodeName(path).constData(), nullptr, &message);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(text, QString::number(rc));
    }
}

void SqliteConnection::attachSchemaFiles(sqlite3* db) {
    SqliteConnection borrowed(db, false);
    Query listed(borrowed, QStringLiteral("SELECT count(*) AS n FROM main.sqlite_master "
                                          "WHERE type = 'table' AND name = 'schema_file'"));
    listed.open();
    if (listed.first(u"n").toInt() == 0)
        return;
    Query files(borrowed,
                QStringLiteral("SELECT schema_name, file_name FROM main.schema_file ORDER BY schema_name"));
    files.open();
    Query attached(borrowed, QStringLiteral("SELECT name FROM pragma_database_list"));
    attached.open();
    QStringList present;
    for (int r = 0; r < attached.rowCount(); ++r)
        present << attached.result().at(r, 0).toString().toLower();

    const QFileInfo mainFile(QString::fromUtf8(sqlite3_db_filename(db, "main")));
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (int r = 0; r < files.rowCount(); ++r) {
        const QString schema = files.result().at(r, 0).toString();
        if (!validName.match(schema).hasMatch())
            throw Error(QStringLiteral("Nome de esquema inválido no arquivo da planta: %1").arg(schema));
        if (present.contains(schema.toLower()))
            continue;
        const QString path = mainFile.dir().absoluteFilePath(files.result().at(r, 1).toString());
        Query attach(borrowed, QStringLiteral("ATTACH DATABASE :file AS ") + schema);
        attach.bind(u"file", path);
        attach.exec();
    }
}

QString SqliteConnection::extensionFolder() {
    const QString fromEnvironment = qEnvironmentVariable("PESAGEM_SQLITE_EXTENSION_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // An installed program or library loads the extension installed beside the library.
    const QString installed =
        install::installedLibraryFolder(reinterpret_cast<const void*>(&extensionFolder));
    if (!installed.isEmpty())
        return installed;
#ifdef PESAGEM_INSTALLED_EXTENSION_DIR
    return QStringLiteral(PESAGEM_INSTALLED_EXTENSION_DIR);
#else
    return {};
#endif
}

QString SqliteConnection::installedExtension(const QString& path) {
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("Extensão SQLite não encontrada: %1").arg(path));
    const QString folder = QFileInfo(extensionFolder()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        throw Error(QStringLiteral("Extensão SQLite fora da pasta da instalação recusada: %1").arg(path));
    return file;
}

std::unique_ptr<Connection> SqliteConnection::open(const Parameters& parameters) {
    const QString path = parameters.value(QStringLiteral("SERVER NAME"));
    if (path.isEmpty())
        throw Error(QStringLiteral("Banco de dados não informado (SERVER NAME)."));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Connection> connection(new SqliteConnection(raw, true));
    try {
        if (rc != SQLITE_OK)
            fail(raw, rc);
        sqlite3_busy_timeout(raw, 10000);
        sqlite3_extended_result_codes(raw, 1);
        run(raw, "PRAGMA foreign_keys = ON");
        // The file is read here: one that is no database (or no longer is) fails naming it.
        run(raw, "SELECT count(*) FROM main.sqlite_master");
    } catch (const Error& e) {
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(path, e.message()),
                    e.sqlState(), e.message());
    }
    const QString extension = parameters.value(QStringLiteral("EXTENSION"));
    if (!extension.isEmpty())
        loadExtension(raw, installedExtension(extension));
    attachSchemaFiles(raw);
    const QString user = parameters.value(QStringLiteral("USER NAME"));
    if (!user.isEmpty()) {
        Query login(*connection, connection->dialect().loginStatement());
        login.bind(u"user", user);
        login.bind(u"password", parameters.value(QStringLiteral("PASSWORD")));
        login.exec();
        static_cast<SqliteConnection&>(*connection).loggedIn_ = true;
    }
    return connection;
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::executeScript(const QString& script) {
    run(db_, script.toUtf8().constData());
}

std::unique_ptr<Statement> SqliteConnection::prepare(const QString& positionalSql) {
    return std::make_unique<SqliteStatement>(db_, positionalSql);
}

} // namespace db
