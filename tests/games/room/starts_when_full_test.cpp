// The tables that start by themselves once every seat is taken, by a person or a computer, whether or
// not the people have said they are ready; a table that waits for its host's start keeps waiting.
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kavo::test {
namespace {

// A table, and who takes its open seats after ana in turn: a guest by name, or "bot" for ana's computer.
struct FullTable {
    const char* gameId;
    Json options;
    // Takers in seating order, the last one being the taker whose seat starts the table. Computers
    // already seated by the options are not listed: with bots 1, ana, one computer and ben fill a
    // three-seat table. A row needs at least one entry, since the tests read fill.back().
    std::vector<const char*> fill;
};
void PrintTo(const FullTable& table, std::ostream* out) { *out << table.gameId; }

class StartsWhenFull : public ::testing::TestWithParam<FullTable>, protected RoomsModelDriver {
protected:
    QString filledButOne()
    {
        const QString id = create(GetParam().gameId, GetParam().options);
        const auto& fill = GetParam().fill;
        // Comparing step + 1 with the size leaves the last taker out and keeps an empty list from
        // wrapping below zero. For {"bot", "ben", "cai"} it seats the computer and ben and leaves
        // cai for the test.
        for (std::size_t step = 0; step + 1 < fill.size(); ++step) take(id, fill[step]);
        return id;
    }
    void take(const QString& id, const char* taker)
    {
        const bool bot = std::string(taker) == "bot";
        const Json action{{"type", bot ? "add_bot" : "join"}};
        // A computer is added in ana's name, while a guest joins in their own. No ready is sent
        // here, so the start can't depend on one.
        EXPECT_EQ(act(id, bot ? QStringLiteral("ana") : QLatin1String(taker), action).status, 200) << taker;
    }
};

TEST_P(StartsWhenFull, TheLastSeatTakenStartsTheTable)
{
    const QString id = filledButOne();
    EXPECT_EQ(room(id)["phase"], "waiting") << "a seat is still open";
    take(id, GetParam().fill.back());

    const Json started = room(id, QStringLiteral("ana"));
    EXPECT_EQ(started["phase"], "playing");
    EXPECT_EQ(started["position"]["status"], "playing");
}

TEST_P(StartsWhenFull, AStartTheTableNoLongerNeedsIsRefusedWithoutHarm)
{
    const QString id = filledButOne();
    take(id, GetParam().fill.back());
    // Taken before the refused request, so the comparison below shows that the refusal left the
    // position alone. act sends the current revision, so an outdated one can't explain the 409.
    const Json started = room(id);

    EXPECT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "start"}}).status, 409);
    EXPECT_EQ(room(id)["position"], started["position"]);
    EXPECT_EQ(room(id)["phase"], "playing");
}

INSTANTIATE_TEST_SUITE_P(Tables, StartsWhenFull,
                         ::testing::Values(FullTable{"doudizhu", Json::object(), {"ben", "cai"}},
                                           FullTable{"doudizhu", Json{{"bots", 1}}, {"ben"}},
                                           FullTable{"paodekuai", Json::object(), {"ben", "bot"}},
                                           FullTable{"guandan", Json{{"bots", 0}}, {"bot", "ben", "cai"}},
                                           FullTable{"guandan", Json{{"bots", 0}}, {"ben", "bot", "bot"}},
                                           FullTable{"tacit_quiz", Json{{"players", 3}}, {"ben", "cai"}}),
                         [](const ::testing::TestParamInfo<FullTable>& info) {
                             // Test names must be unique and free of punctuation, and two games
                             // appear twice, so the zero-based index is appended: tacit_quiz, the
                             // sixth row, becomes tacitquiz5.
                             std::string name = info.param.gameId;
                             std::erase(name, '_');
                             return name + std::to_string(info.index);
                         });

TEST(StartsWhenFullAtCreation, ATableMadeWithComputersInEveryOtherSeatStartsAtOnce)
{
    RoomsModelDriver driver;
    const QString id = driver.create("doudizhu", Json{{"bots", 2}});
    EXPECT_EQ(driver.room(id)["phase"], "playing");
}

TEST(StartsWhenFullElsewhere, ARiichiTableWaitsForItsHostEvenWhenFull)
{
    RoomsModelDriver driver;
    const QString id = driver.create("mahjong_riichi", Json{{"bots", 2}});
    ASSERT_EQ(driver.act(id, QStringLiteral("ben"), Json{{"type", "join"}}).status, 200);
    // Ana, ben and two computers fill the four seats, yet the phase stays waiting until ben is
    // ready and ana starts.
    EXPECT_EQ(driver.room(id)["phase"], "waiting");
    ASSERT_EQ(driver.act(id, QStringLiteral("ben"), Json{{"type", "ready"}}).status, 200);
    EXPECT_EQ(driver.act(id, QStringLiteral("ana"), Json{{"type", "start"}}).status, 200);
}

} // namespace
} // namespace kavo::test
