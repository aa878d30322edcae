// A recorded match-3 game replayed on every build: the server replays the same moves and must agree.
#include <gtest/gtest.h>

#include "games/match3/match3_game.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace kavo::match3 {
namespace {

// Replays a recorded game from its JSON spec, seed and moves, and compares the final board layers,
// score, bonus, status and move log with the recorded values. A missing fixture leaves the text
// empty, so parsing throws and the test cannot pass on no data.
Json fixture()
{
    std::ifstream in(std::string(MATCH3_FIXTURE_DIR) + "/match3_golden_replay.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

TEST(Match3GoldenTest, RecordedGameReplaysExactly)
{
    const Json golden = fixture();
    const Match3Spec spec = Match3Spec::fromJson(golden["spec"]);
    const auto moves = golden["moves"].get<std::vector<Match3Move>>();
    const Match3Game game = Match3Game::replay(spec, golden["seed"].get<std::int64_t>(), moves);
    EXPECT_EQ(game.tiles(), golden["tiles"].get<std::vector<int>>());
    EXPECT_EQ(game.jelly(), golden["jelly"].get<std::vector<int>>());
    EXPECT_EQ(game.ice(), golden["ice"].get<std::vector<int>>());
    EXPECT_EQ(game.score(), golden["score"].get<std::int64_t>());
    EXPECT_EQ(game.bonus(), golden["bonus"].get<std::int64_t>());
    EXPECT_EQ(match3StatusText(game.status()), golden["status"].get<std::string>());
    // The log must equal the whole input, so a replay that skipped a move or stopped early fails
    // here even if the boards agree.
    EXPECT_EQ(game.moveLog(), moves);
}

} // namespace
} // namespace kavo::match3
