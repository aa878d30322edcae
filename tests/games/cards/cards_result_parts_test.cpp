// What the tables' result sheets read alike: the rows' seat order, the rematch's progress and its line, and a
// score's sign.
#include "games/cards/cards_result_parts.h"

#include <gtest/gtest.h>

#include <array>

namespace kavo::test {
namespace {

// The key and its count or name, as the sheet's text would carry them.
QString echo(const char* key, const GameTextArgs& args)
{
    QString text = QString::fromLatin1(key);
    for (const GameTextArg& arg : args) text += u' ' + arg.value;
    return text;
}

QString nameOf(int seat) { return QStringLiteral("Seat %1").arg(seat); }

TEST(CardsResultParts, TheOwnSeatsRowComesFirstAndASpectatorSeesSeatOrder)
{
    EXPECT_EQ(cards::cardsResultOrder(0, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cards::cardsResultOrder(2, 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(cards::cardsResultOrder(1, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(cards::cardsResultOrder(-1, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cards::cardsResultOrder(5, 3), (std::vector<int>{0, 1, 2}));
}

TEST(CardsResultParts, TheRematchLineCountsTheMissingOnceTheOwnSeatAgreedElseNamesTheFirstPersonAsking)
{
    struct Case {
        const char* what;
        std::array<bool, 3> rematch;
        std::array<bool, 3> bots;
        int mySeat;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"nobody asks", {false, false, false}, {false, false, false}, 0, std::nullopt},
        {"the own seat asked", {true, false, false}, {false, false, false}, 0, QStringLiteral("rematch_wait_n 2")},
        {"the first other person", {false, false, true}, {false, false, false}, 0, QStringLiteral("wants_rematch Seat 2")},
        {"a computer never asks", {false, true, true}, {false, true, false}, 0, QStringLiteral("wants_rematch Seat 2")},
        {"only a computer agreed", {false, true, false}, {false, true, false}, 0, std::nullopt},
        {"everyone agreed", {true, true, true}, {false, false, false}, 1, std::nullopt},
        {"a spectator hears who asks", {false, true, false}, {false, false, false}, -1, QStringLiteral("wants_rematch Seat 1")},
    };
    for (const Case& c : cases) {
        const cards::CardsRematchProgress progress = cards::cardsRematchProgress(c.rematch, c.bots, c.mySeat);
        EXPECT_EQ(progress.line(echo, nameOf), c.line) << c.what;
    }
}

TEST(CardsResultParts, AFourSeatTablesProgressCountsEverySeat)
{
    const cards::CardsRematchProgress progress =
        cards::cardsRematchProgress(std::array<bool, 4>{true, false, true, false}, std::array<bool, 4>{}, 2);
    EXPECT_EQ(progress.missing, 2);
    EXPECT_TRUE(progress.ownReady);
    EXPECT_EQ(progress.firstAsker, 0);
}

TEST(CardsResultParts, AScoreOfOneOrMoreCarriesAPlus)
{
    EXPECT_EQ(cards::cardsSignedText(1), QStringLiteral("+1"));
    EXPECT_EQ(cards::cardsSignedText(0), QStringLiteral("0"));
    EXPECT_EQ(cards::cardsSignedText(-7), QStringLiteral("-7"));
}

} // namespace
} // namespace kavo::test
