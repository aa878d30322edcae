// A person who lets the clock run out at a card or tile table: the engine moves for them that once, and only
// the second miss in a row puts the seat on auto-play; taking over in between starts the count again.
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

struct Table {
    const char* gameId;
    Json options;
    std::vector<std::string> ownPhases; // the phases in which seat 0 answers on its turn
};

void PrintTo(const Table& table, std::ostream* out) { *out << table.gameId; }

class TableMissedDeadlines : public ::testing::TestWithParam<Table>, protected RoomsModelDriver {
protected:
    [[nodiscard]] Json seen(const QString& id) const { return room(id, QStringLiteral("ana"))["position"]; }
    [[nodiscard]] bool trusted(const QString& id) const { return seen(id)["trusted"][0].get<bool>(); }
    // The deadline of ana's answer while the table waits for it.
    [[nodiscard]] std::optional<std::int64_t> anasDeadline(const QString& id) const
    {
        const Json position = seen(id);
        if (position.value("status", std::string()) != "playing" || position.value("turn", Json()) != 0) return std::nullopt;
        if (std::ranges::find(GetParam().ownPhases, position.value("phase", std::string())) == GetParam().ownPhases.end())
            return std::nullopt;
        return jsonInt64(position.value("deadline_at", Json()));
    }
    // Lets the clock run until ana's next deadline has passed unanswered; false when none came.
    bool missOneDeadline(const QString& id)
    {
        for (int second = 0; second < 600; ++second) {
            if (const std::optional<std::int64_t> due = anasDeadline(id)) {
                while (clock.now().millis() < *due) clock.advance(1s);
                return true;
            }
            clock.advance(1s);
        }
        return false;
    }
};

TEST_P(TableMissedDeadlines, TheFirstMissIsPlayedForTheSecondInARowTurnsOnAutoPlay)
{
    const QString id = create(GetParam().gameId, GetParam().options);
    start(id);
    ASSERT_TRUE(missOneDeadline(id));
    EXPECT_FALSE(trusted(id)) << "one missed deadline already hands the seat to auto-play";
    ASSERT_TRUE(missOneDeadline(id));
    EXPECT_TRUE(trusted(id));
}

TEST_P(TableMissedDeadlines, TakingOverBetweenTwoMissesStartsTheCountAgain)
{
    const QString id = create(GetParam().gameId, GetParam().options);
    start(id);
    ASSERT_TRUE(missOneDeadline(id));
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "untrust"}}).status, 200);
    ASSERT_TRUE(missOneDeadline(id));
    EXPECT_FALSE(trusted(id));
    ASSERT_TRUE(missOneDeadline(id));
    EXPECT_TRUE(trusted(id));
    EXPECT_FALSE(seen(id).contains("timeouts")) << "the count is the server's own";
}

INSTANTIATE_TEST_SUITE_P(CardAndTileTables, TableMissedDeadlines,
                         ::testing::Values(Table{"doudizhu", Json{{"doubling", false}, {"bots", 2}}, {"bidding", "playing"}},
                                           Table{"paodekuai", Json{{"bots", 2}}, {"playing"}},
                                           Table{"guandan", Json{{"bots", 3}}, {"playing"}},
                                           Table{"mahjong_riichi", Json{{"length", "east"}, {"bots", 3}}, {"zimo"}}),
                         [](const ::testing::TestParamInfo<Table>& info) {
                             std::string name = info.param.gameId;
                             std::erase(name, '_');
                             return name;
                         });

} // namespace
} // namespace kavo::test
