// The classic match stage: taps and the one swap in flight, the hint, spectators and the wait for the
// opponent, position updates with their wave replays on the clock, the result titles and malformed
// positions.
#include "games/classic/classic_result.h"
#include "games/classic/game_motion.h"
#include "games/classic/match_gem.h"
#include "games/classic/match_stage.h"
#include "tests/games/classic/classic_stage_fixture.h"
#include "tests/support/gate.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_board_bounds.h"

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

// Drives one match stage at a time through taps, new positions and a clock the tests move by hand.
// Building a stage hands it a config whose callbacks write back into the fixture: a swap lands in
// `sent`, may wait at the gate and comes back with `accept`. The tests then read the stage's state
// beside the cues and haptics the base fixture has counted. Flags that go into the config have to
// be set before it is built, while the flags read by the callbacks may change at any time before
// the tap.
class MatchStage : public ClassicStageTest {
protected:
    // The stage over the position; the swaps it sends are recorded and answered with `accept`.
    KavoMatchStage& show(Json position, int seat = 0, bool live = true)
    {
        // Deleting the old stage lets a test call this repeatedly, but child pointers fetched
        // before the call dangle afterwards and have to be looked up again.
        delete stage;
        stage = new KavoMatchStage(state(), config(std::move(position), seat, live), stageHost);
        stage->setGeometry(stageHost->rect());
        stage->show();
        QCoreApplication::processEvents();
        return *stage;
    }
    KavoMatchConfig config(Json position, int seat = 0, bool live = true)
    {
        KavoMatchConfig c;
        c.position = std::make_shared<const Json>(std::move(position));
        c.mySeat = seat;
        c.live = live;
        // Copied when the config is built, so changing `sound` later has no effect on a stage
        // already shown.
        c.sound = sound;
        // `hold` and `accept` are read through `this` when a swap is sent, and `accept` after the
        // gate has opened, so a test can still change the answer while the swap is waiting.
        c.onAction = [this](Json action) -> QCoro::Task<bool> {
            sent.push_back(action);
            if (hold) co_await gate->wait();
            co_return accept;
        };
        c.onAgain = [this] { ++agains; };
        return c;
    }
    // Blocks until the tap's task has ended. A tap that sends a swap while `hold` is set must not
    // go through here, because the test could no longer reach the line that opens the gate.
    void tap(int cell) { runSync(stage->tap(cell)); }
    [[nodiscard]] QString titleText() const
    {
        // Without a result on the stage this gives an empty string, so a title comparison fails
        // instead of crashing.
        auto* title = stage->findChild<QLabel*>(QStringLiteral("classic-result-title"));
        return title != nullptr ? title->text() : QString();
    }

    KavoMatchStage* stage = nullptr;
    std::vector<Json> sent;
    bool accept = true;
    bool sound = true;
    bool hold = false;
    std::unique_ptr<Gate> gate = std::make_unique<Gate>();
    int agains = 0;
};

