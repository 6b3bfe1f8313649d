#include "db/query.h"

#include "db/error.h"
#include "db/sql_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace db {
namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether `a` and `b` give the statement the same value: the same type and the same number (bit for
// bit: -0.0 is not 0.0) or text. A date-time always counts as new.
bool sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Type::Null:
        return true;
    case Type::Integer:
        return std::get<qint64>(a.data()) == std::get<qint64>(b.data());
    case Type::Float:
        return std::bit_cast<quint64>(std::get<double>(a.data())) ==
               std::bit_cast<quint64>(std::get<double>(b.data()));
    case Type::Text:
        return std::get<QString>(a.data()) == std::get<QString>(b.data());
    case Type::DateTime:
        return false;
    }
    return false;
}

} // namespace

ParsedSql parseNamedParameters(QStringView sql, const Dialect& dialect) {
    ParsedSql parsed;
    parsed.positional = rewriteSqlCode(sql, [&](QStringView run, QString& out) {
        const qsizetype n = run.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = run[i];
            if (c == QLatin1Char(':') && i + 1 < n && run[i + 1] == QLatin1Char(':')) {
                out += run.mid(i, 2); // a cast
                i += 2;
            } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(run[i + 1]) &&
                       (i == 0 || !isNameChar(run[i - 1]))) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(run[j]))
                    ++j;
                const QString name = run.mid(i + 1, j - i - 1).toString();
                qsizetype index = -1;
                for (qsizetype k = 0; k < parsed.names.size(); ++k)
                    if (parsed.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                        index = k;
                        break;
                    }
                if (index < 0) {
                    parsed.names.append(name);
                    index = parsed.names.size() - 1;
                }
                out += dialect.placeholder(static_cast<int>(index + 1));
                i = j;
            } else {
                out += c;
                ++i;
            }
        }
    });
    return parsed;
}

Query::Query(Connection& connection, const QString& sql) : connection_(&connection) {
    if (!sql.isEmpty())
        setSql(sql);
}

Query::~Query() = default;

void Query::setSql(const QString& sql) {
    if (sql == sql_ && statement_)
        return;
    close();
    statement_.reset();
    sql_ = sql;
    blank_ = sql_.trimmed().isEmpty();
    ParsedSql parsed = parseNamedParameters(connection_->dialect().expand(sql_), connection_->dialect());
    positional_ = std::move(parsed.positional);
    generation_ = connection_->generation();
    // Values bound before keep going to the parameters of the same name (a re-sorted text keeps its
    // filters' values).
    const QStringList oldNames = std::exchange(names_, std::move(parsed.names));
    std::vector<Value> oldValues =
        std::exchange(values_, std::vector<Value>(static_cast<size_t>(names_.size())));
    for (qsizetype k = 0; k < names_.size(); ++k)
        for (qsizetype o = 0; o < oldNames.size(); ++o)
            if (oldNames[o].compare(names_[k], Qt::CaseInsensitive) == 0)
                values_[static_cast<size_t>(k)] = std::move(oldValues[static_cast<size_t>(o)]);
    unsent_.assign(values_.size(), 1);
}

