#pragma once

#include <QString>

namespace erp {

// Breaks `text` into lines of at most `width` characters at blanks (a longer word stays whole on
// its own line); line breaks already in the text are kept. Used for the default operator message.
QString breakLines(const QString& text, int width);

} // namespace erp
