// The ludo animation scene on the virtual clock: plans, cue times, sprites, finals, speeds and die states,
// and every view of whole computer matches played through one scene.
#include "games/ludo/ludo_scene.h"
#include "tests/games/ludo/ludo_screens_support.h"
#include "tests/verad/verad_widget_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace kavo::ludo_tests {
namespace {

using namespace kavo::ludo;
using namespace kavo::ludo::screens_test;

struct CueAt {
    LudoCue cue;
    double time;
};
struct FxAt {
    LudoFxKind kind;
    double time;
};

// Records cues and new effects with the plan time at which they happened.
class LudoScene : public kavo::test::VeradWidgetTest {
protected:
    LudoScene()
    {
        // Stamps each cue with the plan time at the moment of the call. Plan time starts again at
        // zero with each event's plan, so times from different events must not be compared.
        scene.onCue = [this](LudoCue cue, const LudoViewEvent&) { cues.push_back({cue, scene.planTime()}); };
        // Hands the key back as the label's text, so labels appear without any translation.
        scene.labelText = [](const QString& key) { return std::optional<QString>(key); };
        QObject::connect(&scene, &ludo::LudoScene::changed, [this] {
            // The scene lists its effects on every change, so the same one is seen many times.
            // Only those born after the last clock value seen are new: with seenClock at 100, one
            // born at 101 is recorded now and skipped at the next change. Starting at -1 lets an
            // effect born at clock 0 count too.
            for (const LudoFx& fx : scene.effects())
                if (fx.born > seenClock) effects.push_back({fx.kind, scene.planTime()});
            seenClock = scene.clock();
        });
    }

    // Frames until the scene is idle (at most a minute of clock time).
    void runIdle()
    {
        // Goes one millisecond at a time, because cue times are only as exact as the frames that
        // fire them. The limit ends the loop even if the scene never comes to rest.
        for (int i = 0; i < 60000 && !scene.idle(); ++i) advance(1);
    }
    [[nodiscard]] std::vector<double> timesOf(LudoCue cue) const
    {
        std::vector<double> out;
        for (const CueAt& c : cues)
            if (c.cue == cue) out.push_back(c.time);
        return out;
    }

    // The fixture shares its name with the class under test, so the scene's type has to be written
    // with its namespace here.
    ludo::LudoScene scene;
    std::vector<CueAt> cues;
    std::vector<FxAt> effects;
    double seenClock = -1;
};

// Plan times are sampled once a real millisecond: 1.35 plan milliseconds at the base speed.
constexpr double kSlack = 1.5;

TEST_F(LudoScene, OneOrdinaryStepLasts265WithItsHopAt150)
{
    scene.snap({{0, 0, spotOf(0, 0, 5)}});
    scene.enqueue(moveEvent(0, moveOf(0, 0, 5, {{6, "step"}})));
    ASSERT_FALSE(scene.idle());
    // One step is 175 of travel plus a tail of 90.
    EXPECT_DOUBLE_EQ(scene.planLength(), 265);
    EXPECT_DOUBLE_EQ(scene.speed(), 1.35);
    // 60 real milliseconds are 81 plan milliseconds at 1.35: the piece is in mid-step and its hop
    // at 150 hasn't sounded yet.
    advance(60);
    // Sprites and spots are keyed by seat * 4 + piece, so seat 0's piece 0 is key 0.
    ASSERT_EQ(scene.sprites().count(0), 1u);
    EXPECT_GT(scene.sprites().at(0).lift, 0);
    runIdle();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].cue, LudoCue::hop);
    EXPECT_NEAR(cues[0].time, 150, kSlack);
    // A sprite lives only while its piece moves; afterwards the spot alone says where the piece
    // stands.
    EXPECT_TRUE(scene.sprites().empty());
    EXPECT_EQ(scene.spots().at(0), spotOf(0, 0, 6));
}