bool Query::hasParameter(QStringView name) const {
    for (const QString& n : names_)
        if (QStringView(n).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qsizetype Query::parameterIndex(QStringView name) const {
    // Names are nearly always bound as written, and in the order of the text: the exact match first,
    // starting after the parameter bound last, the case-blind one after.
    const QStringList& names = names_; // read only: no detach check per name
    const qsizetype n = names.size();
    const qsizetype size = name.size();
    const QChar* const wanted = name.data();
    const auto same = [&](const QString& known) {
        if (known.size() != size)
            return false;
        // Four characters at a time, then the rest.
        const QChar* const have = known.constData();
        qsizetype i = 0;
        for (; size - i >= 4; i += 4) {
            quint64 a, b;
            std::memcpy(&a, have + i, sizeof a);
            std::memcpy(&b, wanted + i, sizeof b);
            if (a != b)
                return false;
        }
        for (; i < size; ++i)
            if (have[i] != wanted[i])
                return false;
        return true;
    };
    for (qsizetype i = 0, k = nextBind_ < n ? nextBind_ : 0; i < n; ++i, k = k + 1 < n ? k + 1 : 0)
        if (same(names[k]))
            return k;
    for (qsizetype k = 0; k < n; ++k)
        if (QStringView(names[k]).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

Query& Query::bind(QStringView name, const Value& value) {
    if (!name.isEmpty() && name.front() == QLatin1Char(':'))
        name = name.mid(1);
    const qsizetype k = parameterIndex(name);
    if (k < 0)
        throw Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    nextBind_ = k + 1;
    Value& held = values_[static_cast<size_t>(k)];
    if (!sameValue(held, value)) {
        held = value;
        unsent_[static_cast<size_t>(k)] = 1;
    }
    return *this;
}

void Query::clearBindings() {
    for (size_t k = 0; k < values_.size(); ++k)
        if (!values_[k].isNull()) {
            values_[k] = Value();
            unsent_[k] = 1;
        }
}

void Query::prepare() {
    if (blank_)
        throw Error(QStringLiteral("Texto SQL vazio."));
    if (generation_ != connection_->generation()) {
        // Re-attached (perhaps to the other backend): the text is parsed again for its dialect and
        // the statement, which belonged to the previous connection, prepared again.
        statement_.reset();
        positional_ =
            parseNamedParameters(connection_->dialect().expand(sql_), connection_->dialect()).positional;
        generation_ = connection_->generation();
    }
    if (!statement_) {
        statement_ = connection_->prepare(positional_);
        // A database object that logs in by itself does so while preparing: the statement belongs
        // to the connection of that moment, whose dialect the text was parsed for.
        generation_ = connection_->generation();
        unsent_.assign(values_.size(), 1);
    }
    // The statement keeps what it was given in the runs before: only changed values are given again.
    for (size_t k = 0; k < values_.size(); ++k)
        if (unsent_[k]) {
            statement_->bind(static_cast<int>(k + 1), values_[k]);
            unsent_[k] = 0;
        }
}

bool Query::aheadStillHolds() const {
    return aheadRead_ && statement_ && generation_ == connection_->generation() &&
           std::none_of(unsent_.begin(), unsent_.end(), [](unsigned char changed) { return changed != 0; });
}

void Query::open() {
    // The statement writes its rows over those of the run before (their storage is kept); a run that
    // fails leaves no rows.
    open_ = false;
    if (aheadStillHolds()) {
        aheadRead_ = false;
        std::swap(result_, ahead_);
        open_ = true;
        return;
    }
    aheadRead_ = false;
    try {
        prepare();
        statement_->execute(&result_);
    } catch (...) {
        result_.clear();
        throw;
    }
    open_ = true;
}

qint64 Query::exec() {
    close();
    prepare();
    return statement_->execute(nullptr);
}

void Query::close() {
    result_.clear();
    open_ = false;
    aheadRead_ = false;
}

ReadAhead::ReadAhead(std::initializer_list<Query*> queries) {
    std::vector<Statement*> statements;
    std::vector<ResultSet*> results;
    for (Query* q : queries) {
        if (!q || (!queries_.empty() && q->connection_ != queries_.front()->connection_))
            continue;
        q->aheadRead_ = false;
        try {
            q->prepare();
        } catch (const std::exception&) {
            continue; // its open() reports it
        }
        queries_.push_back(q);
        statements.push_back(q->statement_.get());
        results.push_back(&q->ahead_);
    }
    if (queries_.size() < 2)
        return;
    std::vector<bool> ran;
    try {
        ran = queries_.front()->connection_->runTogether(statements, results);
    } catch (const std::exception&) {
        return; // each open() runs its query and reports what fails
    }
    for (size_t i = 0; i < queries_.size() && i < ran.size(); ++i)
        queries_[i]->aheadRead_ = ran[i];
}

ReadAhead::~ReadAhead() {
    for (Query* q : queries_) {
        q->aheadRead_ = false;
        q->ahead_.clear();
    }
}

const Value& Query::first(QStringView column) const {
    if (result_.isEmpty())
        throw Error(QStringLiteral("A consulta não retornou registros."));
    return result_.at(0, column);
}

} // namespace db