TEST_F(MatchStage, TapsSelectMoveTheSelectionAndSendOneLegalSwap)
{
    show(classicPosition("match_playing"));
    ASSERT_TRUE(stage->playable());
    tap(7);
    EXPECT_EQ(stage->selected(), 7);
    // The board is six cells wide: from cell 7 (row 1, column 1) the partners are 7 + 1 = 8 to the
    // right and 7 + 6 = 13 below.
    EXPECT_EQ(stage->partners(), (std::vector<int>{8, 13}));
    EXPECT_TRUE(stage->cell(8)->look().partner);
    EXPECT_TRUE(heard().isEmpty()); // a selection is a haptic only
    EXPECT_EQ(haptics, 1);
    tap(7); // the selected cell again: deselect, no feedback
    EXPECT_FALSE(stage->selected());
    EXPECT_EQ(haptics, 1);
    tap(7);
    tap(30); // no partner: the selection moves there
    EXPECT_EQ(stage->selected(), 30);
    EXPECT_TRUE(sent.empty());
    tap(7);
    // Set after the selecting tap, so that the next tap leaves its swap waiting and the state in
    // between can be looked at.
    hold = true;
    bool answered = false;
    // The task is started without waiting for it. The lambda captures nothing because its closure
    // dies at the end of this statement while the coroutine is still suspended; the parameters
    // live on in the coroutine's frame, and `answered` belongs to the test body.
    [](QCoro::Task<void> swap, bool& done) -> QCoro::Task<void> {
        co_await std::move(swap);
        done = true;
    }(stage->tap(13), answered);
    EXPECT_TRUE(stage->busy());
    // The selection goes when the swap leaves, not when the answer arrives.
    EXPECT_FALSE(stage->selected());
    EXPECT_FALSE(stage->playable());
    EXPECT_FALSE(stage->cell(0)->isEnabled()); // taps are ignored while the swap is out
    gate->open();
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_FALSE(stage->busy());
    // Of the taps above, four selected, one deselected and one sent, so a single action is
    // expected.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Json{{"type", "match_swap"}, {"a", 7}, {"b", 13}}));
    const QStringList cues = heard();
    ASSERT_EQ(cues.size(), 1);
    EXPECT_EQ(cueOf(cues[0]), QStringLiteral("promote"));
}

TEST_F(MatchStage, ARefusedSwapPlaysNothingAndQuietSuccessIsAHaptic)
{
    struct Case {
        const char* name;
        bool accept;
        bool sound;
        int cues;
        // -1 leaves the haptics unchecked for that row.
        int haptics;
    };
    for (const Case& c : {Case{"refused", false, true, 0, 0}, Case{"accepted, muted", true, false, 0, 1},
                          Case{"accepted", true, true, 1, -1}}) {
        // Both flags come before `show`, which builds the config from `sound`.
        accept = c.accept;
        sound = c.sound;
        show(classicPosition("match_playing"));
        tap(20);
        (void)heard();
        // Selecting cell 20 has a haptic of its own, so the count starts again here and covers the
        // second tap alone. Cell 26 lies directly below: 20 + 6.
        haptics = 0;
        tap(26);
        EXPECT_EQ(heard().size(), c.cues) << c.name;
        if (c.haptics >= 0) {
            EXPECT_EQ(haptics, c.haptics) << c.name; // a cue brings its own haptic
        }
        EXPECT_FALSE(stage->busy()) << c.name;
        EXPECT_FALSE(stage->selected()) << c.name;
    }
}