TEST_F(LudoScene, StepsOfEveryViaCueAtTheirTimes)
{
    struct Case {
        const char* via;
        double length;
        LudoCue cue;
        double cueAt;
    };
    // Each length is the step's own time plus the tail of 90. Only the bounce behaves like an
    // ordinary step, with its hop at 150; the others cue as they set off, and a slide borrows the
    // hop sound.
    const Case cases[] = {
        {"takeoff", 480 + 90, LudoCue::takeoff, 0}, {"enter", 480 + 90, LudoCue::takeoff, 0},
        {"jump", 460 + 90, LudoCue::jump, 0},       {"slide", 560 + 90, LudoCue::hop, 0},
        {"bounce", 175 + 90, LudoCue::hop, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.via);
        cues.clear();
        // The second argument also empties the queue, so each case starts from a scene at rest.
        scene.snap({{1, 2, spotOf(1, 2, 10)}}, true);
        scene.enqueue(moveEvent(1, moveOf(1, 2, 10, {{14, c.via}})));
        EXPECT_DOUBLE_EQ(scene.planLength(), c.length);
        runIdle();
        ASSERT_EQ(cues.size(), 1u);
        EXPECT_EQ(cues[0].cue, c.cue);
        EXPECT_NEAR(cues[0].time, c.cueAt, kSlack);
    }
}

TEST_F(LudoScene, AFlightShootsAt410WithItsDust640Later)
{
    LudoMoveEvent move = moveOf(0, 0, 19, {{31, "fly"}});
    const LudoSpot victim = spotOf(2, 1, 52);
    move.captured.push_back(LudoCaptured{1, 1, victim, "shot"});
    // Seat 1 plays colour 2 here, so seat and colour differ. The scene needs this list before the
    // move is queued to send the shot piece to the right hangar; taking the seat for the colour
    // would give colour 1's.
    scene.colours = {0, 2};
    scene.snap({{0, 0, spotOf(0, 0, 19)}, {1, 1, victim}});
    scene.enqueue(moveEvent(0, move));
    runIdle();
    ASSERT_EQ(timesOf(LudoCue::fly).size(), 1u);
    ASSERT_EQ(timesOf(LudoCue::shot).size(), 1u);
    EXPECT_NEAR(timesOf(LudoCue::shot)[0], 410, kSlack);
    std::vector<double> dust;
    bool trail = false;
    for (const FxAt& fx : effects) {
        if (fx.kind == LudoFxKind::dust) dust.push_back(fx.time);
        trail = trail || fx.kind == LudoFxKind::trail;
    }
    EXPECT_TRUE(trail);
    ASSERT_EQ(dust.size(), 1u);
    // The shot lands at 410 and the piece takes 640 to fall back, so the dust comes at 1050.
    EXPECT_NEAR(dust[0], 410 + 640, kSlack);
    // The shot piece rests in its hangar (colour 2: the seat's colour), the flyer on its landing.
    EXPECT_EQ(scene.spots().at(5), spotOf(2, 1, -1));
    EXPECT_EQ(scene.spots().at(0), spotOf(0, 0, 31));
}

TEST_F(LudoScene, ACaptureByLandingStartsAtTheEndOfItsStepAndAnUnreachedOneAtThePathsEnd)
{
    LudoMoveEvent move = moveOf(0, 0, 5, {{6, "step"}, {7, "step"}});
    // This piece stands where the first step lands, so it is hit at 175. The next one, at progress
    // 30, is on no cell of the path and waits for the path's end at 350.
    move.captured.push_back(LudoCaptured{1, 0, spotOf(0, 0, 6), "hit"});
    move.captured.push_back(LudoCaptured{1, 1, spotOf(1, 1, 30), "hit"});
    move.captured.push_back(LudoCaptured{1, 0, spotOf(0, 0, 6), "hit"}); // named twice: launched once
    scene.snap({{0, 0, spotOf(0, 0, 5)}, {1, 0, spotOf(0, 0, 6)}, {1, 1, spotOf(1, 1, 30)}});
    scene.enqueue(moveEvent(0, move));
    // The last knock-back decides the length: 350 + 660 = 1010, later than the 835 at which the
    // first one ends and the 440 of the path with its tail.
    EXPECT_DOUBLE_EQ(scene.planLength(), 350 + 660);
    runIdle();
    const std::vector<double> impacts = timesOf(LudoCue::impact);
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_NEAR(impacts[0], 175, kSlack);
    EXPECT_NEAR(impacts[1], 350, kSlack);
}

