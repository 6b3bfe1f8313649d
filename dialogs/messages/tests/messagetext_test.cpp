/*
 * Checks the two text helpers of the message forms: one strips blanks and control characters from
 * both ends of a message, the other turns carriage returns into line breaks for a label.
 */
#include "messages/messagetext.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* name;
    QString input;
    QString trimmed;
};

class TrimMessageTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimMessageTest, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(ui::trimMessage(GetParam().input), GetParam().trimmed);
}

// The literal in tabsAndControls is split because a hex escape takes in the hex digits that follow
// it: joined, \x1f would swallow the Fa of Falha. nonBreakingSpaceIsText rules out
// QString::trimmed, which strips U+00A0 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimMessageTest,
    ::testing::Values(TextCase{"blanks", QStringLiteral("   Peso Zerado!  "), QStringLiteral("Peso Zerado!")},
                      TextCase{"lineBreaks", QStringLiteral("\r\n\r\nErro\r\n"), QStringLiteral("Erro")},
                      TextCase{"tabsAndControls",
                               QString::fromUtf8("\t\x01\x1f"
                                                 "Falha\x07\x1b"),
                               QStringLiteral("Falha")},
                      TextCase{"innerBreaksKept", QStringLiteral(" Peso Zerado(0)!\rPeso Inválido!! "),
                               QStringLiteral("Peso Zerado(0)!\rPeso Inválido!!")},
                      TextCase{"onlyBlanks", QStringLiteral(" \r\n\t "), QString()},
                      TextCase{"empty", QString(), QString()},
                      TextCase{"nonBreakingSpaceIsText", QStringLiteral("\u00a0x\u00a0"),
                               QStringLiteral("\u00a0x\u00a0")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The pair \r\n must yield one break, not two: the input has four breaks, one of them such a pair,
// and the result has four \n.
TEST(DisplayTextTest, CarriageReturnsBecomeLineBreaks) {
    EXPECT_EQ(ui::displayText(QStringLiteral("\rA\rB\r\nC\nD")), QStringLiteral("\nA\nB\nC\nD"));
}

} // namespace
