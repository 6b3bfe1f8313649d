#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

// The ERP database's text functions as the register layouts use them, for the embedded plant (the
// SQLite extension's zelta__ora_rpad, zelta__ora_trim, zelta__ora_to_char_number and
// zelta__ora_to_char_date). An empty text counts as null, as in the ERP's database: a function
// whose result would be empty gives null. PostgreSQL has the same functions in its routines script.
namespace erp::oracle {

class FormatoInvalido : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// RPAD(texto, largura): blanks added on the right, or the text cut, to `largura` characters (code
// points); null for a null or empty text or a width below 1.
std::optional<QString> rpad(const std::optional<QString>& texto, std::optional<qint64> largura);

// TRIM(texto): leading and trailing blanks (U+0020) removed; null when nothing is left.
std::optional<QString> trim(const std::optional<QString>& texto);

// TO_CHAR(numero, formato, nls). `numero` is the number's decimal text ("-12.5", "3", "1e-3");
// `formato` a number format model of the elements 9 0 . , D G with an optional leading FM; `nls`
// "NLS_NUMERIC_CHARACTERS='<decimal><group>'" (null or empty: '.' and ','). Mixing D or G with a
// point or comma, two decimal characters, or a group separator after the decimal character throws
// FormatoInvalido. Null number or format: null.
//   Width: one place for the sign plus one per element (FM: leading blanks removed, and trailing
//   zeros of 9 places after the decimal character). Rounding: half away from zero. A 0 element
//   writes zeros from its place to the units; with no 0 element, an integer part of zero writes
//   "0" only when the format has no digit after the decimal character. A group separator left of
//   every written digit is a blank. A minus sign goes right before the first written character.
//   An integer part longer than the format's: "#" for the whole width.
std::optional<QString> toCharNumero(const std::optional<QString>& numero,
                                    const std::optional<QString>& formato, const std::optional<QString>& nls);

// TO_CHAR(dataHora, formato): elements YYYY YY MM DD HH24 HH12 HH MI SS (any letter case), the
// separators space - / , . ; : and text in double quotation marks (copied without them). Any other
// element throws FormatoInvalido. Null date or format: null.
std::optional<QString> toCharData(const std::optional<QDateTime>& dataHora,
                                  const std::optional<QString>& formato);

// A stored date-time text ("YYYY-MM-DD HH:MM:SS", an optional fraction, "T" or blank between): the
// date-time, or nothing when the text is not one.
std::optional<QDateTime> lerDataHora(const QString& texto);

} // namespace erp::oracle
