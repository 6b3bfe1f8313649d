#include "session/database.h"

#include "db/error.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

} // namespace

// A statement of the database object's connection: binding, running and releasing it hold the
// object's lock, so statements of two threads never use the session at the same moment. After each
// run the object follows the transaction: a statement after which the engine has none open any more
// (a lost session, SQLite's own rollback) gives back the lock of the transaction that ended.
class Database::SerialisedStatement final : public db::Statement {
  public:
    SerialisedStatement(std::unique_ptr<db::Statement> inner, std::shared_ptr<Shared> shared)
        : inner_(std::move(inner)), shared_(std::move(shared)) {}
    ~SerialisedStatement() override {
        Guard guard(shared_->mutex);
        inner_.reset();
    }
    SerialisedStatement(const SerialisedStatement&) = delete;
    SerialisedStatement& operator=(const SerialisedStatement&) = delete;

    void bind(int index, const db::Value& value) override {
        Guard guard(shared_->mutex);
        inner_->bind(index, value);
    }
    qint64 execute(db::ResultSet* out) override {
        Guard guard(shared_->mutex);
        Database* owner = shared_->owner;
        const bool before = owner && owner->transactionOpen();
        qint64 changed = 0;
        try {
            changed = inner_->execute(out);
        } catch (...) {
            if (owner)
                owner->followTransaction(before);
            throw;
        }
        if (owner)
            owner->followTransaction(before);
        return changed;
    }

    db::Statement* inner() const { return inner_.get(); }

  private:
    std::unique_ptr<db::Statement> inner_;
    std::shared_ptr<Shared> shared_;
};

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
        Guard guard(owner_.shared_->mutex);
        return owner_.active().nativeHandle();
    }
    // Also gives back the lock of a transaction of this thread that the engine no longer has open.
    bool inTransaction() const override {
        Guard guard(owner_.shared_->mutex);
        owner_.followTransaction(true);
        return owner_.transactionOpen();
    }
    bool authenticatedByPassword() const override {
        Guard guard(owner_.shared_->mutex);
        return owner_.active_ && owner_.active_->authenticatedByPassword();
    }
    void executeScript(const QString& script) override {
        Guard guard(owner_.shared_->mutex);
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
        Guard guard(owner_.shared_->mutex);
        return std::make_unique<SerialisedStatement>(owner_.active().prepare(sql), owner_.shared_);
    }
    // The whole run under the object's lock: another thread's statement never lands in the middle.
    std::vector<bool> runTogether(std::span<db::Statement* const> statements,
                                  std::span<db::ResultSet* const> results) override {
        Guard guard(owner_.shared_->mutex);
        std::vector<db::Statement*> inner(statements.size(), nullptr);
        for (size_t i = 0; i < statements.size(); ++i)
            if (auto* s = dynamic_cast<SerialisedStatement*>(statements[i]))
                inner[i] = s->inner();
        const bool before = owner_.transactionOpen();
        std::vector<bool> ran = owner_.active().runTogether(inner, results);
        owner_.followTransaction(before);
        return ran;
    }

  private:
    Database& owner_;
    std::unique_ptr<db::Dialect> dialects_[2];
};

Database::Database(QString databaseName)
    : name_(std::move(databaseName)), shared_(std::make_shared<Shared>()),
      link_(std::make_unique<Link>(*this)) {
    shared_->owner = this;
}

Database::~Database() {
    Guard guard(shared_->mutex);
    shared_->owner = nullptr;
    if (holdingTransaction_) {
        holdingTransaction_ = false;
        shared_->mutex.unlock();
    }
}

bool Database::transactionOpen() const {
    return active_ && active_->inTransaction();
}

void Database::followTransaction(bool before) {
    const bool now = transactionOpen();
    if (!holdingTransaction_ && !before && now) {
        // A transaction begun through this object: the thread that began it keeps the session until
        // it ends, so that statements of another thread never run inside it.
        shared_->mutex.lock();
        holdingTransaction_ = true;
    } else if (holdingTransaction_ && !now) {
        // Ended by a commit or rollback, or by the engine itself (a lost session, SQLite's own
        // rollback): only the thread holding the lock gets here, since the lock is held meanwhile.
        holdingTransaction_ = false;
        shared_->mutex.unlock();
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
    Guard guard(shared_->mutex);
    if (backend == backend_)
        return;
    close();
    backend_ = backend;
    ++generation_; // another dialect: queries parse their text again
}

void Database::replace(std::unique_ptr<db::Connection> next, bool adopted) {
    Guard guard(shared_->mutex);
    active_ = std::move(next);
    // A session lost and replaced in place (PostgreSQL) is a new log-in on the same connection: it is
    // set up as a log-in of its own is, before the statement that needed it runs.
    if (active_)
        active_->setAfterReset([this] {
            if (afterConnect)
                afterConnect(*this);
        });
    if (holdingTransaction_) { // the connection whose transaction it was is gone
        holdingTransaction_ = false;
        shared_->mutex.unlock();
    }
    adopted_ = adopted && active_;
    ++generation_;
}

void Database::setHandle(db::Backend backend, void* nativeHandle) {
    Guard guard(shared_->mutex);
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
    Guard guard(shared_->mutex);
    if (adopted_)
        replace(nullptr, false);
}

void Database::close() {
    Guard guard(shared_->mutex);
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
