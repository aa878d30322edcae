// The seat clock on the virtual clock: its text, warning, time-out guard, low-time cue, colours and tick;
// and the game "now" of the given clock.
#include "games/shell/game_clock_view.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"

#include "game_shell_fixture.h"

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// The fixture turns times into clock states and puts clock views on the shared test window. A test
// builds a state with state(), hands it to shown(), moves the virtual clock with advance() and
// reads the view back. Time-outs are counted through an int that the test body owns.
class GameClock : public GameShellTest {
protected:
    // The reference is the instant at which millis was true, so agoMillis makes a state that is
    // already old. Both the monotonic and the wall reading go back by the same amount, in
    // microseconds, to stay one consistent instant. With millis 3'000 and agoMillis 5'000, a
    // running clock is already 2 s past zero.
    GameClockState state(std::int64_t millis, bool running, GameFeedback* feedback = nullptr, std::int64_t agoMillis = 0)
    {
        GameClockState s;
        s.remainingMillis = millis;
        s.reference = gameNow(clock);
        s.reference.monotonicMicros -= agoMillis * 1000;
        s.reference.wall = s.reference.wall.plusMicros(-agoMillis * 1000);
        s.running = running;
        s.feedback = feedback;
        return s;
    }
    // The view is parented to the window, so no test deletes it. The callback keeps the pointer to
    // the counter, so that int must stay alive while time is advanced. Pending events are
    // processed first, so that the checks see a view that is really shown.
    GameClockView* shown(GameClockState s, int* timeouts)
    {
        auto* view = new GameClockView(clock, [timeouts] { ++*timeouts; }, s, &window);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

TEST_F(GameClock, Texts)
{
    // From 20 s up the text is whole seconds rounded up, so 61'001 gives 1:02. Below that it is
    // tenths cut down, so 19'999 gives 19.9 and never 20.0. Hours appear at 3'600'000, and a
    // negative time reads as zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {20'000, "0:20"}, {19'999, "19.9"}, {61'001, "1:02"}, {3'600'000, "1:00:00"}, {3'725'000, "1:02:05"},
        {9'400, "9.4"},   {0, "0.0"},       {-500, "0.0"},    {599'000, "9:59"},
    };
    for (const auto& [millis, text] : cases) EXPECT_EQ(gameClockText(millis), QString::fromLatin1(text)) << millis;
}

TEST_F(GameClock, WarningFromTenSeconds)
{
    int timeouts = 0;
    // The two values sit one millisecond apart around the limit, which shows that 10'000 itself
    // already warns. The clock is stopped so that neither value can drift.
    GameClockView* view = shown(state(10'001, false), &timeouts);
    EXPECT_FALSE(view->warning());
    view->setState(state(10'000, false));
    EXPECT_TRUE(view->warning());
}

TEST_F(GameClock, StoppedClockShowsItsTimeClampedAndNeverTimesOut)
{
    int timeouts = 0;
    GameClockView* view = shown(state(-500, false), &timeouts);
    EXPECT_EQ(view->text(), QStringLiteral("0.0"));
    EXPECT_FALSE(view->isTicking());
    advance(5'000);
    EXPECT_EQ(timeouts, 0);
}

TEST_F(GameClock, TimesOutOnceAndAgainOnlyThreeSecondsAfterANewInstant)
{
    int timeouts = 0;
    // 3 s left as of 5 s ago is 2 s overdue, so the text is clamped from the first paint while the
    // call is expected within the next 200 ms.
    GameClockView* view = shown(state(3'000, true, nullptr, 5'000), &timeouts);
    EXPECT_EQ(view->text(), QStringLiteral("0.0"));
    advance(200);
    EXPECT_EQ(timeouts, 1);
    advance(2'000);
    EXPECT_EQ(timeouts, 1);

    GameClockState same = view->state();
    view->setState(same); // the same instant: still fired
    // By now 3.2 s have passed since the view was shown. The count staying at 1 shows that waiting
    // alone does not rearm the guard, and that a new reference instant is needed too.
    advance(1'000);
    EXPECT_EQ(timeouts, 1);

    view->setState(state(0, true)); // a new instant, 3.2 s after the call: at once on the next tick
    advance(200);
    EXPECT_EQ(timeouts, 2);
    view->setState(state(0, true)); // another new instant within 3 s: held back until 3 s have passed
    // 2'000 ms stay inside the 3 s hold whichever tick made the last call. The further 1'200 bring
    // the total to 3'200, which is past it.
    advance(2'000);
    EXPECT_EQ(timeouts, 2);
    advance(1'200);
    EXPECT_EQ(timeouts, 3);
}

TEST_F(GameClock, LowTimeCueOncePerSecondForTheOwnClockOnly)
{
    auto player = std::make_shared<MethodChannelGameSoundPlayer>();
    std::vector<double> volumes;
    // The first observer is left empty because only played sounds matter here. The prefix test
    // keeps other cues out of the count.
    player->setObserver({{}, [&volumes](const QString& name, double volume) {
                             if (name.startsWith(QStringLiteral("low"))) volumes.push_back(volume);
                         }});
    GameFeedback feedback(clock, player);
    int timeouts = 0;
    shown(state(10'500, true, &feedback), &timeouts);
    shown(state(10'500, true, nullptr), &timeouts); // the opponent's clock
    // 12 s carry the 10.5 s clock past zero, so ten is the full count of the run and not a value
    // caught midway.
    advance(12'000);
    ASSERT_EQ(volumes.size(), 10u);
    for (double volume : volumes) EXPECT_DOUBLE_EQ(volume, 0.8);

    // The two earlier clocks are still on the window and past zero, so the empty list below also
    // shows that they have gone quiet.
    volumes.clear();
    shown(state(5'000, false, &feedback), &timeouts); // stopped: no cue
    advance(6'000);
    EXPECT_TRUE(volumes.empty());
}

TEST_F(GameClock, TicksOnlyWhileRunningAndShown)
{
    int timeouts = 0;
    GameClockView* view = shown(state(60'000, true), &timeouts);
    EXPECT_TRUE(view->isTicking());
    view->hide();
    EXPECT_FALSE(view->isTicking());
    view->show();
    EXPECT_TRUE(view->isTicking());
    // The view is still visible here, so it is the stopped state alone that ends the ticking.
    view->setState(state(60'000, false));
    EXPECT_FALSE(view->isTicking());
}

TEST_F(GameClock, CountsOnMonotonicTimeWhateverTheWallClockDoes)
{
    int timeouts = 0;
    GameClockView* view = shown(state(60'000, true), &timeouts);
    advance(2'000);
    EXPECT_EQ(view->left(), 58'000);
    // The wall clock goes back one hour, then forward two, with no monotonic time passing at the
    // first step. left() must not move until advance(200) takes 60'000 - 2'000 down to 57'800.
    clock.setWallTime(clock.now().plusMicros(-3'600'000'000LL));
    EXPECT_EQ(view->left(), 58'000);
    clock.setWallTime(clock.now().plusMicros(7'200'000'000LL));
    advance(200);
    EXPECT_EQ(view->left(), 57'800);
    EXPECT_EQ(timeouts, 0);
}

TEST_F(GameClock, ColoursOfRunningStoppedAndWarning)
{
    int timeouts = 0;
    GameClockView* view = shown(state(60'000, true), &timeouts);
    view->resize(view->sizeHint());
    advance(100);
    EXPECT_EQ(view->fillColor(), tokens().ink);
    EXPECT_EQ(view->textColor(), 0xFFFFFFFFu);
    // The probe sits 2 px below the top edge, clear of the digits, so it reads the fill and not
    // the text.
    EXPECT_TRUE(near(probe(snapshot(*view), {view->width() / 2.0, 2.0}), tokens().ink));
    view->setState(state(9'000, true));
    advance(50);
    EXPECT_NE(view->fillColor(), tokens().danger); // changing over 100 ms
    advance(60);
    EXPECT_EQ(view->fillColor(), tokens().danger);
    // Stopping moves the danger colour from the fill to the text. Each change is followed by 110
    // ms so that the 100 ms transition has ended before the colours are read.
    view->setState(state(9'000, false));
    advance(110);
    EXPECT_EQ(view->fillColor(), tokens().surfaceRaised);
    EXPECT_EQ(view->textColor(), tokens().danger);
    view->setState(state(30'000, false));
    advance(110);
    EXPECT_EQ(view->textColor(), tokens().inkSecondary);
    useDark();
    view->setState(state(30'000, true));
    advance(110);
    EXPECT_EQ(view->textColor(), tokens().canvas);
}

TEST_F(GameClock, GameNowReadsTheGivenClock)
{
    const GameInstant before = gameNow(clock);
    EXPECT_EQ(before.wall, clock.now());
    advance(1'500);
    EXPECT_EQ(gameElapsedMillis(before, gameNow(clock)), 1'500);
}

} // namespace
} // namespace kavo::test
