#pragma once

#include <QString>

namespace ui {

// `text` without the blanks and control characters (every character up to U+0020) at its start
// and end; characters inside are kept.
QString trimMessage(const QString& text);

// `text` as a label shows it: carriage returns (alone or followed by a line feed) become line breaks.
QString displayText(const QString& text);

} // namespace ui