TEST_F(LudoScene, ACrashEnds720AfterThePathWithNoTableCueOfItsOwn)
{
    LudoMoveEvent move = moveOf(0, 0, 5, {{6, "step"}});
    move.crash = true;
    // moveOf takes the destination from the last step, so a crash has to replace it with the
    // hangar, progress -1.
    move.to = spotOf(0, 0, -1);
    scene.snap({{0, 0, spotOf(0, 0, 5)}});
    scene.enqueue(moveEvent(0, move));
    // The crash replaces the usual tail of 90: 175 + 720 = 895, just long enough for the dust at
    // 875.
    EXPECT_DOUBLE_EQ(scene.planLength(), 175 + 720);
    runIdle();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].cue, LudoCue::hop);
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects[0].kind, LudoFxKind::crash);
    EXPECT_NEAR(effects[0].time, 175, kSlack);
    EXPECT_EQ(effects.back().kind, LudoFxKind::dust);
    EXPECT_NEAR(effects.back().time, 175 + 60 + 640, kSlack);
    EXPECT_EQ(scene.spots().at(0), spotOf(0, 0, -1));
}

TEST_F(LudoScene, AGoalMoveCuesGoalAndLastsPathPlus470)
{
    scene.snap({{0, 0, spotOf(0, 0, 56)}});
    scene.enqueue(moveEvent(0, moveOf(0, 0, 56, {{57, "step"}})));
    // Reaching 57 adds 380 between the step and its tail, 645 in all. The goal cue sounds at 175,
    // as the piece arrives.
    EXPECT_DOUBLE_EQ(scene.planLength(), 175 + 380 + 90);
    runIdle();
    ASSERT_EQ(timesOf(LudoCue::goal).size(), 1u);
    EXPECT_NEAR(timesOf(LudoCue::goal)[0], 175, kSlack);
}

