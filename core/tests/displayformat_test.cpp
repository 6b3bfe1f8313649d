/*
 * Checks how ui::formatFloat turns a number into text by a picture of digits, separators, literals
 * and sections. A table of value, picture and expected text feeds one parameterised test, where a
 * new case is just another row. A separate test passes its own separators, which the table leaves
 * at their defaults.
 */
#include "core/displayformat.h"

#include <gtest/gtest.h>

namespace {

struct FloatCase {
    double value;
    const char* picture;
    const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, FollowsThePicture) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(ui::formatFloat(c.value, QString::fromUtf8(c.picture)).toStdString(), c.expected)
        << c.value << " with " << c.picture;
}

// Halves round away from zero, so -2.5 gives -3. 2.675 must give 2.68 although the nearest double
// lies just below it. The section is settled after rounding: 0.01 becomes 0.0 under "0.0" and so
// takes the zero section, and -0.04 loses its sign.
INSTANTIATE_TEST_SUITE_P(Pictures, FormatFloatTest,
                         ::testing::Values(
                             // grouping, one decimal
                             FloatCase{1234.5, "#,#0.0", "1,234.5"}, FloatCase{0.5, "#,#0.0", "0.5"},
                             FloatCase{0, "#,#0.0", "0.0"}, FloatCase{-1234567.25, "#,#0.0", "-1,234,567.3"},
                             FloatCase{999.96, "#,#0.0", "1,000.0"}, FloatCase{-0.04, "#,#0.0", "0.0"},
                             // weights
                             FloatCase{12.3456, "###0.000", "12.346"},
                             FloatCase{1234.5, "###0.000", "1234.500"}, FloatCase{2.675, "0.00", "2.68"},
                             FloatCase{-2.5, "0", "-3"}, FloatCase{1234567.89, "##,###,##0.0", "1,234,567.9"},
                             // optional digits and literals
                             FloatCase{0.5, "#.##", ".5"}, FloatCase{1.5, "0.##", "1.5"},
                             FloatCase{1, "0.##", "1"}, FloatCase{7, "00000", "00007"},
                             FloatCase{3.25, "0.0 \"kg\"", "3.3 kg"},
                             // sections positive;negative;zero
                             FloatCase{-5, "0.0;(0.0)", "(5.0)"}, FloatCase{0.01, "0.0;-0.0;zero", "zero"},
                             FloatCase{2, "0.0;-0.0;zero", "2.0"}));

// The decimal separator comes first in the braces, then the thousands separator. The picture
// itself keeps the comma for grouping and the full stop for decimals.
TEST(FormatFloat, UsesTheGivenSeparators) {
    EXPECT_EQ(ui::formatFloat(1234.5, u"#,#0.00", {QLatin1Char(','), QLatin1Char('.')}),
              QStringLiteral("1.234,50"));
}

} // namespace
