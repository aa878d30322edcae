// The local go match with scripted move and estimate sources on the virtual clock: handicaps, the
// computer's answers, stale replies, the cues, the counting phase with its marks and the computer's check
// of them, resuming, take-backs, hints, estimates, the record of results and the board switches.
#include "games/go/go_local_game.h"

#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/support/scripted_moves.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

using namespace kavo;
using namespace kavo::go;
using namespace std::chrono_literals;

namespace {

using test::Script;

// Row-major index on the 9-line board with rows and columns counted from 0, so at9(2, 1) is 2 * 9
// + 1 = 19. The range is not checked: at9(0, 9) would name (1, 0).
constexpr int at9(int row, int col) { return row * 9 + col; }

// Turns one scripted text reply into the answer the game awaits. A reply that is missing becomes
// an exception, which is how a test makes the computer's request fail.
QCoro::Task<GoAiReply> scriptedGoReply(std::shared_ptr<Script> script)
{
    auto asked = test::scripted(script);
    const std::optional<std::string> reply = co_await std::move(asked);
    if (!reply) throw std::runtime_error("no reply");
    GoAiReply answer;
    // Passes and resignations travel as numbers too: reply() writes kGoPass and kGoResign with
    // std::to_string, and they come back here as the move.
    answer.move = std::stoi(*reply);
    co_return answer;
}

// The estimates handed out, in order; a gate holds them back; none left fails the request.
struct EstimateScript {
    std::deque<GoEstimate> answers;
    // One entry for each request, written before the coroutine starts, so a request that fails for
    // lack of an answer is counted as well.
    std::vector<int> playouts;
    // Not owned, and null lets answers through at once. A gate set here has to live for as long as
    // a request may still wait on it.
    test::Gate* gate = nullptr;
};

// The script comes in by value, so the coroutine's own copy of the shared pointer keeps it alive
// across the wait.
QCoro::Task<GoEstimate> scriptedGoEstimate(std::shared_ptr<EstimateScript> script)
{
    // The wait comes before the look at the answers: what counts is the queue at the moment the
    // gate opens, not at the moment of the request.
    if (script->gate != nullptr) co_await script->gate->wait();
    if (script->answers.empty()) throw std::runtime_error("no estimate");
    GoEstimate answer = script->answers.front();
    script->answers.pop_front();
    co_return answer;
}

// The final position of the counting tests on 9 lines: Black walls column 4 (with three stones of its
// own inside), White walls column 5 and has three stones left inside Black's side: (2,1) alone and
// (6,1)-(6,2) together.
const std::vector<int> kBlackStones{at9(0, 4), at9(1, 4), at9(2, 4), at9(3, 4), at9(4, 4), at9(5, 4),
                                    at9(6, 4), at9(7, 4), at9(8, 4), at9(0, 0), at9(8, 0), at9(4, 2)};
// The order and the length matter. reachCounting() queues these as the computer's replies, so the
// i-th white stone answers the i-th black one, and both lists hold twelve points. A new stone in
// one list needs a partner in the other.
const std::vector<int> kWhiteStones{at9(0, 5), at9(1, 5), at9(2, 5), at9(3, 5), at9(4, 5), at9(5, 5),
                                    at9(6, 5), at9(7, 5), at9(8, 5), at9(2, 1), at9(6, 1), at9(6, 2)};
// In rising order (19, 55, 56), so it can be compared directly with what sorted() returns.
const std::vector<int> kWhiteDead{at9(2, 1), at9(6, 1), at9(6, 2)};

// Black's side clearly Black's, White's side clearly White's.
GoEstimate sidesEstimate(std::vector<int> dead)
{
    GoEstimate estimate;
    estimate.ownership.resize(81);
    // Positive values are Black's. Columns 0 to 4 get 0.9 and columns 5 to 8 get -0.9, so the
    // white stones at (2,1), (6,1) and (6,2) stand on points held to be Black's.
    for (int p = 0; p < 81; ++p) estimate.ownership[std::size_t(p)] = p % 9 <= 4 ? 0.9f : -0.9f;
    estimate.dead = std::move(dead);
    return estimate;
}

// Works on its own copy. The marks are compared as sets, because toggling may leave them in a
// different order.
std::vector<int> sorted(std::vector<int> points)
{
    std::sort(points.begin(), points.end());
    return points;
}

// Puts everything the game depends on in the test's hands. make() wires in the scripted moves and
// estimates, the virtual clock, the sound player and the stored results; play() and
// reachCounting() drive a game; asks, komis, cues and the playouts record what the game did.
class LocalGoFixture : public ::testing::Test {
protected:
    LocalGoFixture() : script(std::make_shared<Script>()), estimates(std::make_shared<EstimateScript>())
    {
        // Scripted delays run on the same clock as the game, so one settle() moves both forward.
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        // The observer notes each sound with its volume in the order played, which lets the tests
        // look at the first or the last one.
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // Each call builds a new game, but script, estimates, cues and preferences belong to the
    // fixture and carry over. A test that makes several games has to clear what the earlier ones
    // left behind.
    std::unique_ptr<LocalGoGame> make(int human = kGoBlack, int handicap = 0, int size = 9, int level = 2)
    {
        LocalGoOptions options;
        options.feedback = &feedback;
        options.size = size;
        options.level = level;
        options.human = human;
        options.handicap = handicap;
        options.clock = &clock;
        options.store = store();
        const std::shared_ptr<Script> held = script;
        // Level, hint flag and komi are noted when the game asks, before any reply exists, so
        // dropped and failed requests show up too. The lambda also holds the fixture's address, so
        // the game must not outlive the fixture.
        options.aiMove = [held, this](int, std::vector<int>, int level, int, double komi, bool hint) {
            asks.push_back({level, hint});
            komis.push_back(komi);
            return scriptedGoReply(held);
        };
        const std::shared_ptr<EstimateScript> heldEstimates = estimates;
        options.estimate = [heldEstimates](int, std::vector<int>, int, double, int playouts) {
            heldEstimates->playouts.push_back(playouts);
            return scriptedGoEstimate(heldEstimates);
        };
        return std::make_unique<LocalGoGame>(std::move(options));
    }
    // Gives out the same Preferences object on each call, so what a game records can be read back
    // through GoAiRecord::get() or straight from the preferences.
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        return [p]() -> Preferences& { return *p; };
    }
    // A computer's answer still waiting on the clock runs out: its coroutines end before the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }
    // The default of 500 ms is longer than the 450 ms the computer takes at the least, so one call
    // is enough for an undelayed reply to reach the board.
    void settle(std::chrono::milliseconds d = 500ms)
    {
        // Time goes first, then Qt's event loop, so that events posted by timers that have just
        // run out are handled in the same call.
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    // Appends to the queue and replaces nothing, so replies left over from before are used first.
    void reply(std::initializer_list<int> points)
    {
        for (const int p : points) script->replies.push_back(std::to_string(p));
    }
    // Plays the user's stones, each answered by the next scripted reply.
    void play(LocalGoGame& game, const std::vector<int>& stones)
    {
        // The pause after each stone lets the computer's answer land, so it is the user's turn
        // again for the next one. A failed ASSERT leaves this helper but not the calling test.
        for (const int p : stones) {
            ASSERT_TRUE(game.playHuman(p)) << p;
            settle();
        }
    }
    // The counting position with the user as Black, then the user's pass and the computer's.
    void reachCounting(LocalGoGame& game, GoEstimate proposal)
    {
        // Twelve replies for twelve stones: play() uses up exactly these, so the pass queued
        // afterwards answers the user's pass.
        for (const int p : kWhiteStones) script->replies.push_back(std::to_string(p));
        play(game, kBlackStones);
        // The proposal has to be in the queue before the passes, because the game asks for it on
        // entering the counting phase. With an empty queue that request would fail.
        estimates->answers.push_back(std::move(proposal));
        reply({kGoPass});
        game.passHuman();
        settle();
        ASSERT_EQ(game.phase(), GoPhase::scoring);
    }
    [[nodiscard]] QString lastCue() const { return cues.empty() ? QString() : cues.back().first; }

    // Declared first and so destroyed last: the feedback below keeps using the clock and the
    // player it was built from, and must come after both.
    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    // Stands above the preferences so that the folder is removed after the object whose file lies
    // in it.
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<Script> script;
    std::shared_ptr<EstimateScript> estimates;
    std::vector<std::pair<int, bool>> asks;
    std::vector<double> komis;
    std::vector<std::pair<QString, double>> cues;
};

TEST_F(LocalGoFixture, AHandicapSetsTheStonesTheFirstMoverAndTheKomi)
{
    struct Case {
        int handicap;
        int stones;
        int toMove;
        double komi;
    };
    // A handicap of 1 sets no stone and lowers the komi from 6.5 to 0.5. From the three-stone case
    // it can be seen that real handicap stones also hand White the first move.
    for (const Case& c : {Case{0, 0, kGoBlack, 6.5}, Case{1, 0, kGoBlack, 0.5}, Case{3, 3, kGoWhite, 3.5}}) {
        auto game = make(kGoBlack, c.handicap);
        EXPECT_EQ(game->position().stoneCount(), c.stones) << c.handicap;
        EXPECT_EQ(game->position().toMove(), c.toMove) << c.handicap;
        EXPECT_EQ(game->position().komi(), c.komi) << c.handicap;
        EXPECT_EQ(game->phase(), GoPhase::playing);
        EXPECT_EQ(game->end(), GoEnd::none);
        EXPECT_EQ(game->winner(), 0);
    }
    // With three stones White moves first: the computer starts as soon as the game does, given the komi.
    auto game = make(kGoBlack, 3);
    reply({at9(4, 4)});
    // The reply is queued beforehand because start() sets the computer thinking at once. The three
    // handicap stones leave the centre free, so the point is legal.
    game->start();
    EXPECT_TRUE(game->thinking());
    settle();
    EXPECT_EQ(game->position().board()[at9(4, 4)], kGoWhite);
    ASSERT_EQ(komis.size(), 1u);
    EXPECT_EQ(komis.front(), 3.5);
}

TEST_F(LocalGoFixture, TheComputersAnswersPassResignOrFallBackToTheLowestLegalPoint)
{
    struct Case {
        std::optional<int> answer; // none: the request fails
        GoEnd end;
        bool passed;
        std::optional<int> stone;
    };
    // An occupied point and a failed request end alike, on the lowest legal point. That is (0,0),
    // index 0, which is still empty in both cases.
    for (const Case& c : {Case{kGoPass, GoEnd::none, true, std::nullopt}, Case{kGoResign, GoEnd::aiResigned, false, std::nullopt},
                          Case{at9(4, 4), GoEnd::none, false, at9(0, 0)}, Case{std::nullopt, GoEnd::none, false, at9(0, 0)},
                          Case{at9(2, 2), GoEnd::none, false, at9(2, 2)}}) {
        // The script and the cues outlast each game, so a reply left by one case would otherwise
        // be played in the next.
        script->replies.clear();
        cues.clear();
        // The user plays White: the computer opens on the far corner, and the user's stone stands on the
        // point the illegal answer names.
        reply({at9(8, 8)});
        // The user is White here, so the computer's stones are Black and a resignation makes White
        // the winner.
        auto game = make(kGoWhite);
        game->start();
        settle();
        ASSERT_TRUE(game->humanToMove());
        // For the failing case nothing is queued: the script runs dry and the request throws.
        if (c.answer) reply({*c.answer});
        ASSERT_TRUE(game->playHuman(at9(4, 4)));
        // The two steps add up to exactly 450 ms, the least time before an answer is played,
        // although the reply itself is ready at once.
        settle(449ms);
        EXPECT_TRUE(game->thinking()) << "no reply sooner than 450 ms";
        settle(1ms);
        EXPECT_FALSE(game->thinking());
        EXPECT_EQ(game->end(), c.end);
        EXPECT_EQ(game->lastPasser().has_value(), c.passed);
        if (c.end == GoEnd::aiResigned) {
            EXPECT_EQ(game->winner(), kGoWhite);
            EXPECT_EQ(game->phase(), GoPhase::finished);
        }
        if (c.stone) {
            EXPECT_EQ(game->position().lastPoint(), c.stone);
            EXPECT_EQ(game->position().board()[std::size_t(*c.stone)], kGoBlack);
        }
        // Comparing an optional with a number is false when the optional is empty, so the failing
        // case does not get in here.
        if (c.answer == at9(2, 2)) {
            ASSERT_FALSE(cues.empty());
            EXPECT_EQ(cues.back().first, QStringLiteral("turn"));
            EXPECT_DOUBLE_EQ(cues.back().second, 0.4);
        }
    }
    // One case in five ends the game, so exactly one win is stored, under make()'s default size 9
    // and level 2.
    EXPECT_EQ(GoAiRecord::get(store(), 9, 2).wins, 1) << "the computer's resignation is the user's win";
}

TEST_F(LocalGoFixture, ALateAnswerAfterAnUndoIsDroppedAndTheNextTurnPlaysItsOwn)
{
    auto game = make();
    script->delay = 1000ms;
    reply({at9(0, 0), at9(8, 8)});
    game->start();
    ASSERT_TRUE(game->playHuman(at9(4, 4)));
    settle(100ms);
    ASSERT_TRUE(game->thinking());
    EXPECT_TRUE(game->canUndo()) << "undo is allowed while the computer thinks";
    game->undo();
    EXPECT_FALSE(game->thinking());
    EXPECT_TRUE(game->position().history().empty());
    ASSERT_TRUE(game->playHuman(at9(3, 3)));
    // The first request was made at 0 ms and is due at 1000; the second was made at 100 ms and is
    // due at 1100. The clock now stands at 1050, after the stale answer and before the real one.
    settle(950ms);
    EXPECT_EQ(game->position().board()[at9(0, 0)], kGoEmpty) << "the stale answer changed nothing";
    EXPECT_TRUE(game->thinking());
    settle(100ms);
    EXPECT_EQ(game->position().history().size(), 2u);
    EXPECT_EQ(game->position().board()[at9(8, 8)], kGoWhite);
    // One request per turn: dropping the stale answer does not make the game ask again.
    EXPECT_EQ(script->calls, 2);
}

TEST_F(LocalGoFixture, CapturesAndThreeStonesInAtariSoundTheirCues)
{
    struct Case {
        std::vector<int> user;
        std::vector<int> computer;
        QString cue;
    };
    // First the corner stone loses its last liberty. Then the last stone on (0,3) leaves the white
    // row (0,0) to (0,2) just (1,2), which is atari on three stones. In the third case a lone
    // stone is in atari, and the plain placing sound stays.
    const std::vector<Case> cases{
        {{at9(0, 1), at9(1, 0)}, {at9(0, 0)}, QStringLiteral("stone_capture")},
        {{at9(1, 0), at9(1, 1), at9(4, 4), at9(0, 3)}, {at9(0, 0), at9(0, 1), at9(0, 2)}, QStringLiteral("check")},
        {{at9(1, 0), at9(4, 4)}, {at9(0, 0)}, QStringLiteral("stone_")},
    };
    for (const Case& c : cases) {
        script->replies.clear();
        // There is one reply fewer than the user has stones. The cue of the last stone is checked
        // before the computer's answer, which then falls back to a legal point of its own.
        for (const int p : c.computer) script->replies.push_back(std::to_string(p));
        auto game = make();
        game->start();
        for (std::size_t i = 0; i < c.user.size(); ++i) {
            // Cleared before each stone, so front() is the sound of that stone and not of the
            // computer's answer before it.
            cues.clear();
            ASSERT_TRUE(game->playHuman(c.user[i]));
            ASSERT_FALSE(cues.empty());
            if (i + 1 == c.user.size()) {
                EXPECT_TRUE(cues.front().first.startsWith(c.cue)) << cues.front().first.toStdString();
                // The plain prefix also fits the capture sound, so that one has to be ruled out
                // separately.
                if (c.cue == QLatin1String("stone_")) {
                    EXPECT_FALSE(cues.front().first.startsWith(QLatin1String("stone_capture")));
                }
            }
            settle();
        }
    }
}

TEST_F(LocalGoFixture, TheCountingPhaseStartsFromTheProposalAndMarksFlipByGroupOrRegion)
{
    auto game = make();
    game->start();
    reachCounting(*game, sidesEstimate(kWhiteDead));
    EXPECT_EQ(estimates->playouts, std::vector<int>{LocalGoGame::kProposalPlayouts});
    EXPECT_FALSE(game->estimating());
    EXPECT_EQ(sorted(game->deadMarks()), kWhiteDead);
    EXPECT_EQ(sorted(game->proposedDead()), kWhiteDead);
    // A stone of a marked group unmarks the whole group.
    game->toggleDead(at9(6, 2), false);
    EXPECT_EQ(game->deadMarks(), std::vector<int>{at9(2, 1)});
    game->toggleDead(at9(6, 1), false);
    EXPECT_EQ(sorted(game->deadMarks()), kWhiteDead);
    // In region mode one tap flips every white stone inside Black's side.
    game->toggleDead(at9(2, 1), true);
    // The tapped stone was marked, so the region loses its marks, including those of the separate
    // group on (6,1) and (6,2). The next tap in the region sets all three again.
    EXPECT_TRUE(game->deadMarks().empty());
    game->toggleDead(at9(6, 1), true);
    EXPECT_EQ(sorted(game->deadMarks()), kWhiteDead);
    // An empty point changes nothing.
    game->toggleDead(at9(4, 0), false);
    EXPECT_EQ(sorted(game->deadMarks()), kWhiteDead);
    // Area count without komi: with the three marked stones off, Black owns five columns of nine
    // points, 45, and White four columns, 36.
    EXPECT_EQ(game->score().black, 45);
    EXPECT_EQ(game->score().white, 36);
}

TEST_F(LocalGoFixture, TheComputerRefusesOnlyMarksThatTakeOffItsLivingStones)
{
    struct Case {
        const char* what;
        std::vector<int> toggle; // points tapped (by group) after the proposal
        bool accepted;
    };
    // Just the second case costs the computer living stones: (0,5) belongs to its wall of nine,
    // which the estimate holds at -0.9. The third costs the user's own stones, and the fourth
    // spares one of the computer's.
    const std::vector<Case> cases{
        {"the proposal as it stands", {}, true},
        {"a living white group taken off", {at9(0, 5)}, false},
        {"more of the user's own stones taken off", {at9(0, 0), at9(8, 0)}, true},
        {"a dead white stone kept alive", {at9(2, 1)}, true},
    };
    for (const Case& c : cases) {
        script->replies.clear();
        estimates->answers.clear();
        auto game = make();
        game->start();
        reachCounting(*game, sidesEstimate(kWhiteDead));
        for (const int p : c.toggle) game->toggleDead(p, false);
        cues.clear();
        EXPECT_EQ(game->acceptScore(), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(game->phase(), GoPhase::finished) << c.what;
            EXPECT_EQ(game->end(), GoEnd::counted) << c.what;
            ASSERT_TRUE(game->finalScore()) << c.what;
            EXPECT_EQ(game->winner(), game->finalScore()->blackWins() ? kGoBlack : kGoWhite) << c.what;
        } else {
            EXPECT_EQ(game->phase(), GoPhase::scoring) << c.what;
            EXPECT_EQ(sorted(game->deadMarks()), kWhiteDead) << "the marks return to the proposal";
            ASSERT_FALSE(cues.empty());
            EXPECT_EQ(cues.back().first, QStringLiteral("illegal"));
        }
    }
}

TEST_F(LocalGoFixture, WithoutAProposalMarksThatCostTheComputerPointsAreReset)
{
    auto game = make();
    game->start();
    // Set up by hand and not through reachCounting(), which would queue an estimate. With none
    // queued, the request for a proposal fails.
    for (const int p : kWhiteStones) script->replies.push_back(std::to_string(p));
    play(*game, kBlackStones);
    reply({kGoPass});
    game->passHuman();
    settle();
    ASSERT_EQ(game->phase(), GoPhase::scoring);
    EXPECT_FALSE(game->estimating()) << "a failed proposal does not stall the counting";
    EXPECT_TRUE(game->proposedDead().empty());
    game->toggleDead(at9(2, 1), false);
    // With no estimate to judge by, a mark on one of the computer's stones is refused and the
    // marks go back to none. The second try has no marks and is accepted.
    EXPECT_FALSE(game->acceptScore());
    EXPECT_TRUE(game->deadMarks().empty());
    EXPECT_TRUE(game->acceptScore());
}

TEST_F(LocalGoFixture, ResumeTakesBothPassesBackWhicheverSidePassedFirst)
{
    {
        // The user passed, then the computer: the user is to move again.
        auto game = make();
        game->start();
        reachCounting(*game, sidesEstimate({}));
        game->resume();
        EXPECT_EQ(game->phase(), GoPhase::playing);
        EXPECT_FALSE(game->position().lastWasPass());
        // Twelve stones of each side, 24 moves, so both passes are gone from the history.
        EXPECT_EQ(game->position().history().size(), kBlackStones.size() * 2);
        EXPECT_TRUE(game->humanToMove());
        EXPECT_FALSE(game->lastPasser());
        EXPECT_EQ(cues.back().first, QStringLiteral("start"));
        EXPECT_DOUBLE_EQ(cues.back().second, 0.6);
    }
    {
        // The computer passed first, the user second: the computer is to move and thinks.
        script->replies.clear();
        auto game = make();
        game->start();
        reply({kGoPass});
        ASSERT_TRUE(game->playHuman(at9(4, 4)));
        settle();
        ASSERT_EQ(game->lastPasser(), std::optional<int>(kGoWhite));
        estimates->answers.push_back(sidesEstimate({}));
        game->passHuman();
        // True before any settle(): the computer's pass is already on the board, so the user's
        // pass is the second and opens the counting at once.
        ASSERT_EQ(game->phase(), GoPhase::scoring);
        settle();
        game->resume();
        // Stone, pass and pass shrink to the stone alone, which leaves White, the computer, to
        // move.
        EXPECT_EQ(game->position().history().size(), 1u);
        EXPECT_TRUE(game->thinking());
    }
}

TEST_F(LocalGoFixture, TakeBacksStepToTheUsersTurnAndNeedAUserMove)
{
    auto game = make(kGoWhite);
    reply({at9(4, 4), at9(2, 2)});
    game->start();
    settle();
    EXPECT_FALSE(game->canUndo()) << "only the computer has moved";
    ASSERT_TRUE(game->playHuman(at9(3, 3)));
    settle();
    ASSERT_EQ(game->position().history().size(), 3u);
    // The history holds computer, user, computer. Two moves come off, since taking back just the
    // last would leave the computer to move.
    game->undo();
    EXPECT_EQ(game->position().history().size(), 1u);
    EXPECT_TRUE(game->humanToMove());
    EXPECT_EQ(cues.back().first.left(6), QStringLiteral("stone_"));
    EXPECT_DOUBLE_EQ(cues.back().second, 0.6);
}

TEST_F(LocalGoFixture, HintsAskLevelFiveAndAPassHintIsKeptAsMinusOne)
{
    // The delay keeps the request open long enough for hinting() to be seen as true.
    script->delay = 5ms;
    auto game = make();
    game->start();
    reply({kGoPass});
    (void)game->requestHint();
    EXPECT_TRUE(game->hinting());
    settle(10ms);
    EXPECT_FALSE(game->hinting());
    // A pass is stored as a value, so an empty hint still means that there is none.
    EXPECT_EQ(game->hint(), std::optional<int>(kGoPass));
    ASSERT_EQ(asks.size(), 1u);
    // The hint is asked at its own level and not at the game's, which is 2 here.
    EXPECT_EQ(asks.front(), std::make_pair(LocalGoGame::kHintLevel, true));
    // A stone clears it; a failing hint leaves nothing.
    reply({at9(0, 0)});
    ASSERT_TRUE(game->playHuman(at9(4, 4)));
    EXPECT_FALSE(game->hint());
    settle();
    (void)game->requestHint();
    // The computer's answer has used up the last reply, so this request fails.
    settle(10ms);
    EXPECT_FALSE(game->hint());
    EXPECT_FALSE(game->hinting());
}

TEST_F(LocalGoFixture, AnEstimateIsKeptOnlyWhileTheMoveCountStands)
{
    auto game = make();
    game->start();
    GoEstimate shown = sidesEstimate({});
    shown.lead = 4;
    estimates->answers.push_back(shown);
    (void)game->requestEstimate();
    settle(10ms);
    ASSERT_TRUE(game->estimate());
    EXPECT_EQ(game->estimate()->lead, 4);
    EXPECT_EQ(estimates->playouts, std::vector<int>{LocalGoGame::kEstimatePlayouts});
    game->clearEstimate();
    EXPECT_FALSE(game->estimate());
    // An answer that arrives after a stone was placed is dropped.
    test::Gate gate;
    // Holds the second request open while a stone changes the move count. The gate opens after the
    // stone, so the answer arrives for a position that is no longer current.
    estimates->gate = &gate;
    estimates->answers.push_back(shown);
    (void)game->requestEstimate();
    EXPECT_TRUE(game->estimating());
    reply({at9(0, 0)});
    ASSERT_TRUE(game->playHuman(at9(4, 4)));
    gate.open();
    settle(10ms);
    EXPECT_FALSE(game->estimating());
    EXPECT_FALSE(game->estimate());
}

TEST_F(LocalGoFixture, ResultsAreRecordedPerSizeAndLevel)
{
    EXPECT_EQ(GoAiRecord::key(9, 3), QStringLiteral("games.go.ai.9.3"));
    EXPECT_EQ(GoAiRecord::key(13, 5), QStringLiteral("games.go.ai.13.5"));
    auto game = make(kGoBlack, 0, 13, 5);
    game->start();
    game->resign();
    EXPECT_EQ(game->end(), GoEnd::resign);
    EXPECT_EQ(game->winner(), kGoWhite);
    EXPECT_EQ(GoAiRecord::get(store(), 13, 5), (GameAiResults{0, 1, 0}));
    // The same level on another size keeps its own, still empty record.
    EXPECT_EQ(GoAiRecord::get(store(), 9, 5), (GameAiResults{0, 0, 0}));
    // Stored as two strings, wins and then losses.
    EXPECT_EQ(preferences->getStringList(QStringLiteral("games.go.ai.13.5")),
              std::optional<QStringList>(QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    // Three entries read as nothing.
    preferences->setStringList(GoAiRecord::key(19, 3), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(GoAiRecord::get(store(), 19, 3), (GameAiResults{0, 0, 0}));
    game->dispose();
    // The game is finished and disposed by now, so a second resignation must not add another loss.
    game->resign();
    EXPECT_EQ(GoAiRecord::get(store(), 13, 5), (GameAiResults{0, 1, 0}));
}

TEST_F(LocalGoFixture, TheSwitchesDefaultToConfirmAndCoordinatesAndAreStored)
{
    GoSettings settings(store());
    settings.load();
    EXPECT_TRUE(settings.confirmMoves());
    EXPECT_TRUE(settings.coordinates());
    EXPECT_FALSE(settings.tipSeen());
    settings.setCoordinates(false);
    settings.markTipSeen();
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.go.coords")), std::optional<bool>(false));
    EXPECT_EQ(preferences->getBool(QStringLiteral("games.go.tip_seen")), std::optional<bool>(true));
    // A second object over the same store shows that the setters wrote the values through and did
    // not just keep them in memory.
    GoSettings again(store());
    again.load();
    EXPECT_FALSE(again.coordinates());
    EXPECT_TRUE(again.tipSeen());
}

} // namespace