TEST_F(LudoScene, RollPlansSettleByTheirDiesOwnRollStart)
{
    struct Case {
        int rolledFor;
        const char* outcome;
        double settle;
        double length;
        bool rollStart;
    };
    // A roll takes 620 plan milliseconds, less what the die has already rolled, but never under
    // 160. After 200 real milliseconds 270 are used up and 350 remain; after 400 it is 540, and
    // the 80 left are raised to 160. The outcome then sets the pause: 480 for a move, 1000 for
    // none, 1280 for three sixes.
    const Case cases[] = {
        {-1, "move", 620, 620 + 480, true},
        {200, "move", 350, 350 + 480, false},
        {400, "none", 160, 160 + 1000, false},
        {-1, "three_sixes", 620, 620 + 1280, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        cues.clear();
        if (c.rolledFor >= 0) {
            scene.startRolling(2);
            advance(c.rolledFor);
        }
        // Read after startRolling, so a roll begun by hand is already counted. The die keeps its
        // count from case to case, which is why the final state is compared with this number and
        // not a fixed one.
        const int rolls = scene.die(2).value().rolls;
        scene.enqueue(rollEvent(2, 6, c.outcome));
        EXPECT_DOUBLE_EQ(scene.planLength(), c.length);
        runIdle();
        // The plan cues the start only when it sets the die rolling itself; a die already rolling
        // settles without it.
        EXPECT_EQ(timesOf(LudoCue::rollStart).size(), c.rollStart ? 1u : 0u);
        ASSERT_EQ(timesOf(LudoCue::rollSettled).size(), 1u);
        EXPECT_NEAR(timesOf(LudoCue::rollSettled)[0], c.settle, kSlack);
        if (std::string(c.outcome) == "none") {
            EXPECT_NEAR(timesOf(LudoCue::noMove).at(0), c.settle + 420, kSlack);
        }
        if (std::string(c.outcome) == "three_sixes") {
            EXPECT_NEAR(timesOf(LudoCue::threeSixes).at(0), c.settle + 420, kSlack);
        }
        EXPECT_EQ(scene.die(2).value(), (LudoDieState{6, false, c.rollStart ? rolls + 1 : rolls}));
    }
}

TEST_F(LudoScene, BacklogSpeedsByTheEventsStillWaiting)
{
    struct Case {
        int waiting;
        double speed;
    };
    // The speed rises at 3, 6 and 11 waiting events, to 1.5, 2.2 and 3.2 times the base of 1.35.
    const Case cases[] = {{0, 1.35}, {2, 1.35}, {3, 2.025}, {5, 2.025}, {6, 2.97}, {10, 2.97}, {11, 4.32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        double seen = 0;
        int started = 0;
        scene.onEvent = [&](const LudoViewEvent&) {
            // The second event is the one measured, because the first starts on an empty queue,
            // before the others are added.
            if (++started == 2) seen = scene.speed();
        };
        scene.enqueue(LudoViewEvent{0, 0, LudoRetireEvent{}});
        // Adds one more than the case's number: with 3 waiting, four are queued behind the first,
        // and three remain when the second starts.
        for (int i = 0; i <= c.waiting; ++i) scene.enqueue(LudoViewEvent{0, 0, LudoRetireEvent{}});
        runIdle();
        EXPECT_NEAR(seen, c.speed, 1e-9);
    }
}

TEST_F(LudoScene, PenaltyFinishAndRetirePlans)
{
    scene.snap({{3, 1, spotOf(3, 1, 20)}});
    scene.enqueue(LudoViewEvent{0, 3, LudoPenaltyEvent{1, spotOf(3, 1, 20), spotOf(3, 1, -1)}});
    // Checked before the other two events are queued; they wait their turn and the penalty's plan
    // comes first.
    EXPECT_DOUBLE_EQ(scene.planLength(), 1100);
    scene.enqueue(LudoViewEvent{0, 3, LudoFinishEvent{1}});
    scene.enqueue(LudoViewEvent{0, 3, LudoRetireEvent{}});
    runIdle();
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0].cue, LudoCue::penalty);
    EXPECT_EQ(cues[1].cue, LudoCue::finish);
    EXPECT_EQ(cues[2].cue, LudoCue::retire);
    // Key 13 is seat 3, piece 1.
    EXPECT_EQ(scene.spots().at(13), spotOf(3, 1, -1));
    // A silent knock-back leaves no dust; the finish leaves its sparkle.
    bool dust = false;
    bool sparkle = false;
    for (const FxAt& fx : effects) {
        dust = dust || fx.kind == LudoFxKind::dust;
        sparkle = sparkle || fx.kind == LudoFxKind::sparkle;
    }
    EXPECT_FALSE(dust);
    EXPECT_TRUE(sparkle);
}

TEST_F(LudoScene, SnapWithClearQueueMidPlanFiresNothingMore)
{
    scene.snap({{0, 0, spotOf(0, 0, 5)}});
    scene.enqueue(moveEvent(0, moveOf(0, 0, 5, {{6, "step"}, {7, "step"}})));
    scene.enqueue(rollEvent(0, 3));
    // About 54 plan milliseconds in: the first step is under way, its hop still to come, and the
    // roll is waiting.
    advance(40);
    ASSERT_FALSE(scene.sprites().empty());
    int idles = 0;
    scene.onIdle = [&] { ++idles; };
    scene.snap({{0, 0, spotOf(0, 0, 5)}}, true);
    EXPECT_TRUE(scene.idle());
    EXPECT_FALSE(scene.current().has_value());
    EXPECT_TRUE(scene.sprites().empty());
    const std::size_t before = cues.size();
    // The dropped move and roll would need 440 + 1100 plan milliseconds, about 1140 real ones, so
    // two seconds would bring out any cue left behind.
    advance(2000);
    EXPECT_EQ(cues.size(), before);
    // Clearing the queue by a snap is not the end of a plan, so onIdle stays silent.
    EXPECT_EQ(idles, 0);
    EXPECT_EQ(scene.spots().at(0), spotOf(0, 0, 5));
}