TEST_F(MatchStage, HintsSpectatorsAndTheWaitForTheOpponent)
{
    show(classicPosition("match_playing"));
    auto* hint = stage->findChild<QAbstractButton*>(QStringLiteral("match-hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isEnabled());
    // The hint selects the first cell of a swap and leaves the sending to the player.
    hint->click();
    EXPECT_EQ(stage->selected(), 7);
    EXPECT_TRUE(sent.empty());

    Json none = classicPosition("match_playing");
    // Legal swaps come from the position's "choices", not from the tiles: 7 and 8 are still
    // neighbours with the same tiles as before, yet the tap on 8 finds no swap to send.
    none["choices"] = Json::array();
    show(none);
    // Looked up again because `show` deleted the stage that owned the first button.
    hint = stage->findChild<QAbstractButton*>(QStringLiteral("match-hint"));
    EXPECT_FALSE(hint->isEnabled());
    tap(7);
    tap(8); // no legal swap: the selection just moves
    EXPECT_EQ(stage->selected(), 8);
    EXPECT_TRUE(sent.empty());

    // Seat -1 is a spectator. The stage stays live here, so it is the seat that blocks the taps
    // and the hint.
    show(classicPosition("match_playing"), -1);
    EXPECT_EQ(stage->statusText(), QStringLiteral("Watching"));
    tap(7);
    EXPECT_FALSE(stage->selected());
    EXPECT_FALSE(stage->findChild<QAbstractButton*>(QStringLiteral("match-hint"))->isEnabled());
    EXPECT_FALSE(stage->cell(7)->isEnabled());

    show(classicPosition("match_race_waiting"));
    EXPECT_EQ(stage->statusText(), QStringLiteral("Waiting for opponent"));
    tap(7);
    EXPECT_FALSE(stage->selected());
}

TEST_F(MatchStage, UpdatesKeepOrDropTheSelection)
{
    struct Case {
        const char* name;
        // A function rather than a finished config, so that the row's config is built at the
        // moment it is handed over, after the stage is up and cell 7 is selected.
        std::function<KavoMatchConfig()> next;
        bool kept;
    };
    const Case cases[] = {
        {"same tiles", [this] { return config(classicPosition("match_playing")); }, true},
        {"same tiles, no longer live", [this] { return config(classicPosition("match_playing"), 0, false); }, false},
        {"same tiles, another seat", [this] { return config(classicPosition("match_playing"), 1); }, false},
        {"new tiles", [this] {
             Json p = classicPosition("match_playing");
             // Adding one modulo 5 gives a different tile whatever the old one was, for example 4
             // becomes 0.
             p["tiles"][0] = (p["tiles"][0].get<int>() + 1) % 5;
             return config(p);
         }, false},
    };
    for (const Case& c : cases) {
        show(classicPosition("match_playing"));
        tap(7);
        stage->setConfig(c.next());
        EXPECT_EQ(stage->selected().has_value(), c.kept) << c.name;
        // In the last row the tiles change but "last" does not, so there are no new waves to play
        // and the final board is shown at once.
        EXPECT_FALSE(stage->shown().has_value()) << c.name;
    }
}

TEST_F(MatchStage, NewTilesWithTheSameLastReplayNothing)
{
    Json first = classicPosition("match_cascade");
    show(first);
    Json next = first;
    next["tiles"][5] = (next["tiles"][5].get<int>() + 1) % 5;
    // The counter is compared rather than given a fixed value, since opening the stage may already
    // have moved it.
    const int generation = stage->waveGeneration();
    stage->setConfig(config(next));
    EXPECT_FALSE(stage->shown().has_value());
    // The clock has to run as well: a replay that was merely scheduled would show itself within
    // these 200 ms.
    run(200);
    EXPECT_FALSE(stage->shown().has_value());
    // New tiles move the generation on even when nothing is played.
    EXPECT_GT(stage->waveGeneration(), generation);
}

TEST_F(MatchStage, WavesReplayOnTheClockPacedByTheirNumber)
{
    struct Case {
        int waves;
        int step;
    };
    // The steps fit 150 ms divided by the number of waves, rounded and held between 14 and 60.
    // Three waves give 50, four give 37.5 and so 38, two would give 75 and stop at 60, and twenty
    // would give 7.5 and stop at 14.
    for (const Case& c : {Case{1, 60}, Case{2, 60}, Case{3, 50}, Case{4, 38}, Case{5, 30}, Case{10, 15}, Case{11, 14}, Case{20, 14}}) {
        EXPECT_EQ(matchWaveStep(c.waves).count(), c.step) << c.waves;
        // Two waves share the 60 ms step of one wave, so checking the number is enough.
        if (c.waves == 2) continue;
        show(classicPosition("match_playing"));
        stage->hide(); // the replay's steps only: no frames to paint
        Json next = classicPosition("match_playing");
        Json waves = Json::array();
        // Wave i starts with (cell + i) % 5 and ends one higher, which makes the end of a wave the
        // start of the next. Cell 0 therefore counts the waves: wave 4 shows 4 and then 0.
        for (int i = 0; i < c.waves; ++i) {
            Json before = Json::array(), after = Json::array();
            for (int cell = 0; cell < 36; ++cell) {
                before.push_back((cell + i) % 5);
                after.push_back((cell + i + 1) % 5);
            }
            waves.push_back(Json{{"before", before}, {"removed", {i % 36}}, {"after", after}, {"points", 10}});
        }
        // The position carries the board as it stands after the last wave, so the replay ends on
        // the tiles that stay.
        next["tiles"] = waves.back()["after"];
        next["last"] = Json{{"waves", waves}, {"reshuffled", false}};
        stage->setConfig(config(next));
        // A wave takes two steps, first the old tiles with the removed cells clearing, then the
        // refilled ones. Three waves last 3 * 2 * 50 = 300 ms.
        for (int i = 0; i < c.waves; ++i) {
            ASSERT_TRUE(stage->shown()) << c.waves << " waves, wave " << i;
            EXPECT_EQ(stage->shown()->at(0), i % 5) << c.waves << " waves, wave " << i; // "before"
            EXPECT_TRUE(stage->clearing().contains(i % 36));
            EXPECT_FALSE(stage->playable());
            run(c.step);
            EXPECT_EQ(stage->shown()->at(0), (i + 1) % 5); // "after"
            EXPECT_TRUE(stage->clearing().empty());
            // After the last wave this second step also ends the replay, so the checks below need
            // no extra time.
            run(c.step);
        }
        EXPECT_FALSE(stage->shown().has_value()) << c.waves;
        EXPECT_TRUE(stage->playable());
        // The status adds up the points of the waves: three waves at 10 points read "Cascade 3
        // +30".
        EXPECT_EQ(stage->statusText(), QStringLiteral("Cascade %1   +%2").arg(c.waves).arg(10 * c.waves));
    }
}

TEST_F(MatchStage, ANewerPositionCancelsAReplayAndReducedMotionPlaysNone)
{
    show(classicPosition("match_playing"));
    stage->setConfig(config(classicPosition("match_cascade")));
    ASSERT_TRUE(stage->shown());
    run(50 + 10); // into the first wave's refill
    Json newer = classicPosition("match_playing");
    newer["score"] = 1100;
    // Built before tile 0 changes below, so the wave holds the old board while the position holds
    // the new one.
    newer["last"] = Json{{"waves", {Json{{"before", newer["tiles"]}, {"removed", {1}}, {"after", newer["tiles"]}, {"points", 100}}}}};
    newer["tiles"][0] = (newer["tiles"][0].get<int>() + 2) % 5;
    stage->setConfig(config(newer));
    ASSERT_TRUE(stage->shown());
    // The replay starts over with the new position's wave; nothing of the interrupted one is left
    // in the clearing set.
    EXPECT_EQ(stage->clearing(), std::set<int>{1}); // its own first wave
    // One wave is two steps of 60 ms.
    run(120);
    EXPECT_FALSE(stage->shown().has_value());

    state().resources().conserveEnergy = true;
    // The cascade's waves are new to the stage again, so without the energy setting this update
    // would start a replay.
    stage->setConfig(config(classicPosition("match_cascade")));
    EXPECT_FALSE(stage->shown().has_value());
    state().resources().conserveEnergy = false;
}

TEST_F(MatchStage, ResultTitlesFollowTheOutcome)
{
    struct Case {
        const char* name;
        Json position;
        int seat;
        QString title;
        bool trophy;
    };
    // The drawn position is reused with a winner, so the same data reads as a win from seat 1 and
    // as "Good game" from seat 0.
    Json raceWon = classicPosition("match_draw");
    raceWon["status"] = "won";
    raceWon["winner"] = 1;
    Json lost = classicPosition("match_won");
    lost["status"] = "lost";
    const Case cases[] = {
        {"team win", classicPosition("match_won"), 1, QStringLiteral("You won!"), true},
        {"race won by the seat", raceWon, 1, QStringLiteral("You won!"), true},
        {"race won by the other", raceWon, 0, QStringLiteral("Good game"), false},
        {"draw", classicPosition("match_draw"), 0, QStringLiteral("Draw"), false},
        {"target missed", lost, 0, QStringLiteral("Target not reached"), false},
    };
    for (const Case& c : cases) {
        show(c.position, c.seat);
        auto* result = stage->findChild<KavoClassicResult*>();
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(titleText(), c.title) << c.name;
        EXPECT_EQ(result->showsTrophy(), c.trophy) << c.name;
        if (QString::fromLatin1(c.name) == u"draw") {
            EXPECT_TRUE(result->burst()->quiet());
        }
        auto* again = stage->findChild<QPushButton*>(QStringLiteral("classic-again"));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isEnabled());
    }
    // The stage is still the one from the last row. The update changes its result in place and, no
    // longer being live, disables the again button.
    stage->setConfig(config(classicPosition("match_won"), 0, false));
    EXPECT_FALSE(stage->findChild<QPushButton*>(QStringLiteral("classic-again"))->isEnabled());
    EXPECT_FALSE(stage->findChild<QWidget*>(QStringLiteral("match-reshuffle"))->isHidden());
    stage->setConfig(config(classicPosition("match_playing")));
    // findChild also finds hidden widgets, so the result has to be gone from the tree, not just
    // out of sight.
    EXPECT_EQ(stage->findChild<KavoClassicResult*>(), nullptr);
}

TEST_F(MatchStage, AFinishedRoundShowsWholeInTheSpaceItIsGiven)
{
    const auto boardSide = [this] { return stage->findChild<QWidget*>(QStringLiteral("match-board"))->width(); };
    // The room page publishes its stage area; the board gives way to the result under it.
    auto* bounds = new VeradBoardBounds(stageHost, QSizeF(388, 820));
    show(classicPosition("match_playing"));
    const int playing = boardSide();
    EXPECT_LE(stage->sizeHint().height(), 820);
    show(classicPosition("match_won"));
    EXPECT_LE(stage->sizeHint().height(), 820);
    EXPECT_LT(boardSide(), playing);
    // Without published bounds the window's height is the space.
    delete bounds;
    window.resize(420, 860);
    // `show` takes the stage's size from its host, so the host must have the new size first.
    stageHost->setGeometry(window.rect());
    show(classicPosition("match_won"));
    EXPECT_LE(stage->sizeHint().height(), 860);
}

TEST_F(MatchStage, EmptyAndMalformedPositionsDrawWhatTheyCan)
{
    Json empty = classicPosition("match_playing");
    // No tiles hide the board alone; the header stays up. isHidden reads the widget's own flag and
    // so does not depend on whether the window is on screen.
    empty["tiles"] = Json::array();
    show(empty);
    EXPECT_TRUE(stage->findChild<QWidget*>(QStringLiteral("match-board"))->isHidden());
    EXPECT_FALSE(stage->findChild<QWidget*>(QStringLiteral("match-header"))->isHidden());
    EXPECT_NE(stage->findChild<QWidget*>(QStringLiteral("match-status")), nullptr);

    Json odd = classicPosition("match_playing");
    // A string and a fraction are both read as an empty cell, and cell 5 after them keeps its
    // tile.
    odd["tiles"][3] = "ruby";
    odd["tiles"][4] = 2.5;
    // One choice lacks its second cell and the other is no object, so neither makes a legal pair
    // and the two taps just select.
    odd["choices"] = Json{{{"a", 1}}, 7};
    odd["target"] = "lots";
    odd["progress"] = "full";
    odd["last"] = Json{{"waves", "many"}};
    show(odd);
    EXPECT_TRUE(stage->cell(3)->look().empty);
    EXPECT_TRUE(stage->cell(4)->look().empty);
    EXPECT_FALSE(stage->cell(5)->look().empty);
    EXPECT_FALSE(stage->legal(1, 2));
    tap(1);
    tap(2);
    EXPECT_TRUE(sent.empty());

    Json ragged = classicPosition("match_playing");
    // 35 tiles do not fill the 36 cells, and a board of the wrong length is hidden rather than
    // drawn in part.
    ragged["tiles"].erase(ragged["tiles"].begin());
    show(ragged);
    EXPECT_TRUE(stage->findChild<QWidget*>(QStringLiteral("match-board"))->isHidden());
    // A bare string has no fields to look up at all, and the stage must still build.
    show(Json("not a position"));
    EXPECT_TRUE(stage->findChild<QWidget*>(QStringLiteral("match-board"))->isHidden());
}

} // namespace
} // namespace kavo::test
