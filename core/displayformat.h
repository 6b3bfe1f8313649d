#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

// The library's own formats. Screens and grids show dates as "dd/mm/yyyy" and numbers with "."
// decimals and "," thousands through these functions, whatever the host process's locale (its
// QLocale default, its C-level locale) is; the library never changes either.
namespace ui {

// Picture of the library's short date (QDate::toString / QDateEdit::setDisplayFormat).
inline constexpr char kShortDatePicture[] = "dd/MM/yyyy";
// Weights: three decimals, without and with thousands grouping.
inline constexpr char kWeightPicture[] = "###0.000";
inline constexpr char kGroupedWeightPicture[] = "#,##0.000";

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
QString formatDate(const QDate& value);

// The locale of the library's editors (date and number edits): digits, "." decimals and ","
// thousands whatever the host's default locale is. Given to each editor widget, never made the
// process's default.
QLocale libraryLocale();

} // namespace ui
