// The local draughts match with a scripted move source on the virtual clock: the computer's timing, stale
// and unusable answers, take-backs from every state, hints, resignation, the record and the duty.
#include "games/draughts/draughts_local_game.h"

#include "games/shell/game_feedback.h"
#include "platform/preferences.h"
#include "tests/games/draughts/draughts_test_support.h"
#include "tests/support/gate.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <deque>

using namespace kavo;
using namespace kavo::draughts;
using namespace kavo::draughts::testing;
using namespace std::chrono_literals;

namespace {

// The computer's answers, in order, each after the delay or behind the gate; the requests it got.
struct DraughtsReplies {
    // An answer is taken from the front when a call finishes waiting, not when it starts. Once the
    // list is empty, calls answer with no move.
    std::deque<std::optional<DraughtsMove>> replies;
    // Filled before any waiting, so a test can inspect a request whose answer is still held back.
    std::vector<DraughtsAiRequest> requests;
    std::chrono::milliseconds delay{0};
    // Not owned: the gate belongs to the test and must live until the calls parked on it have gone
    // on.
    test::Gate* gate = nullptr;
    Clock* clock = nullptr;
};

// Both parameters are taken by value, so the coroutine frame keeps the script and the request
// alive across its waits, even if the game that asked is gone.
QCoro::Task<std::optional<DraughtsMove>> scriptedDraughts(std::shared_ptr<DraughtsReplies> script, DraughtsAiRequest request)
{
    script->requests.push_back(request);
    // The gate pointer is read once, as the call comes in. Setting it to null later frees no call
    // that already waits; it only lets later calls through.
    if (script->gate != nullptr) co_await script->gate->wait();
    if (script->delay.count() > 0) co_await script->clock->delay(script->delay);
    if (script->replies.empty()) co_return std::nullopt;
    std::optional<DraughtsMove> reply = script->replies.front();
    script->replies.pop_front();
    co_return reply;
}

// Builds a quiet step: one landing square, nothing captured, no crowning. Moves are compared as a
// whole, so the scripted ones need the same shape as the generated ones.
DraughtsMove step(int from, int to) { return DraughtsMove{from, {to}, {}, false}; }

// Member order matters here: the clock is declared first and so destroyed last, after the feedback
// that was built on it, and the folder outlives the preferences whose file lies in it.
class LocalDraughtsFixture : public ::testing::Test {
protected:
    LocalDraughtsFixture() : script(std::make_shared<DraughtsReplies>())
    {
        script->clock = &clock;
        preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json")));
        // Records the name and volume of each cue in the order they come, so that a test can count
        // cues and look at the last one.
        player->setObserver({{}, [this](const QString& name, double volume) { cues.push_back({name, volume}); }});
    }

