/*
 * Prepares message texts for display by trimming their ends and unifying their line breaks.
 */
#include "messages/messagetext.h"

namespace ui {
namespace {

bool isBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

} // namespace

QString trimMessage(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    // Stops at `begin`, so a text of blanks only yields an empty string.
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString displayText(const QString& text) {
    QString result = text;
    // Pairs go first: otherwise "a\r\nb" would end up with two line breaks instead of one.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace ui
