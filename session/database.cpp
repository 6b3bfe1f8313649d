#include "database.h"

#include "error.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// A statement of the database object's connection: binding, running and releasing it hold the
// object's lock, so statements of two threads never use the session at the same moment.
class SerialisedStatement final : public db::Statement {
  public:
    SerialisedStatement(std::unique_ptr<db::Statement> inner, std::shared_ptr<std::recursive_mutex> mutex)
        : inner_(std::move(inner)), mutex_(std::move(mutex)) {}
    ~SerialisedStatement() override {
        Guard guard(*mutex_);
        inner_.reset();
    }
    SerialisedStatement(const SerialisedStatement&) = delete;
    SerialisedStatement& operator=(const SerialisedStatement&) = delete;

    void bind(int index, const db::Value& value) override {
        Guard guard(*mutex_);
        inner_->bind(index, value);
    }
    qint64 execute(db::ResultSet* out) override {
        Guard guard(*mutex_);
        return inner_->execute(out);
    }

  private:
    std::unique_ptr<db::Statement> inner_;
    std::shared_ptr<std::recursive_mutex> mutex_;
};

} // namespace

// Forwards every request to the connection the database object has at that moment, under the
// object's lock.
class Database::Link final : public db::Connection {
  public:
    explicit Link(Database& owner) : Connection(db::makeDialect(db::Backend::SQLite), false), owner_(owner) {
        dialects_[0] = db::makeDialect(db::Backend::SQLite);
        dialects_[1] = db::makeDialect(db::Backend::PostgreSQL);
    }
    const db::Dialect& dialect() const override {
        return *dialects_[owner_.backend_ == db::Backend::PostgreSQL ? 1 : 0];
    }
    // Read without the lock: a query being made reads it, and must not wait for a block of another
    // thread to end before it runs.
    quint64 generation() const override { return owner_.generation_.load(); }
    void* nativeHandle() const override {
        Guard guard(*owner_.mutex_);
        return owner_.active().nativeHandle();
    }
    bool inTransaction() const override {
        Guard guard(*owner_.mutex_);
        return owner_.active_ && owner_.active_->inTransaction();
    }
    bool authenticatedByPassword() const override {
        Guard guard(*owner_.mutex_);
        return owner_.active_ && owner_.active_->authenticatedByPassword();
    }
    void executeScript(const QString& script) override {
        Guard guard(*owner_.mutex_);
        db::Connection& active = owner_.active();
        const bool before = active.inTransaction();
        try {
            active.executeScript(script);
        } catch (...) {
            owner_.followTransaction(before);
            throw;
        }
        owner_.followTransaction(before);
    }
    std::unique_ptr<db::Statement> prepare(const QString& sql) override {
        Guard guard(*owner_.mutex_);
        return std::make_unique<SerialisedStatement>(owner_.active().prepare(sql), owner_.mutex_);
    }

  private:
    Database& owner_;
    std::unique_ptr<db::Dialect> dialects_[2];
};

Database::Database(QString databaseName)
    : name_(std::move(databaseName)), mutex_(std::make_shared<std::recursive_mutex>()),
      link_(std::make_unique<Link>(*this)) {}

Database::~Database() {
    if (holdingTransaction_) {
        holdingTransaction_ = false;
        mutex_->unlock();
    }
}

void Database::followTransaction(bool before) {
    const bool now = active_ && active_->inTransaction();
    if (!holdingTransaction_ && !before && now) {
        // A transaction begun through this object: the thread that began it keeps the session until
        // it ends, so that statements of another thread never run inside it.
        mutex_->lock();
        holdingTransaction_ = true;
    } else if (holdingTransaction_ && !now) {
        holdingTransaction_ = false;
        mutex_->unlock();
    }
}

QString Database::param(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::setParam(const QString& name, const QString& value) {
    for (QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    }
    params_.append(name + QLatin1Char('=') + value);
}

void Database::setBackend(db::Backend backend) {
    Guard guard(*mutex_);
    if (backend == backend_)
        return;
    close();
    backend_ = backend;
    ++generation_; // another dialect: queries parse their text again
}

void Database::replace(std::unique_ptr<db::Connection> next, bool adopted) {
    Guard guard(*mutex_);
    active_ = std::move(next);
    if (holdingTransaction_) { // the connection whose transaction it was is gone
        holdingTransaction_ = false;
        mutex_->unlock();
    }
    adopted_ = adopted && active_;
    ++generation_;
}

void Database::setHandle(db::Backend backend, void* nativeHandle) {
    Guard guard(*mutex_);
    close();
    if (backend != backend_) {
        // Another dialect even when the handle turns out unusable: queries parse their text again.
        backend_ = backend;
        ++generation_;
    }
    if (!nativeHandle)
        throw db::Error(QStringLiteral("Handle de banco de dados inválido."));
    replace(db::Connection::adopt(backend, nativeHandle), true);
}

void Database::clearHandle() {
    Guard guard(*mutex_);
    if (adopted_)
        replace(nullptr, false);
}

void Database::close() {
    Guard guard(*mutex_);
    if (active_)
        replace(nullptr, false);
}

db::Parameters Database::connectParameters() const {
    db::Parameters p;
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            p.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
    }
    // The ERP extension of an SQLite plant: the host's parameter when it gave one, else the setting.
    if (backend_ == db::Backend::SQLite && !sqliteExtension_.isEmpty() &&
        !p.contains(QStringLiteral("EXTENSION")))
        p.insert(QStringLiteral("EXTENSION"), sqliteExtension_);
    return p;
}

db::Connection& Database::connection() {
    return *link_;
}

db::Connection& Database::active() {
    if (active_)
        return *active_;
    if (connecting_)
        throw db::Error(QStringLiteral("Conexão em andamento."));
    connecting_ = true;
    try {
        replace(db::Connection::open(backend_, connectParameters()), false);
        if (afterConnect)
            afterConnect(*this);
    } catch (...) {
        connecting_ = false;
        replace(nullptr, false);
        throw;
    }
    connecting_ = false;
    return *active_;
}
