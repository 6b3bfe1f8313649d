/*
 * Runs validate() over a table of typed texts and cursor positions, checking the converted text,
 * the new cursor and that the state is Acceptable.
 */
#include "password/charcasevalidator.h"

#include <gtest/gtest.h>

namespace {

using ui::CharCaseValidator;

TEST(CharCaseValidatorTest, ConvertsWhatIsTypedAndKeepsTheCursor) {
    struct Case {
        CharCaseValidator::Case charCase;
        QString typed;
        int cursor;
        QString expected;
        int expectedCursor;
    };
    // In the last row the cursor stands at 6 of 6, so 0 from the end; "STRASSE" has 7 characters,
    // which puts it at 7 - 0 = 7.
    const Case cases[] = {
        {CharCaseValidator::Case::Upper, QStringLiteral("supervisor"), 10, QStringLiteral("SUPERVISOR"), 10},
        {CharCaseValidator::Case::Upper, QStringLiteral("joão"), 2, QStringLiteral("JOÃO"), 2},
        {CharCaseValidator::Case::Lower, QStringLiteral("SeNhA"), 3, QStringLiteral("senha"), 3},
        {CharCaseValidator::Case::Lower, QStringLiteral("ÇÃO1"), 4, QStringLiteral("ção1"), 4},
        {CharCaseValidator::Case::Upper, QStringLiteral("straße"), 6, QStringLiteral("STRASSE"), 7},
    };
    for (const Case& c : cases) {
        CharCaseValidator validator(c.charCase);
        // Fixes the locale used for the conversion, so the result does not depend on the machine's
        // default.
        validator.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QString input = c.typed;
        int cursor = c.cursor;
        EXPECT_EQ(validator.validate(input, cursor), QValidator::Acceptable);
        EXPECT_EQ(input, c.expected) << qPrintable(c.typed);
        EXPECT_EQ(cursor, c.expectedCursor) << qPrintable(c.typed);
    }
}

} // namespace