TEST_F(LudoScene, ReconcileAndDieStates)
{
    const std::vector<LudoPieceView> pieces{{0, 0, spotOf(0, 0, 3)}, {1, 2, spotOf(1, 2, -1)}};
    scene.snap(pieces);
    int notified = 0;
    QObject::connect(&scene, &ludo::LudoScene::changed, [&] { ++notified; });
    // Reconcile reports and signals a change only when the pieces differ from the spots held.
    EXPECT_FALSE(scene.reconcile(pieces));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(scene.reconcile({pieces[0]}));
    EXPECT_EQ(notified, 1);
    // A piece missing from the new list is removed: key 6 is seat 1, piece 2.
    EXPECT_EQ(scene.spots().count(6), 0u);

    scene.setDie(1, 4);
    EXPECT_EQ(scene.die(1).value(), (LudoDieState{4, false, 0}));
    scene.startRolling(1);
    scene.startRolling(1);
    // The second start finds the die already rolling and adds nothing, so the count is 1. The old
    // face stays until a new one is set.
    EXPECT_EQ(scene.die(1).value(), (LudoDieState{4, true, 1}));
    scene.setDie(1, 4);
    EXPECT_EQ(scene.die(1).value(), (LudoDieState{4, false, 1}));
    // Seats outside 0 to 3 must be accepted without effect, as must stopping a die that never
    // rolled.
    scene.setDie(7, 2);
    scene.startRolling(-1);
    scene.stopRolling(9);
    scene.startRolling(3);
    scene.stopRolling(3);
    // A die stopped before it had a face stays without one, but its roll is counted.
    EXPECT_EQ(scene.die(3).value(), (LudoDieState{std::nullopt, false, 1}));
}

TEST_F(LudoScene, TheTickerRunsOnlyWhileSomethingMoves)
{
    EXPECT_FALSE(scene.ticking());
    scene.enqueue(LudoViewEvent{0, 0, LudoRetireEvent{}});
    EXPECT_TRUE(scene.ticking());
    runIdle();
    // The ticker may run on briefly after the scene is idle, so it gets a few milliseconds to
    // stop.
    advance(5);
    EXPECT_FALSE(scene.ticking());
    const double clock = scene.clock();
    advance(500);
    EXPECT_DOUBLE_EQ(scene.clock(), clock);
}

TEST_F(LudoScene, ReducedMotionRunsAtTopSpeedWithoutLiftOrTravellingEffects)
{
    scene.reduceMotion = true;
    LudoMoveEvent move = moveOf(0, 0, 19, {{31, "fly"}});
    scene.snap({{0, 0, spotOf(0, 0, 19)}});
    scene.enqueue(moveEvent(0, move));
    // The same speed as with eleven events waiting, though nothing is queued behind this move.
    EXPECT_DOUBLE_EQ(scene.speed(), 4.32);
    advance(60);
    ASSERT_EQ(scene.sprites().count(0), 1u);
    EXPECT_DOUBLE_EQ(scene.sprites().at(0).lift, 0);
    EXPECT_DOUBLE_EQ(scene.sprites().at(0).scale, 1);
    runIdle();
    ASSERT_EQ(timesOf(LudoCue::fly).size(), 1u);
    for (const FxAt& fx : effects) EXPECT_EQ(fx.kind, LudoFxKind::label);
}

