// The check of a player's own question, rule by rule in its order, and the text rules it relies on.
#include "games/tacit_quiz/tacit_quiz_custom.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace kavo::tacit;
using Issue = TacitCustomIssue;

// Runs tacitCheckCustom over a table of questions and compares the whole result, issue and index
// together, then tests the text functions on their own. The check returns a single problem, so
// each row breaks one rule and keeps the others. An index of -1 means the question text; otherwise
// it points at an option, and for a wrong number of options at the first place missing or in
// excess: one option gives 1, five give 4.
TEST(TacitCustom, EachIssueWithItsIndexInTheRulesOrder)
{
    struct Case {
        TacitCustomQuestion question;
        std::optional<TacitCustomProblem> problem;
    };
    // A valid pair of options, so a row using it can fail only through its question.
    const std::vector<std::string> two{"Yes", "No"};
    // Text is trimmed before it is measured: 80 letters with spaces around them pass and 81 fail;
    // an option may have 24. Duplicates are compared trimmed and in lower case, and the later one
    // is reported, so " Yes", "no", "yes " gives index 2.
    for (const Case& c : std::vector<Case>{
             {{"Tea or coffee?", two}, std::nullopt},
             {{"", two}, TacitCustomProblem{Issue::questionEmpty, -1}},
             {{" \u3000\t", two}, TacitCustomProblem{Issue::questionEmpty, -1}},
             {{"Hi\u200b there", two}, TacitCustomProblem{Issue::badCharacters, -1}},
             {{"See www.example", two}, TacitCustomProblem{Issue::link, -1}},
             {{"Visit shop.io today", two}, TacitCustomProblem{Issue::link, -1}},
             {{std::string(80, 'a'), two}, std::nullopt},
             {{"  " + std::string(80, 'a') + "  ", two}, std::nullopt},
             {{std::string(81, 'a'), two}, TacitCustomProblem{Issue::questionTooLong, -1}},
             {{"Q", {"Only"}}, TacitCustomProblem{Issue::tooFewOptions, 1}},
             {{"Q", {}}, TacitCustomProblem{Issue::tooFewOptions, 0}},
             {{"Q", {"a", "b", "c", "d", "e"}}, TacitCustomProblem{Issue::tooManyOptions, 4}},
             {{"Q", {"a", " \u00a0"}}, TacitCustomProblem{Issue::optionEmpty, 1}},
             {{"Q", {"a", "b\u0007"}}, TacitCustomProblem{Issue::badCharacters, 1}},
             {{"Q", {"a", "go.com"}}, TacitCustomProblem{Issue::link, 1}},
             {{"Q", {std::string(24, 'x'), "b"}}, std::nullopt},
             {{"Q", {"a", std::string(25, 'x')}}, TacitCustomProblem{Issue::optionTooLong, 1}},
             {{"Q", {" Yes", "no", "yes "}}, TacitCustomProblem{Issue::duplicateOption, 2}},
             {{"Q", {"Yes", "Yes!"}}, std::nullopt},
             {{"Q", {"ΟΔΟΣ", "οδος"}}, TacitCustomProblem{Issue::duplicateOption, 1}},
             {{"Q", {"a", "\u200d😀"}}, TacitCustomProblem{Issue::badCharacters, 1}},
         }) {
        EXPECT_EQ(tacitCheckCustom(c.question), c.problem)
            << c.question.text << " → " << (c.problem ? toText(*c.problem).toStdString() : std::string("none"));
    }
    EXPECT_EQ(toText(TacitCustomProblem{Issue::link, 2}), QStringLiteral("TacitCustomProblem(TacitCustomIssue.link, 2)"));
}

TEST(TacitCustom, LengthLowerCaseAndTheJoinerRule)
{
    // Length counts code points after trimming: two emoji are four UTF-16 units but count as 2. A
    // lone surrogate counts as one.
    EXPECT_EQ(tacitLength(QStringLiteral(" 😀😀 ")), 2);
    EXPECT_EQ(tacitLength(QString(QChar(0xD800)) + QStringLiteral("a")), 2);
    // A capital sigma becomes the final form at the end of a word and the ordinary one when alone
    // or before a letter.
    EXPECT_EQ(tacitLower(QStringLiteral("ΟΔΟΣ")), QStringLiteral("οδος").replace(3, 1, QChar(0x03C2)));
    EXPECT_EQ(tacitLower(QStringLiteral("Σ")), QString(QChar(0x03C3)));
    EXPECT_EQ(tacitLower(QStringLiteral("ΣΑ")), QStringLiteral("σα"));
    // Lower case can be longer than its source: this one character becomes two.
    EXPECT_EQ(tacitLower(QString(QChar(0x0130))), QStringLiteral("i") + QChar(0x0307));
    struct Case {
        QString text;
        bool allowed;
    };
    // A joiner needs an emoji on both sides. A skin tone or variation selector may stand before
    // it, but a selector after it is no emoji. Text without joiners passes.
    for (const Case& c : std::vector<Case>{{QStringLiteral("👨\u200d👩\u200d👧"), true},
                                           {QStringLiteral("👍🏽\u200d♂️"), true},
                                           {QStringLiteral("❤️\u200d🔥"), true},
                                           {QStringLiteral("\u200d😀"), false},
                                           {QStringLiteral("😀\u200d"), false},
                                           {QStringLiteral("a\u200db"), false},
                                           {QStringLiteral("😀\u200d\ufe0f"), false},
                                           {QStringLiteral("plain"), true}})
        EXPECT_EQ(tacitZwjAllowed(c.text), c.allowed) << c.text.toStdString();
    EXPECT_FALSE(tacitHasBadCharacters(QStringLiteral("👨\u200d👩\u200d👧")));
    EXPECT_TRUE(tacitHasBadCharacters(QStringLiteral("a\u202eb")));
    // The ending must stop where the word does: "coms" is not "com".
    EXPECT_FALSE(tacitHasLink(QStringLiteral("dot.coms")));
    EXPECT_TRUE(tacitHasLink(QStringLiteral("HTTPS://x")));
}

} // namespace
} // namespace kavo::test
