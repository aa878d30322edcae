// A board game's registration: its computer page, rules sheet and online view under its id, on the
// installation's feedback and clock unless its services name others, and the hall's levels line read from
// the levels the game offers.
#include "games/shell/board_game_registration.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavo::test {
namespace {

// A game's own page services, as the placement games keep them.
struct OwnServices {
    // A null pointer here means that the game names no feedback of its own, and registration fills
    // in the installation's. The clock and the workers below follow the same rule.
    GameFeedback* feedback = nullptr;
    GameAiRecord::StoreOpener store;
    Clock* clock = nullptr;
    WorkerPools* workers = nullptr;
    // A field that registration has no use for, there to show that the rest of the struct arrives
    // unchanged.
    int marker = 0;
};

class BoardGameRegistrationTest : public ::testing::Test {
protected:
    // The clock and the workers stand before games because members are built in this order and
    // games is constructed from them.
    VirtualClock clock;
    WorkerPools workers;
    GameServices games{clock, workers};
    std::vector<OwnServices> opened;
    std::vector<BoardRoomFrame::Services> viewServices;
    int rulesShown = 0;

    // Describes a game called "stones" whose callbacks just record what they are given. They
    // capture the fixture, so they must not be called after it is gone.
    BoardGameRegistrationOf<OwnServices> game(GameAiLevelRange levels)
    {
        return {QStringLiteral("stones"),
                [this](QWidget*, OwnServices services) -> QCoro::Task<void> {
                    // A QCoro task starts running when it is called, so the record is there as
                    // soon as the call returns, with no event loop.
                    opened.push_back(services);
                    co_return;
                },
                [this](QWidget*) -> QCoro::Task<void> {
                    ++rulesShown;
                    co_return;
                },
                [this](GameOnlineViews&, BoardRoomFrame::Services services) { viewServices.push_back(services); }, levels};
    }
};

TEST_F(BoardGameRegistrationTest, ThePagesAndTheViewPlayOnTheInstallationsFeedbackAndClock)
{
    OwnServices services;
    services.marker = 7;
    registerBoardGame(games, services, game({1, 6}));
    const GameHallEntry* entry = games.hallEntries.find(QStringLiteral("stones"));
    ASSERT_NE(entry, nullptr);
    entry->computerPage(nullptr, Json::object());
    ASSERT_EQ(opened.size(), 1u);
    // Addresses are compared, so the page must get the installation's own object and not an equal
    // one.
    EXPECT_EQ(opened[0].feedback, &games.feedback);
    EXPECT_EQ(opened[0].clock, &clock);
    EXPECT_EQ(opened[0].workers, &workers);
    EXPECT_EQ(opened[0].marker, 7) << "the rest of the game's services is passed on";
    // The test never calls the view callback itself; its single record comes through the
    // registration.
    ASSERT_EQ(viewServices.size(), 1u);
    EXPECT_EQ(viewServices[0].feedback, &games.feedback);
    EXPECT_EQ(viewServices[0].clock, &clock);
    EXPECT_EQ(viewServices[0].workers, &workers);
    ASSERT_TRUE(games.rulesSheets.contains(QStringLiteral("stones")));
    (void)(*games.rulesSheets.find(QStringLiteral("stones")))(nullptr, GameRulesRequest{});
    EXPECT_EQ(rulesShown, 1);
}

TEST_F(BoardGameRegistrationTest, ServicesThatNameTheirOwnFeedbackAndClockKeepThem)
{
    VirtualClock other;
    GameFeedback feedback(other, nullptr);
    WorkerPools otherPools;
    // All three pointers are set, so none may be replaced by the installation's.
    OwnServices services;
    services.feedback = &feedback;
    services.clock = &other;
    services.workers = &otherPools;
    registerBoardGame(games, services, game({1, 6}));
    games.hallEntries.find(QStringLiteral("stones"))->computerPage(nullptr, Json::object());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].feedback, &feedback);
    EXPECT_EQ(opened[0].clock, &other);
    EXPECT_EQ(opened[0].workers, &otherPools);
}

TEST_F(BoardGameRegistrationTest, TheHallsLevelsLineTellsTheLastLevelTheGameOffers)
{
    const struct {
        GameAiLevelRange levels;
        const char* line;
    } cases[] = {
        {{1, 8}, "8 levels · works offline"},
        {{1, 6}, "6 levels · works offline"},
        {{1, 4}, "4 levels · works offline"},
    };
    // Each round registers under the same id, so the entry found must be the newest: after {1, 8}
    // the line has to change to "6 levels".
    for (const auto& c : cases) {
        registerBoardGame(games, OwnServices{}, game(c.levels));
        const GameHallEntry* entry = games.hallEntries.find(QStringLiteral("stones"));
        ASSERT_NE(entry, nullptr);
        // The subtitle is a callable that may be empty, so it is checked before the call.
        ASSERT_TRUE(entry->computerSubtitle);
        EXPECT_EQ(entry->computerSubtitle(nullptr), QString::fromUtf8(c.line));
    }
}

} // namespace
} // namespace kavo::test
