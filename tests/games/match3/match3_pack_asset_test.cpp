// The shipped level pack: read from the resource once per run, agreeing with the server's catalogue, every
// level playable and winnable by the engine's own hint player.
#include <gtest/gtest.h>


#include "base/errors.h"
#include "base/json.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_pack_loader.h"
#include "server/game_rooms_model.h"

namespace kavo::match3 {
namespace {

const Json& catalogueLevels()
{
    for (const Json& entry : gameserver::GameRoomsModel::catalogue())
        if (entry.value("id", "") == "match3") return entry.at("levels");
    throw StateError("no match3 entry");
}

TEST(Match3Pack, AssetAgreesWithTheCatalogue)
{
    Match3PackLoader loader;
    const auto pack = loader.load();
    ASSERT_TRUE(pack);
    const Json& levels = catalogueLevels();
    EXPECT_EQ(pack->sha256.toStdString(), levels.at("sha256").get<std::string>());
    EXPECT_EQ(pack->version, levels.at("version").get<std::int64_t>());
    EXPECT_EQ(static_cast<std::int64_t>(pack->levels.size()), levels.at("count").get<std::int64_t>());
    EXPECT_TRUE(match3CheckLevelsHash(*pack, levels, [](const QString& line) { ADD_FAILURE() << line.toStdString(); }));
    for (std::size_t i = 0; i < pack->levels.size(); ++i) {
        const Match3Spec& spec = pack->levels[i];
        EXPECT_EQ(spec.id, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(match3SpecProblem(spec), std::nullopt) << "level " << i + 1;
        EXPECT_FALSE(spec.goals.empty()) << "level " << i + 1;
    }
}

TEST(Match3Pack, SecondLoadKeepsTheSamePack)
{
    Match3PackLoader loader;
    const auto first = loader.load();
    const auto second = loader.load();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(loader.reads(), 1);
}

TEST(Match3Pack, FailedLoadKeepsNothingAndTriesAgain)
{
    Match3PackLoader loader(QStringLiteral(":/no/such/levels.json"));
    EXPECT_THROW((void)loader.load(), FormatError);
    EXPECT_THROW((void)loader.load(), FormatError);
    EXPECT_EQ(loader.reads(), 2);
}

// A person must be able to finish every level: the hint player wins it on a fair share of seeds.
TEST(Match3Pack, EveryLevelCanBeWon)
{
    Match3PackLoader loader;
    const auto pack = loader.load();
    for (const Match3Spec& spec : pack->levels) {
        int wins = 0;
        for (std::int64_t seed = 1; seed <= 20; ++seed) {
            Match3Game game(spec, seed);
            while (!game.over()) {
                const auto hint = game.hint();
                if (!hint) break;
                game.move((*hint)[0], (*hint)[1]);
            }
            if (game.status() == Match3Status::won) ++wins;
        }
        EXPECT_GE(wins, 4) << "level " << spec.id << " won on " << wins << " of 20 seeds";
    }
}

} // namespace
} // namespace kavo::match3
