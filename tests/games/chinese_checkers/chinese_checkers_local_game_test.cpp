// The local Chinese checkers match with a scripted move source on the virtual clock: the computers' pace,
// undo and hints against answers on their way, the quick animations, the end and its record, the
// record's repair and the board switches read once.
#include "games/chinese_checkers/chinese_checkers_local_game.h"

#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>

using namespace kavo;
using namespace kavo::chinese_checkers;
using namespace std::chrono_literals;

namespace {

using test::Script;

// Camp 3 without its hole 225: seat 0 finishes by stepping from 208 into it.
const std::vector<int> kGoalButOne{226, 227, 228, 242, 243, 244, 259, 260, 276};

// Takes the list by value, so the shared constant passed in stays unchanged.
std::vector<int> plus(std::vector<int> holes, int more)
{
    holes.push_back(more);
    return holes;
}

// "from-to" as a move without a path; anything else as no answer.
QCoro::Task<std::optional<CcMove>> scriptedCcMove(std::shared_ptr<Script> script)
{
    // The script arrives as a shared_ptr by value and is kept in the coroutine's frame, so a
    // suspended answer still has its script when the game that asked is gone.
    auto asked = test::scripted(script);
    const std::optional<std::string> reply = co_await std::move(asked);
    if (!reply) co_return std::nullopt;
    const auto dash = reply->find('-');
    if (dash == std::string::npos) co_return std::nullopt;
    // "208-225" becomes a move from 208 to 225 with an empty path; the game has to fill in the
    // path from the rules. Both halves must begin with a number, since std::stoi throws otherwise.
    co_return CcMove{std::stoi(reply->substr(0, dash)), std::stoi(reply->substr(dash + 1)), {}};
}

class LocalCcFixture : public ::testing::Test {
protected:
    LocalCcFixture() : script(std::make_shared<Script>())
    {
        script->clock = &clock;
        // The preferences live in a temporary folder of this fixture, so records never carry over
        // from one test to the next.
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // The games are gone by now: a computer's answer or a hint still waiting on the clock runs out, and its
    // coroutines end instead of staying suspended when the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }

    // Seat 0 is the player and the other seats are computers. Passing first = 1 therefore lets a
    // computer open, and from replaces the usual opening with an arranged position.
    std::unique_ptr<LocalCcGame> make(int players = 2, int first = 0, std::optional<CcGame> from = std::nullopt)
    {
        LocalCcOptions options;
        options.feedback = &feedback;
        options.first = first;
        // Level and number of players form the record's key: two players at level 2 are stored
        // under games.cc.ai.2.2.
        options.level = 2;
        options.players = players;
        options.clock = &clock;
        options.store = store();
        options.from = std::move(from);
        const std::shared_ptr<Script> held = script;
        // Notes which seat was asked at which level and ignores the position, so an answer can be
        // illegal on purpose. The lambda holds its own share of the script.
        options.ai = [held, this](CcGame, int seat, int level) {
            asked.push_back({seat, level});
            return scriptedCcMove(held);
        };
        return std::make_unique<LocalCcGame>(std::move(options));
    }
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        // The return type must be spelled out: a lambda without it would deduce a value and try to
        // copy the preferences instead of referring to them.
        return [p]() -> Preferences& { return *p; };
    }
    void settle(std::chrono::milliseconds d = 1s)
    {
        // Time moves first and Qt's events follow, so that whatever the timers posted is delivered
        // before the test looks.
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    [[nodiscard]] static std::pair<int, int> firstMove(const LocalCcGame& game)
    {
        // Needs a position in which the player has moves; while a computer is to move, legal() is
        // empty and begin() must not be dereferenced.
        const CcLegal& legal = game.legal();
        return {legal.begin()->first, legal.begin()->second.begin()->first};
    }
    [[nodiscard]] bool played(const char* cue) const
    {
        // Compares the beginning of the sound name, so a name with something after the cue's own
        // still counts.
        return std::any_of(cues.begin(), cues.end(), [cue](const auto& c) { return c.first.startsWith(QLatin1String(cue)); });
    }
    [[nodiscard]] std::optional<QStringList> record(const char* key) const { return preferences->getStringList(QString::fromLatin1(key)); }

    // Declared first and therefore destroyed last, since the feedback and the script refer to it.
    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<Script> script;
    // Seat and level of each question put to the move source, in order, hints included.
    std::vector<std::pair<int, int>> asked;
    std::vector<std::pair<QString, double>> cues;
};

TEST_F(LocalCcFixture, AComputerThatOpensMovesNoSoonerThanFiveHundredSixtyMilliseconds)
{
    auto game = make(2, 1);
    game->start();
    EXPECT_TRUE(played("start"));
    EXPECT_FALSE(game->humanToMove());
    EXPECT_TRUE(game->legal().empty());
    // One millisecond short of the floor of 560 ms. The next step reaches it exactly, so both
    // sides of the limit are checked.
    clock.advance(559ms);
    EXPECT_EQ(game->game().moves(), 0);
    clock.advance(1ms);
    EXPECT_EQ(game->game().moves(), 1) << "no answer plays the seat's first legal move";
    EXPECT_TRUE(game->humanToMove());
    EXPECT_FALSE(game->canUndo()) << "nothing of the player's to take back";
}

TEST_F(LocalCcFixture, TheNextComputerWaitsForTheAnimationAndTheFloorHoweverFastItAnswers)
{
    auto game = make(3, 1);
    game->start();
    clock.advance(560ms);
    ASSERT_EQ(game->game().moves(), 1);
    ASSERT_TRUE(game->animation().has_value());
    const int m = ccAnimationMs(*game->animation());
    EXPECT_TRUE(game->thinking());
    EXPECT_EQ(game->game().turn(), 2);
    // The second computer may move 260 ms after the first one's animation of m ms has ended. At m
    // + 259 nothing has happened yet, one millisecond later the move is there.
    clock.advance(std::chrono::milliseconds(m + 259));
    EXPECT_EQ(game->game().moves(), 1);
    clock.advance(1ms);
    EXPECT_EQ(game->game().moves(), 2);
    EXPECT_TRUE(game->humanToMove());
    // Each computer is asked once, at the level of the match.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

TEST_F(LocalCcFixture, TheComputersAnswerIsPlayedWhenLegalAndTheFirstLegalMoveOtherwise)
{
    // Set up like the match below, so its move lists are the ones the computer in seat 1 will
    // choose from.
    CcGame opening(2, ccComputerSeats(2), 1);
    // The last move is used as the scripted answer because the fallback is the first; otherwise
    // the two could not be told apart.
    const CcMove last = opening.movesOf(1).back();
    const CcMove first = opening.movesOf(1).front();
    struct Case {
        std::optional<std::string> reply;
        bool fail;
        CcMove expected;
    };
    // A legal answer, an illegal one, no answer and a failing source. The last three must all end
    // in the fallback move.
    const std::vector<Case> cases{{std::to_string(last.from) + "-" + std::to_string(last.to), false, last},
                                  {std::string("0-1"), false, first},
                                  {std::nullopt, false, first},
                                  {std::nullopt, true, first}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.value_or("none"));
        script->replies = {c.reply};
        script->fail = c.fail;
        auto game = make(2, 1);
        game->start();
        settle();
        ASSERT_TRUE(game->game().last().has_value());
        EXPECT_EQ(game->game().last()->from, c.expected.from);
        EXPECT_EQ(game->game().last()->to, c.expected.to);
        // The scripted answer has an empty path, so a match here proves that the path was looked
        // up.
        EXPECT_EQ(game->game().last()->path, c.expected.path) << "the rules' path, not the answer's";
    }
}

TEST_F(LocalCcFixture, UndoWhileAComputerThinksDropsItsAnswerAndGivesThePlayerTheMove)
{
    // Keeps the answer on its way while the player takes the move back.
    script->delay = 100ms;
    auto game = make(2, 0);
    game->start();
    const std::vector<int> opening = game->cells();
    const auto [from, to] = firstMove(*game);
    ASSERT_TRUE(game->playHuman(from, to));
    EXPECT_TRUE(game->thinking());
    EXPECT_TRUE(game->canUndo()) << "undo does not wait for the computer";
    game->undo();
    EXPECT_TRUE(game->humanToMove());
    EXPECT_EQ(game->cells(), opening);
    EXPECT_FALSE(game->animation().has_value());
    // Long enough for both the delayed answer and the 560 ms floor to pass, so an answer that was
    // not dropped would show up as a move.
    settle(2s);
    EXPECT_EQ(game->game().moves(), 0);
    EXPECT_TRUE(game->humanToMove());
    EXPECT_FALSE(game->canUndo());
}

TEST_F(LocalCcFixture, AHintIsShownWithItsPathUnlessThePlayerMovedMeanwhile)
{
    CcGame opening(2, ccComputerSeats(2), 0);
    // Again the last legal move, so the hint cannot be mistaken for a fallback to the first.
    const CcMove wanted = opening.movesOf(0).back();
    const std::string reply = std::to_string(wanted.from) + "-" + std::to_string(wanted.to);

    script->replies = {reply};
    auto shown = make(2, 0);
    shown->start();
    (void)shown->requestHint();
    // A hint is not held back by the computers' floor of 560 ms; 10 ms are enough.
    settle(10ms);
    ASSERT_TRUE(shown->hint().has_value());
    EXPECT_EQ(shown->hint()->path, wanted.path);
    // Seat 0 is asked at level 4 although the match itself runs at level 2.
    EXPECT_EQ(asked.back(), (std::pair<int, int>{0, 4})) << "hints search at the strongest level";
    EXPECT_FALSE(shown->hinting());

    script->replies = {reply};
    script->delay = 100ms;
    auto dropped = make(2, 0);
    dropped->start();
    (void)dropped->requestHint();
    EXPECT_TRUE(dropped->hinting());
    const auto [from, to] = firstMove(*dropped);
    ASSERT_TRUE(dropped->playHuman(from, to));
    settle(50ms);
    EXPECT_FALSE(dropped->hint().has_value());
}

TEST_F(LocalCcFixture, OnlyComputersAtTablesOfFourOrSixUseTheQuickAnimation)
{
    for (const int players : {2, 3, 4, 6}) {
        SCOPED_TRACE(players);
        auto computerFirst = make(players, 1);
        computerFirst->start();
        clock.advance(560ms);
        ASSERT_TRUE(computerFirst->animation().has_value());
        EXPECT_EQ(computerFirst->animation()->quick, players >= 4);
        // A marble's colour is the home camp of its seat, not the seat number.
        EXPECT_EQ(computerFirst->animation()->moves.front().color, computerFirst->game().seatCamps()[1]);

        auto playerFirst = make(players, 0);
        playerFirst->start();
        const auto [from, to] = firstMove(*playerFirst);
        ASSERT_TRUE(playerFirst->playHuman(from, to));
        // The player's own move is animated at full length at each of these table sizes.
        EXPECT_FALSE(playerFirst->animation()->quick);
        EXPECT_EQ(playerFirst->animation()->before.size(), std::size_t(kCcCells));
    }
}

TEST_F(LocalCcFixture, IllegalMovesAndMovesOutOfTurnChangeNothing)
{
    auto game = make(2, 1);
    game->start();
    const auto opening = game->cells();
    // Refused because the computer in seat 1 is to move.
    EXPECT_FALSE(game->playHuman(0, 1));
    settle();
    const auto [from, to] = firstMove(*game);
    EXPECT_FALSE(game->playHuman(from, from));
    // The reverse of a legal move starts from an empty hole.
    EXPECT_FALSE(game->playHuman(to, from));
    // The cells did change, but through the computer's opening move; the count of 1 below shows
    // that neither refused call added one.
    EXPECT_NE(game->cells(), opening);
    EXPECT_EQ(game->game().moves(), 1);
}

TEST_F(LocalCcFixture, ThePlayerFinishingEndsTheMatchAndAFirstPlaceCountsAsAWin)
{
    // Seat 0 gets nine marbles in its goal and the tenth on 208, one step from the gap at 225.
    // With two seats the match ends as soon as one is home.
    CcGame arranged = CcGame::arranged(2, ccComputerSeats(2), 0, {plus(kGoalButOne, 208), {72, 73}});
    auto game = make(2, 0, arranged);
    game->start();
    ASSERT_TRUE(game->playHuman(208, 225));
    EXPECT_TRUE(game->finished());
    EXPECT_EQ(game->humanRank(), 1);
    ASSERT_TRUE(game->justFinished().has_value());
    EXPECT_EQ(*game->justFinished(), (std::pair<int, int>{0, 1}));
    ASSERT_TRUE(game->celebration().has_value());
    EXPECT_EQ(game->celebration()->camp, 3);
    EXPECT_EQ(game->celebration()->color, 0);
    // The celebration carries the id of the move that caused it.
    EXPECT_EQ(game->celebration()->id, game->animation()->id);
    EXPECT_FALSE(played("home"));
    clock.advance(std::chrono::milliseconds(ccAnimationMs(*game->animation())));
    EXPECT_TRUE(played("home")) << "the cue waits for the animation";
    // The three strings are matches played, first places and the sum of places, so a single win
    // reads 1, 1, 1.
    EXPECT_EQ(record("games.cc.ai.2.2"), (QStringList{"1", "1", "1"}));
    EXPECT_FALSE(game->canUndo());
    // Resigning after the end must not add a second result to the record.
    game->resign();
    EXPECT_EQ(record("games.cc.ai.2.2"), (QStringList{"1", "1", "1"})) << "recorded once per match";
}

// Seat 1 of three (home camp 2) one step from filling its goal, camp 5: the step as "from-to" and the match.
std::pair<std::string, CcGame> seatOneAboutToFinish()
{
    // Searches the geometry for a goal hole that can be entered from outside instead of fixing
    // hole numbers here.
    const CcGeo& geo = CcGeo::instance();
    for (const int hole : geo.camps[5]) {
        for (int d = 0; d < 6; ++d) {
            const int outside = geo.neighbour(hole, d);
            // Skips directions that leave the board, where the neighbour is negative, and
            // neighbours that belong to a camp, so the last marble really stands outside.
            if (outside < 0 || geo.camp[std::size_t(outside)] != -1) continue;
            std::vector<int> seatOne;
            for (const int h : geo.camps[5])
                if (h != hole) seatOne.push_back(h);
            // Nine marbles in the goal and this one outside keep the seat at ten.
            seatOne.push_back(outside);
            // The other two seats stand in their home camps, and seat 1 is to move, so the
            // computer finishes before the player has a turn.
            return {std::to_string(outside) + "-" + std::to_string(hole),
                    CcGame::arranged(3, ccComputerSeats(3), 1, {geo.camps[0], seatOne, geo.camps[4]})};
        }
    }
    return {"", CcGame(3, ccComputerSeats(3), 1)};
}

TEST_F(LocalCcFixture, ResigningRecordsTheLastPlaceAndEndsByForfeitOrCamp)
{
    struct Case {
        const char* name;
        int players;
        std::optional<std::string> reply;
        std::optional<CcGame> from;
        const char* key;
        const char* reason;
        int place;
    };
    auto [step, nearlyHome] = seatOneAboutToFinish();
    const std::vector<Case> cases{
        {"two seats, nobody home", 2, std::nullopt, std::nullopt, "games.cc.ai.2.2", "forfeit", 2},
        {"three seats, nobody home", 3, std::nullopt, std::nullopt, "games.cc.ai.3.2", "forfeit", 3},
        {"three seats, a computer home", 3, step, nearlyHome, "games.cc.ai.3.2", "camp", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases share the key games.cc.ai.3.2; without removing it, the second would
        // read 2 matches instead of 1.
        preferences->remove(QString::fromLatin1(c.key));
        script->replies = {c.reply};
        auto game = make(c.players, 0, c.from);
        game->start();
        // Gives the computers in seats 1 and 2 time to move first in the arranged case. In the
        // other two the player opens and nothing changes.
        settle(3s);
        ASSERT_TRUE(game->humanToMove());
        if (c.reply) {
            ASSERT_EQ(game->game().finished(), std::vector<int>{1});
        }
        game->resign();
        EXPECT_TRUE(game->finished());
        EXPECT_TRUE(game->resigned());
        EXPECT_FALSE(game->canUndo());
        // With nobody home the end is a forfeit; once a computer has reached its goal, the reason
        // is the camp. The player takes the last place either way.
        EXPECT_EQ(game->game().reason(), c.reason);
        EXPECT_EQ(game->humanRank(), c.place);
        EXPECT_EQ(record(c.key), (QStringList{"1", "0", QString::number(c.place)}));
    }
}

TEST_F(LocalCcFixture, AMalformedRecordReadsAsNoneAndIsOverwritten)
{
    // One unreadable entry makes the whole record count as none; the valid 2 and 3 beside it are
    // not kept.
    preferences->setStringList(QStringLiteral("games.cc.ai.3.4"), {QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(CcAiRecord::get(store(), 3, 4), CcAiResults{});
    CcAiRecord::add(store(), 3, 4, 2);
    EXPECT_EQ(CcAiRecord::get(store(), 3, 4), (CcAiResults{1, 0, 2}));
    CcAiRecord::add(store(), 3, 4, 1);
    // Adding a first place to {1, 0, 2} gives two matches, one win and 2 + 1 = 3 as the sum of
    // places.
    EXPECT_EQ(CcAiRecord::get(store(), 3, 4), (CcAiResults{2, 1, 3}));
    const GameAiRecord::StoreOpener failing = []() -> Preferences& { throw std::runtime_error("no store"); };
    EXPECT_EQ(CcAiRecord::get(failing, 3, 4), CcAiResults{});
    // There is nothing to compare here: the test passes if the exception from the opener does not
    // escape.
    CcAiRecord::add(failing, 3, 4, 1);
}

TEST_F(LocalCcFixture, TheBoardSwitchesDefaultOnAndAreReadOnce)
{
    int opened = 0;
    Preferences* p = preferences.get();
    p->setBool(QStringLiteral("games.cc.rotate"), false);
    CcSettings settings([p, &opened]() -> Preferences& {
        ++opened;
        return *p;
    });
    // The stored value is false, but before load() the switch still shows its default.
    EXPECT_TRUE(settings.rotate());
    settings.load();
    settings.load();
    // The second load() does not open the store again.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(settings.previewChains());
    EXPECT_FALSE(settings.rotate());
    EXPECT_TRUE(settings.showTargets());
    settings.setShowTargets(false);
    // The setter writes to the store right away, without a separate save.
    EXPECT_EQ(p->getBool(QStringLiteral("games.cc.targets")), false);
}

TEST_F(LocalCcFixture, DisposingDropsTheComputersAnswerAndTheCues)
{
    script->delay = 100ms;
    auto game = make(2, 1);
    int notified = 0;
    QObject::connect(game.get(), &LocalCcGame::changed, [&notified] { ++notified; });
    game->start();
    // Taken after start(), so that the notifications of the opening are not counted against
    // dispose().
    const int before = notified;
    game->dispose();
    // The game object still exists here, so a late answer could reach it; neither a move nor a
    // notification may come of it.
    settle(2s);
    EXPECT_EQ(game->game().moves(), 0);
    EXPECT_EQ(notified, before);
}

TEST(CcCellsTest, EveryMarbleShowsItsSeatsHomeCamp)
{
    const CcGame game(3, ccComputerSeats(3), 0);
    const std::vector<int> cells = ccCellsOf(game);
    ASSERT_EQ(cells.size(), std::size_t(kCcCells));
    // Three seats with ten marbles each make 30 occupied holes; the rest hold -1.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), -1), kCcCells - 30);
    for (int seat = 0; seat < 3; ++seat) {
        // With three seats the camp differs from the seat number, as seat 1 has home camp 2, so
        // storing the seat by mistake would fail here.
        for (const int hole : game.pieces()[std::size_t(seat)]) EXPECT_EQ(cells[std::size_t(hole)], game.seatCamps()[std::size_t(seat)]);
    }
}

} // namespace
