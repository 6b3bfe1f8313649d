#include "dialect.h"

#include "error.h"

#include <QStringList>

namespace db {
namespace {

QStringList routineParts(QStringView qualified) {
    QStringList parts = qualified.trimmed().toString().toLower().split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        throw Error(QStringLiteral("Nome de rotina inválido: %1").arg(qualified));
    return parts;
}

QString limitedSelect(QStringView sql, QStringView countParameter) {
    return QStringLiteral("SELECT * FROM (\n%1\n) limited_rows LIMIT %2").arg(sql, countParameter);
}

class PostgresDialect final : public Dialect {
public:
    Backend backend() const override { return Backend::PostgreSQL; }
    QString routineName(QStringView qualified) const override {
        const QStringList p = routineParts(qualified);
        if (p.size() == 2)
            return p[0] + QLatin1Char('.') + p[1];
        return p[0] + QLatin1Char('.') + p[1] + QStringLiteral("__") + p[2];
    }
    QString procedureCall(QStringView qualified, QStringView arguments) const override {
        return QStringLiteral("SELECT %1(%2)").arg(routineName(qualified), arguments);
    }
    QString nextSequenceValue() const override {
        return QStringLiteral("SELECT nextval(:sequence) AS SEQUENCIAL");
    }
    QString serverDateTime() const override { return QStringLiteral("localtimestamp(0)"); }
    QString sessionUser() const override { return QStringLiteral("upper(session_user)"); }
    QString fromNoTable() const override { return {}; }
    // Roles are granted to the log-in role and inherited: nothing to activate.
    QString roleActivation(QStringView, QStringView) const override { return {}; }
    QString limitRows(QStringView sql, QStringView n) const override { return limitedSelect(sql, n); }
    QString loginStatement() const override { return {}; }
};

class SqliteDialect final : public Dialect {
public:
    Backend backend() const override { return Backend::SQLite; }
    QString routineName(QStringView qualified) const override {
        return routineParts(qualified).join(QStringLiteral("__"));
    }
    QString procedureCall(QStringView qualified, QStringView arguments) const override {
        return QStringLiteral("SELECT %1(%2)").arg(routineName(qualified), arguments);
    }
    QString nextSequenceValue() const override {
        return QStringLiteral("SELECT zelta__nextval(:sequence) AS SEQUENCIAL");
    }
    // The embedded plant has no server: its clock is the ERP extension's.
    QString serverDateTime() const override { return QStringLiteral("zelta__sysdate()"); }
    QString sessionUser() const override { return QStringLiteral("zelta__user()"); }
    QString fromNoTable() const override { return {}; }
    QString roleActivation(QStringView, QStringView) const override { return {}; }
    QString limitRows(QStringView sql, QStringView n) const override { return limitedSelect(sql, n); }
    QString loginStatement() const override {
        return QStringLiteral("SELECT zelta__pkg_sessao__login(:user, :password)");
    }
};

} // namespace

QString Dialect::expand(QStringView sql) const {
    if (!sql.contains(QLatin1Char('{')))
        return sql.toString();
    QString out;
    out.reserve(sql.size() + 32);
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('{')) {
            const qsizetype end = sql.indexOf(QLatin1Char('}'), i);
            if (end < 0)
                throw Error(QStringLiteral("Macro SQL sem fechamento."));
            const QStringView macro = sql.mid(i + 1, end - i - 1).trimmed();
            if (macro.compare(u"user", Qt::CaseInsensitive) == 0)
                out += sessionUser();
            else if (macro.compare(u"sysdate", Qt::CaseInsensitive) == 0)
                out += serverDateTime();
            else if (macro.compare(u"dual", Qt::CaseInsensitive) == 0)
                out += fromNoTable();
            else if (macro.startsWith(u"fn:", Qt::CaseInsensitive))
                out += routineName(macro.mid(3));
            else
                throw Error(QStringLiteral("Macro SQL desconhecida: %1").arg(macro));
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::unique_ptr<Dialect> makeDialect(Backend backend) {
    if (backend == Backend::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

} // namespace db
