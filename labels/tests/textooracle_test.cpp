// The ERP database's text functions of register layouts: every backend gives the ERP's strings.
#include "labels/tests/layoutfixture.h"

#include "db/dialect.h"
#include "db/error.h"
#include "db/query.h"

namespace {

using layouttest::LayoutFixture;

// Selects which dialect function expressao() calls for a case.
enum class Funcao { Rpad, Trim, Numero, Data };

// One call and the text it must give. The argument and format are SQL source, so text literals
// carry their own quotes.
struct Caso {
    Funcao funcao;
    const char* argumento;           // an SQL expression: a literal, or NULL
    const char* formato;             // width (RPAD) or format literal
    std::optional<QString> esperado; // nothing: null
};

// An SQL literal with its inner quotes doubled. Once read, the value names two characters: the
// comma for D, the decimal place, and the point for G, the group.
constexpr char kNls[] = "'NLS_NUMERIC_CHARACTERS='',.'''";

// Without FM a number takes one extra place for the sign: 9G999D99 has 8 characters and gives 9, "
// 1.234,50". Rounding is decimal, so 2.675 gives 2,68, and -0.004 becomes zero and loses its sign.
// A number that does not fit turns into # signs over the full width: 99.995 rounds to 100.00, too
// long for 99D99, and gives six.
const Caso kCasos[] = {
    // RPAD: blanks added, text cut, an empty text is null
    {Funcao::Rpad, "'AB'", "5", QStringLiteral("AB   ")},
    {Funcao::Rpad, "'ABCDEF'", "3", QStringLiteral("ABC")},
    {Funcao::Rpad, "'Olá'", "4", QStringLiteral("Olá ")},
    {Funcao::Rpad, "''", "3", std::nullopt},
    {Funcao::Rpad, "NULL", "3", std::nullopt},
    {Funcao::Rpad, "'A'", "0", std::nullopt},
    // TRIM: blanks only, nothing left is null
    {Funcao::Trim, "'  A B  '", nullptr, QStringLiteral("A B")},
    {Funcao::Trim, "'   '", nullptr, std::nullopt},
    {Funcao::Trim, "NULL", nullptr, std::nullopt},
    // TO_CHAR(number, format, NLS)
    {Funcao::Numero, "1234.5", "'9G999D99'", QStringLiteral(" 1.234,50")},
    {Funcao::Numero, "1234.5", "'9,999.99'", QStringLiteral(" 1,234.50")},
    {Funcao::Numero, "12", "'9G999'", QStringLiteral("    12")},
    {Funcao::Numero, "-12", "'9999'", QStringLiteral("  -12")},
    {Funcao::Numero, "0.5", "'9D99'", QStringLiteral("  ,50")},
    {Funcao::Numero, "-0.5", "'9D99'", QStringLiteral(" -,50")},
    {Funcao::Numero, "0", "'999'", QStringLiteral("   0")},
    {Funcao::Numero, "0", "'9D99'", QStringLiteral("  ,00")},
    {Funcao::Numero, "5", "'9099'", QStringLiteral("  005")},
    {Funcao::Numero, "7", "'000'", QStringLiteral(" 007")},
    {Funcao::Numero, "2.675", "'9D99'", QStringLiteral(" 2,68")},
    {Funcao::Numero, "-0.004", "'9D99'", QStringLiteral("  ,00")},
    {Funcao::Numero, "12345", "'999'", QStringLiteral("####")},
    {Funcao::Numero, "99.995", "'99D99'", QStringLiteral("######")},
    {Funcao::Numero, "1.5", "'FM9D99'", QStringLiteral("1,5")},
    {Funcao::Numero, "1", "'FM9D99'", QStringLiteral("1,")},
    {Funcao::Numero, "1", "'FM9D00'", QStringLiteral("1,00")},
    {Funcao::Numero, "0.5", "'FM990D00'", QStringLiteral("0,50")},
    {Funcao::Numero, "-1234.5", "'FM9G999D0'", QStringLiteral("-1.234,5")},
    {Funcao::Numero, "1234567.891", "'fm999g999g990d000'", QStringLiteral("1.234.567,891")},
    {Funcao::Numero, "113", "'0000'", QStringLiteral(" 0113")},
    {Funcao::Numero, "NULL", "'9999'", std::nullopt},
    {Funcao::Numero, "12", "''", std::nullopt},
    // TO_CHAR(date-time, format)
    {Funcao::Data, "'2026-03-05 14:07:09'", "'DD/MM/YYYY HH24:MI:SS'", QStringLiteral("05/03/2026 14:07:09")},
    {Funcao::Data, "'2026-03-05 14:07:09'", "'dd.mm.yy'", QStringLiteral("05.03.26")},
    {Funcao::Data, "'2026-03-05 14:07:09'", "'HH:MI'", QStringLiteral("02:07")},
    {Funcao::Data, "'2026-03-05 00:30:00'", "'HH12'", QStringLiteral("12")},
    {Funcao::Data, "'2026-03-05 14:07:09'", "'YYYYMMDD'", QStringLiteral("20260305")},
    {Funcao::Data, "'2026-03-05 14:07:09'", "'DD \"de\" MM'", QStringLiteral("05 de 03")},
    {Funcao::Data, "NULL", "'DD/MM/YYYY'", std::nullopt},
};

// Turns a case into the SQL of the backend under test and lets the database evaluate it.
class TextoOracle : public LayoutFixture {
  protected:
    // Builds SQL text only; nothing runs until avaliar() receives it.
    QString expressao(const Caso& c) {
        const db::Dialect& d = database().connection().dialect();
        const QString arg = QString::fromUtf8(c.argumento);
        // TRIM cases have no format and hold a null pointer, replaced here by an empty text that
        // the Trim branch does not use.
        const QString fmt = QString::fromUtf8(c.formato ? c.formato : "");
        switch (c.funcao) {
        case Funcao::Rpad:
            return d.rpad(arg, fmt);
        case Funcao::Trim:
            return d.trim(arg);
        case Funcao::Numero:
            return d.numberToChar(arg, fmt, QString::fromLatin1(kNls));
        case Funcao::Data:
            return d.dateTimeToChar(arg, fmt);
        }
        // Not reached by the four values of Funcao; it gives the function a return on every path.
        return {};
    }
    // Selects the expression without a table, which yields one row with one column. A failing
    // expression raises db::Error from here.
    db::Value avaliar(const QString& expressao) {
        db::Query q(database().connection(), QStringLiteral("SELECT ") + expressao + QStringLiteral(" AS R"));
        q.open();
        return q.result().at(0, 0);
    }
};

TEST_P(TextoOracle, GivesTheErpStrings) {
    for (const Caso& c : kCasos) {
        const QString e = expressao(c);
        SCOPED_TRACE(e.toStdString());
        const db::Value v = avaliar(e);
        if (c.esperado) {
            // The type is checked too, because a result such as " 0113" must stay text and not be
            // turned into a number.
            EXPECT_EQ(v.type(), db::Type::Text);
            EXPECT_EQ(v.toString(), *c.esperado);
        } else {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        }
    }
}

// A format outside the supported set must end in an error on both backends, not in some
// approximate text.
TEST_P(TextoOracle, RefusesFormatsOutsideTheSupportedModels) {
    const db::Dialect& d = database().connection().dialect();
    const QString nls = QString::fromLatin1(kNls);
    // Built outside EXPECT_THROW: the dialect returns SQL even for a bad format, and the refusal
    // has to come when the database evaluates it. The uncommented cases are equal decimal and
    // group characters, a month name, and a quoted text that is not closed.
    const QString invalidas[] = {
        d.numberToChar(u"1", u"'9.999D99'", nls), // point and D
        d.numberToChar(u"1", u"'9D9D9'", nls),    // two decimal characters
        d.numberToChar(u"1", u"'9D9G9'", nls),    // group after the decimal character
        d.numberToChar(u"1", u"'$999'", nls),     // element outside the list
        d.numberToChar(u"1", u"'999'", u"'NLS_NUMERIC_CHARACTERS=''..'''"),
        d.dateTimeToChar(u"'2026-03-05 14:07:09'", u"'DD/MON/YYYY'"),
        d.dateTimeToChar(u"'2026-03-05 14:07:09'", u"'DD \"de MM'"),
    };
    for (const QString& e : invalidas) {
        SCOPED_TRACE(e.toStdString());
        EXPECT_THROW(avaliar(e), db::Error);
    }
}

// The same expected strings serve both backends, so a difference between them fails under the
// backend's label.
INSTANTIATE_TEST_SUITE_P(Backends, TextoOracle,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