// The cues of one event in the order the summary table gives them.
void expectCueOrder(const LudoViewEvent& event, const std::vector<LudoCue>& got)
{
    if (const auto* roll = std::get_if<LudoRollEvent>(&event.detail)) {
        std::vector<LudoCue> settled;
        // The start cue is set aside because it depends on whether the die was already rolling.
        // When it comes first, the size check allows no second one.
        for (LudoCue cue : got)
            if (cue != LudoCue::rollStart) settled.push_back(cue);
        std::vector<LudoCue> want{LudoCue::rollSettled};
        if (roll->outcome == "none") want.push_back(LudoCue::noMove);
        if (roll->outcome == "three_sixes") want.push_back(LudoCue::threeSixes);
        EXPECT_EQ(settled, want);
        if (!got.empty() && got.front() == LudoCue::rollStart) {
            EXPECT_EQ(got.size(), want.size() + 1);
        }
        return;
    }
    if (const auto* move = std::get_if<LudoMoveEvent>(&event.detail)) {
        std::vector<LudoCue> steps;
        std::vector<LudoCue> wantSteps;
        int captures = 0;
        for (LudoCue cue : got) {
            // Capture cues may fall between two steps, so they are counted apart and the steps'
            // own order is compared without them.
            if (cue == LudoCue::shot || cue == LudoCue::crash || cue == LudoCue::impact) ++captures;
            else if (cue != LudoCue::goal) steps.push_back(cue);
        }
        for (const LudoPathStep& step : move->path) {
            if (step.via == "takeoff" || step.via == "enter") wantSteps.push_back(LudoCue::takeoff);
            else if (step.via == "jump") wantSteps.push_back(LudoCue::jump);
            else if (step.via == "fly") wantSteps.push_back(LudoCue::fly);
            else wantSteps.push_back(LudoCue::hop);
        }
        EXPECT_EQ(steps, wantSteps);
        std::set<int> captured;
        // The set drops a piece named twice, as the scene launches it once.
        for (const LudoCaptured& c : move->captured) captured.insert(c.seat * 4 + c.piece);
        EXPECT_EQ(captures, int(captured.size()));
        const bool goal = !move->crash && move->to.goal();
        // Works both ways: a goal cue has to come last when the piece reached the goal, and must
        // not end the list otherwise, nor after a crash.
        EXPECT_EQ(!got.empty() && got.back() == LudoCue::goal, goal);
        return;
    }
    const LudoCue only = std::holds_alternative<LudoPenaltyEvent>(event.detail) ? LudoCue::penalty
                         : std::holds_alternative<LudoFinishEvent>(event.detail) ? LudoCue::finish
                                                                                 : LudoCue::retire;
    EXPECT_EQ(got, std::vector<LudoCue>{only});
}

// Feeds one scene the events of a whole match, view by view, and lets it come to rest before
// comparing all its spots with the view's pieces. A mistake thus shows at the event that caused it
// and not only at the end.
void playWholeMatch(kavo::test::VirtualClock& clock, const char* rule, std::uint64_t seed)
{
    const std::vector<LudoView> views = computerMatch(rule, seed);
    ASSERT_GT(views.size(), 20u);
    // computerMatch stops after a limited number of steps, so this makes sure the match really
    // ended.
    ASSERT_NE(views.back().status, "playing");
    ludo::LudoScene scene;
    std::map<std::int64_t, std::vector<LudoCue>> cues;
    scene.onCue = [&](LudoCue cue, const LudoViewEvent& event) { cues[event.seq].push_back(cue); };
    scene.colours = views.front().seatColours;
    scene.snap(views.front().pieces);
    std::int64_t seen = 0;
    // Events already in the first view are part of the pieces just snapped; playing them again
    // would move those pieces twice.
    for (const LudoViewEvent& event : views.front().events) seen = std::max(seen, event.seq);
    std::map<std::int64_t, LudoViewEvent> played;
    int moves = 0;
    for (const LudoView& view : views) {
        for (const LudoViewEvent& event : view.events) {
            // A view may repeat events of earlier views, so only higher sequence numbers are
            // played.
            if (event.seq <= seen) continue;
            seen = event.seq;
            played.emplace(event.seq, event);
            moves += std::holds_alternative<LudoMoveEvent>(event.detail) ? 1 : 0;
            scene.enqueue(event);
        }
        for (int i = 0; i < 20000 && !scene.idle(); ++i) clock.advance(std::chrono::milliseconds(16));
        ASSERT_TRUE(scene.idle());
        std::map<int, LudoSpot> want;
        for (const LudoPieceView& piece : view.pieces) want[piece.seat * 4 + piece.piece] = piece.spot;
        ASSERT_EQ(scene.spots(), want) << "after event " << seen;
    }
    EXPECT_GT(moves, 40);
    for (const auto& [seq, event] : played) {
        SCOPED_TRACE(seq);
        // An event that fired no cue gets an empty list here and fails the check, instead of being
        // passed over.
        expectCueOrder(event, cues[seq]);
    }
}

TEST_F(LudoScene, WholeFlightMatchEndsOnEveryViewsPieces)
{
    // Only the fixture's clock is used; the match is played on a scene of its own.
    playWholeMatch(clock, "flight", 41);
}

TEST_F(LudoScene, WholeLudoMatchEndsOnEveryViewsPieces)
{
    playWholeMatch(clock, "ludo", 42);
}

} // namespace
} // namespace kavo::ludo_tests
