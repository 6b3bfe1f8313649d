#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace ui {

// Separators used when numbers are shown. The weighing station works with '.' and ','.
struct NumberSeparators {
    QChar decimal = QLatin1Char('.');
    QChar thousands = QLatin1Char(',');
};

// Formats `value` by a picture of the classic FormatFloat kind:
//   '0' digit always shown, '#' digit shown when significant, '.' position of the decimal separator,
//   ',' anywhere in the integer part: thousands grouping; text in single or double quotes, and any
//   other character before the first or after the last digit placeholder, is copied as is;
//   up to three sections "positive;negative;zero" (the negative section is given the absolute value).
// Rounds half away from zero. An empty picture gives the shortest general form.
QString formatFloat(double value, QStringView picture, NumberSeparators separators = {});

// Date as "dd/MM/yyyy" (the library's short date); empty for an invalid date.
QString formatDate(const QDateTime& value);

} // namespace ui
