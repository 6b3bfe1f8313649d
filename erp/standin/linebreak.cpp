/*
 * Greedy word wrap, paragraph by paragraph: words gather in a line until the next one, with its
 * blank, would pass the width.
 */
#include "erp/standin/linebreak.h"

#include <QStringList>

namespace erp {

QString breakLines(const QString& text, int width) {
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (const QString& word : words) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line = word;
            } else if (line.isEmpty()) {
                line = word;
            } else {
                line += QLatin1Char(' ') + word;
            }
        }
        // An empty paragraph also adds its one empty line, so blank lines in the text survive.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace erp