    // Builds a game against level 3 without starting it; the caller must call start(). Without a
    // board the game begins from the variant's start position.
    std::unique_ptr<LocalDraughtsGame> make(int human = kWhite, DraughtsVariant variant = DraughtsVariant::russian,
                                            std::optional<DraughtsBoard> board = std::nullopt)
    {
        LocalDraughtsOptions options;
        options.feedback = &feedback;
        options.human = human;
        options.level = 3;
        options.variant = variant;
        options.clock = &clock;
        options.store = store();
        options.board = std::move(board);
        // The move source holds its own share of the script, not the fixture, so one script serves
        // all the games a test makes and stays alive as long as any of them.
        const std::shared_ptr<DraughtsReplies> held = script;
        options.aiMove = [held](DraughtsAiRequest request) { return scriptedDraughts(held, std::move(request)); };
        return std::make_unique<LocalDraughtsGame>(std::move(options));
    }
    // The opener hands out the fixture's single Preferences each time, so results written by a
    // game are seen when the test reads the record. It captures a plain pointer, which is good
    // only while the fixture lives.
    GameAiRecord::StoreOpener store()
    {
        Preferences* p = preferences.get();
        return [p]() -> Preferences& { return *p; };
    }
    // A computer's answer still waiting on the clock runs out: its coroutines end before the clock goes.
    void TearDown() override { settle(std::chrono::minutes(1)); }
    // Moves the virtual clock first and then lets Qt deliver what that queued. Without the second
    // step an effect due at this moment might not have shown yet when the test looks.
    void settle(std::chrono::milliseconds d = 500ms)
    {
        clock.advance(d);
        QCoreApplication::processEvents();
    }
    // Matches by the beginning of the name, so a cue whose name goes on after the given text is
    // counted too.
    [[nodiscard]] int count(const char* cue) const
    {
        return int(std::count_if(cues.begin(), cues.end(), [cue](const auto& c) { return c.first.startsWith(QLatin1String(cue)); }));
    }

    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    GameFeedback feedback{clock, player};
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<DraughtsReplies> script;
    std::vector<std::pair<QString, double>> cues;
};

// Russian opening moves on the 8 x 8 board: White c3-d4, Black f6-e5 and the like.
const DraughtsMove kWhiteOpens = step(sq8(5, 2), sq8(4, 3));
// After White's c3-d4 this step leaves f6 empty, so the man on d4 can take the one on e5 and,
// captures being compulsory, must do so.
const DraughtsMove kBlackOpens = step(sq8(2, 5), sq8(3, 4));
// A second Black step, b6-a5. Where White is to move it serves as an answer that cannot be played.
const DraughtsMove kBlackOther = step(sq8(2, 1), sq8(3, 0));

TEST_F(LocalDraughtsFixture, TheComputerOpensAfterTheStartDelayAndTheFloorWithTheHistory)
{
    script->replies = {kBlackOpens};
    // English: Black opens, and the computer plays Black.
    auto game = make(kWhite, DraughtsVariant::english);
    game->start();
    // The computer counts as thinking from start() on, even before its request has gone out, so
    // the user cannot move during the delay.
    EXPECT_TRUE(game->thinking());
    EXPECT_FALSE(game->humanToMove());
    settle(250ms);
    // The request is out by 250 ms and the script answers at once, yet the move appears only at
    // 250 + 450 = 700 ms. The checks at 699 and 700 ms pin the floor to the millisecond.
    ASSERT_EQ(script->requests.size(), 1u);
    EXPECT_EQ(script->requests.front().toMove, kBlack);
    EXPECT_EQ(script->requests.front().level, 3);
    EXPECT_EQ(script->requests.front().variant, DraughtsVariant::english);
    // Even with no move played, the history has one entry for each endgame class of the variant.
    EXPECT_EQ(script->requests.front().history.endgameMoves.size(), DraughtsRules::of(DraughtsVariant::english).endgames.size());
    settle(449ms);
    EXPECT_TRUE(game->position().moves().empty());
    settle(1ms);
    ASSERT_EQ(game->position().moves().size(), 1u);
    EXPECT_EQ(game->position().moves().front(), kBlackOpens);
    EXPECT_FALSE(game->thinking());
    EXPECT_EQ(game->movers(), (std::vector<int>{kBlack}));
    ASSERT_NE(game->animation(), nullptr);
    EXPECT_EQ(game->animation()->move, kBlackOpens);
    EXPECT_TRUE(game->humanToMove());
    // The turn cue follows the computer's animation, at 0.4.
    const int before = count("turn");
    // The cue is tied to the length of the animation, computed for a board of size 8, with 60 ms
    // to spare.
    settle(std::chrono::milliseconds(draughtsMoveMs(kBlackOpens, 8) + 60));
    EXPECT_EQ(count("turn"), before + 1);
    EXPECT_DOUBLE_EQ(cues.back().second, 0.4);
}

TEST_F(LocalDraughtsFixture, AnUnusableAnswerBecomesTheFirstLegalMove)
{
    struct Case {
        std::optional<DraughtsMove> reply;
    };
    // Three kinds of bad answer: none at all, a move that is not legal on this board, and White's
    // own opening, sent when Black is to move. Each must leave the game going.
    for (const Case& c : {Case{std::nullopt}, Case{step(0, 9)}, Case{kWhiteOpens}}) {
        script->replies = {c.reply};
        auto game = make(kWhite);
        game->start();
        ASSERT_TRUE(game->playHuman(kWhiteOpens));
        settle(2000ms);
        ASSERT_EQ(game->position().moves().size(), 2u);
        // A second position replays the user's move, so the expected fallback comes from the rules
        // and not from the game under test.
        DraughtsPosition expected(DraughtsVariant::russian);
        expected.play(kWhiteOpens);
        EXPECT_EQ(game->position().moves().back(), expected.legalMoves().front());
    }
}

TEST_F(LocalDraughtsFixture, TheUsersMoveMustBeLegalAndTheReplyWaitsForItsAnimation)
{
    script->replies = {kBlackOpens};
    auto game = make(kWhite);
    game->start();
    // c3 to e5 is two squares along a diagonal with nothing on d4 to take, so it is refused, and a
    // refusal leaves nothing to undo.
    EXPECT_FALSE(game->playHuman(step(sq8(5, 2), sq8(3, 4))));
    EXPECT_FALSE(game->canUndo());
    ASSERT_TRUE(game->playHuman(kWhiteOpens));
    EXPECT_TRUE(game->thinking());
    EXPECT_TRUE(game->legal().empty());
    EXPECT_FALSE(game->canUndo());
    // This step is legal for Black, but the user plays White: the game must not let the user move
    // for the computer.
    EXPECT_FALSE(game->playHuman(kBlackOpens));
    // The 450 ms floor starts only after the user's own move has finished its animation, so both
    // are added. One millisecond earlier the reply must still be missing.
    const int wait = draughtsMoveMs(kWhiteOpens, 8) + 450;
    settle(std::chrono::milliseconds(wait - 1));
    EXPECT_EQ(game->position().moves().size(), 1u);
    settle(1ms);
    EXPECT_EQ(game->position().moves().size(), 2u);
    EXPECT_TRUE(game->canUndo());
}

TEST_F(LocalDraughtsFixture, UndoTakesBackToTheUsersLastMove)
{
    // The user moves first: undo restores the start.
    {
        script->replies = {kBlackOpens};
        auto game = make(kWhite);
        game->start();
        ASSERT_TRUE(game->playHuman(kWhiteOpens));
        settle(2000ms);
        // One undo removes two moves, the computer's reply and the user's move before it, and with
        // them the last move, the animation and the list of movers.
        game->undo();
        EXPECT_TRUE(game->position().moves().empty());
        EXPECT_EQ(game->position().board(), draughtsStartBoard(DraughtsVariant::russian));
        EXPECT_TRUE(game->movers().empty());
        EXPECT_FALSE(game->canUndo());
        EXPECT_EQ(game->lastMove(), std::nullopt);
        EXPECT_EQ(game->animation(), nullptr);
        EXPECT_TRUE(game->humanToMove());
    }
    // The user plays second: the computer's opening stays.
    {
        // The script is shared with the block above, so its requests are cleared to let the count
        // at the end cover this game alone.
        script->requests.clear();
        // The second answer is a Black step while White is to move, so the game plays White's
        // first legal move instead. The test needs only a third move, not a particular one.
        script->replies = {kWhiteOpens, kBlackOther};
        auto game = make(kBlack);
        game->start();
        settle(1000ms);
        // The computer's opening alone cannot be undone, since there is no move of the user's to
        // go back to.
        EXPECT_FALSE(game->canUndo());
        ASSERT_TRUE(game->playHuman(kBlackOpens));
        settle(2000ms);
        ASSERT_EQ(game->position().moves().size(), 3u);
        EXPECT_EQ(game->movers(), (std::vector<int>{kWhite, kBlack, kWhite}));
        game->undo();
        ASSERT_EQ(game->position().moves().size(), 1u);
        EXPECT_EQ(game->position().moves().front(), kWhiteOpens);
        EXPECT_EQ(game->lastMove(), kWhiteOpens);
        EXPECT_TRUE(game->humanToMove());
        EXPECT_FALSE(game->canUndo());
        // No new turn: the user is to move.
        settle(2000ms);
        // Two requests, for the opening and for the reply. A third would mean that undo had set
        // the computer thinking again.
        EXPECT_EQ(script->requests.size(), 2u);
    }
}

TEST_F(LocalDraughtsFixture, UndoAfterALossByTheRulesResumesBeforeTheUsersMove)
{
    // White's c3-d4 walks into the man on e5, which takes it and lands on c3. The script is empty,
    // so the capture comes from the fallback, and White is left without pieces and loses.
    const DraughtsBoard board = boardOf(DraughtsVariant::russian, {{5, 2, W}, {3, 4, B}});
    auto game = make(kWhite, DraughtsVariant::russian, board);
    game->start();
    ASSERT_TRUE(game->playHuman(kWhiteOpens));
    settle(2000ms);
    EXPECT_EQ(game->end(), DraughtsEnd::rules);
    EXPECT_EQ(game->winner(), kBlack);
    // The second number counts losses; the result is filed under the variant and level 3, the
    // level make() sets.
    EXPECT_EQ(DraughtsAiRecord::get(store(), DraughtsVariant::russian, 3), (GameAiResults{0, 1, 0}));
    ASSERT_TRUE(game->canUndo());
    game->undo();
    EXPECT_EQ(game->end(), DraughtsEnd::none);
    EXPECT_EQ(game->winner(), 0);
    EXPECT_EQ(game->position().board(), board);
    EXPECT_TRUE(game->humanToMove());
    // The man on c3 again has its two steps, to b4 and d4.
    EXPECT_EQ(game->legal().size(), 2u);
}

TEST_F(LocalDraughtsFixture, AnAnswerArrivingAfterAResignationIsDropped)
{
    test::Gate gate;
    script->gate = &gate;
    script->replies = {kBlackOpens, kBlackOther};
    auto game = make(kWhite);
    game->start();
    ASSERT_TRUE(game->playHuman(kWhiteOpens));
    // Long enough for the request to go out and stop at the gate, so the resignation meets an
    // answer that is truly under way.
    settle(1000ms);
    EXPECT_TRUE(game->thinking());
    EXPECT_FALSE(game->canUndo());
    // Resigning is allowed while the computer thinks; undoing is not.
    script->gate = nullptr;
    const std::uint64_t generation = game->generation();
    game->resign();
    // The generation has to rise with the resignation, so that work begun under the old number can
    // be told from current work.
    EXPECT_GT(game->generation(), generation);
    gate.open();
    settle(1000ms);
    // Only the user's move is on the board: the answer came through the open gate after the end
    // and was not played.
    EXPECT_EQ(game->position().moves().size(), 1u);
    EXPECT_EQ(game->end(), DraughtsEnd::resign);
    EXPECT_EQ(script->requests.size(), 1u);
}

TEST_F(LocalDraughtsFixture, AHintIsDroppedByUndoAndClearedByTheUsersMove)
{
    test::Gate gate;
    script->replies = {kBlackOpens};
    auto game = make(kWhite);
    game->start();
    ASSERT_TRUE(game->playHuman(kWhiteOpens));
    settle(2000ms);
    // The scripted hint is legal in the position it is asked for, so it is the undo that keeps it
    // from showing.
    const DraughtsMove second = game->legal().front();
    script->replies = {second};
    script->gate = &gate;
    auto hinting = game->requestHint();
    EXPECT_TRUE(game->hinting());
    // The request is recorded before the clock moves, so requestHint() asks at once, without the
    // delay and the floor of the computer's turns.
    EXPECT_EQ(script->requests.back().level, LocalDraughtsGame::kHintLevel);
    game->undo();
    gate.open();
    settle(100ms);
    EXPECT_FALSE(game->hinting());
    EXPECT_EQ(game->hint(), std::nullopt);
    // Asked again without an undo, the hint shows until the user moves.
    script->gate = nullptr;
    // The undo brought back the start position, where c3-d4 is legal again and can be shown.
    script->replies = {kWhiteOpens};
    auto again = game->requestHint();
    settle(10ms);
    EXPECT_EQ(game->hint(), kWhiteOpens);
    // The hint goes with any move of the user's; the last legal move is played here, not the
    // hinted one.
    ASSERT_TRUE(game->playHuman(game->legal().back()));
    EXPECT_EQ(game->hint(), std::nullopt);
}

TEST_F(LocalDraughtsFixture, ResigningTwiceRecordsOnceAndBlocksUndo)
{
    script->replies = {kBlackOpens};
    auto game = make(kWhite, DraughtsVariant::brazilian);
    game->start();
    ASSERT_TRUE(game->playHuman(kWhiteOpens));
    settle(2000ms);
    game->resign();
    // The second call finds the game over and must change nothing: the record below stays at one
    // loss.
    game->resign();
    EXPECT_EQ(game->end(), DraughtsEnd::resign);
    EXPECT_EQ(game->winner(), kBlack);
    // Two moves have been played, so it is the resignation that forbids undo; a loss by the rules
    // can still be taken back.
    EXPECT_FALSE(game->canUndo());
    EXPECT_EQ(DraughtsAiRecord::get(store(), DraughtsVariant::brazilian, 3), (GameAiResults{0, 1, 0}));
}

TEST_F(LocalDraughtsFixture, AResignationBeforeTheTurnCueSilencesIt)
{
    script->replies = {kBlackOpens};
    auto game = make(kWhite, DraughtsVariant::english);
    game->start();
    // At 700 ms the computer's move has just been made and its animation still runs, so the turn
    // cue is due but has not sounded.
    settle(700ms);
    ASSERT_TRUE(game->humanToMove());
    const int before = count("turn");
    game->resign();
    settle(std::chrono::milliseconds(draughtsMoveMs(kBlackOpens, 8) + 60));
    EXPECT_EQ(count("turn"), before);
}

TEST_F(LocalDraughtsFixture, RecordKeysAndAMalformedRecordIsOverwritten)
{
    EXPECT_EQ(DraughtsAiRecord::key(DraughtsVariant::english, 4), QStringLiteral("games.draughts.ai.english.4"));
    EXPECT_EQ(DraughtsAiRecord::key(DraughtsVariant::international, 1), QStringLiteral("games.draughts.ai.international.1"));
    // Two entries, one of them no number, do not form a record; it reads as all zeros, and the
    // next add counts up from there, dropping the stray 1.
    preferences->setStringList(QStringLiteral("games.draughts.ai.russian.2"), {QStringLiteral("x"), QStringLiteral("1")});
    EXPECT_EQ(DraughtsAiRecord::get(store(), DraughtsVariant::russian, 2), (GameAiResults{0, 0, 0}));
    DraughtsAiRecord::add(store(), DraughtsVariant::russian, 2, QStringLiteral("w"));
    EXPECT_EQ(DraughtsAiRecord::get(store(), DraughtsVariant::russian, 2), (GameAiResults{1, 0, 0}));
}

TEST_F(LocalDraughtsFixture, TheDutyFollowsTheRulesAndAChainAlwaysCaptures)
{
    struct Case {
        DraughtsVariant variant;
        DraughtsBoard board;
        DraughtsNarrowing narrowing;
    };
    // One man takes one, another takes two: under the majority rule the single is gone.
    const auto unequal = [](DraughtsVariant v) { return boardOf(v, {{7, 0, W}, {6, 1, B}, {7, 6, W}, {6, 5, B}, {4, 5, B}}); };
    // Each white man can take exactly one piece, so a majority rule has nothing to remove and the
    // duty is the plain one to capture.
    const auto equal = [](DraughtsVariant v) { return boardOf(v, {{7, 0, W}, {6, 1, B}, {7, 6, W}, {6, 5, B}}); };
    for (const Case& c : {Case{DraughtsVariant::russian, unequal(DraughtsVariant::russian), DraughtsNarrowing::capture},
                          Case{DraughtsVariant::brazilian, unequal(DraughtsVariant::brazilian), DraughtsNarrowing::mostCaptured},
                          Case{DraughtsVariant::brazilian, equal(DraughtsVariant::brazilian), DraughtsNarrowing::capture},
                          Case{DraughtsVariant::brazilian, draughtsStartBoard(DraughtsVariant::brazilian), DraughtsNarrowing::none}}) {
        auto game = make(kWhite, c.variant, c.board);
        game->start();
        EXPECT_EQ(game->narrowing(), c.narrowing) << int(c.variant);
    }
    // White has captures here, but White is the computer: the duty is reported only for the user's
    // own turn.
    auto thinking = make(kBlack, DraughtsVariant::russian, equal(DraughtsVariant::russian));
    thinking->start();
    EXPECT_EQ(thinking->narrowing(), DraughtsNarrowing::none);
    EXPECT_TRUE(thinking->legal().empty());
}

} // namespace
