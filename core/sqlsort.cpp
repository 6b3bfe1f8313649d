/*
 * Re-sorts a query by rewriting the tail of its SQL text, then opening it again. The marker line
 * written by one sort is where the next one cuts, so repeated sorts replace the ordering instead
 * of stacking it.
 */
#include "core/sqlsort.h"

#include "db/query.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>

namespace ui {
namespace {

// Wait cursor for the lifetime of the object.
class WaitCursor {
  public:
    // Override cursors need a QGuiApplication; with a core application or none, the cast gives
    // null and both ends do nothing.
    WaitCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool active_;
};

} // namespace

QString sortedSql(const QString& sql, const QString& fieldName) {
    QString text = sql;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text ending in a line break has no extra empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString orderMarker = QString::fromLatin1(kOrderByMarker);
    qsizetype markerLine = -1;
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        if (lines[i].contains(orderMarker)) {
            markerLine = i;
            break;
        }
    }
    if (markerLine > 0)
        lines.resize(markerLine);
    else
        lines << QString::fromLatin1(kWhereMarker);

    QString quoted = fieldName;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    lines << orderMarker << QStringLiteral("ORDER BY \"%1\"").arg(quoted);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void reopenSorted(db::Query& query, const QString& fieldName) {
    WaitCursor cursor;
    query.close();
    query.setSql(sortedSql(query.sql(), fieldName));
    query.open();
}

} // namespace ui
