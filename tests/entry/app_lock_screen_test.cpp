// The lock screen: empty, wrong, failing and running unlocks, the keyboard focus 80 ms after the next
// frame (after an entrance transition, not while a dialog is above, dropped outside the front), and the
// cover's fresh screen for every lock.
#include "entry/app_lock_cover.h"
#include "entry/app_lock_screen.h"
#include "entry/entry_layout.h"
#include "tests/entry/screen_fixture.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The fake lock stands in for the real one: tests queue its answers, may hold an attempt open, and
// read back from its unlocks list which passwords were submitted. The helpers look widgets up by
// object name, so a screen must be hosted before they are called.
class AppLockScreenTest : public EntryScreenFixture {
protected:
    // The lock flags are set before the screen is constructed, so it starts out against a locked
    // state. It also fills state_, which the callback in answerWrong dereferences.
    AppLockScreen& makeScreen()
    {
        AppState& state = initialisedState();
        state.lock().appLockEnabled = true;
        state.lock().unlocked = false;
        state_ = &state;
        auto* screen = new AppLockScreen(state, lock);
        host(screen);
        return *screen;
    }
    QLineEdit* field() const { return find<QLineEdit>("local-password-input"); }
    // A hidden label counts as no message, so text left in it while hidden cannot satisfy a check.
    // The label is used without a null check, so the screen must exist first.
    QString message() const
    {
        const QLabel* label = find<QLabel>("app-lock-message");
        return label->isVisible() ? label->text() : QString();
    }
    // The attempt's answer: the real lock sets the status as it answers false.
    void answerWrong()
    {
        lock->answers.push_back(FakeAppLock::Answer::no);
        // The callback reads state_ when the attempt runs, not when it is installed, and it stays
        // installed for later attempts, while the queued answer is a single entry.
        lock->beforeAnswer = [this] { state_->setStatusText(en("appPasswordWrong")); };
    }

    // Shared with the screen or cover under test, so answers and the gate can still be changed
    // after construction.
    std::shared_ptr<FakeAppLock> lock = std::make_shared<FakeAppLock>();
    AppState* state_ = nullptr;
};

TEST_F(AppLockScreenTest, AnEmptyFieldAsksForThePasswordAndVerifiesNothing)
{
    makeScreen();
    find<PrimaryAction>("app-lock-unlock")->click();
    EXPECT_EQ(message(), en("appPasswordRequired"));
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::warning});
    EXPECT_TRUE(lock->unlocks.isEmpty());
}

TEST_F(AppLockScreenTest, SpacesAreSubmittedAsTypedAndAWrongPasswordLeavesNothingInTheField)
{
    makeScreen();
    answerWrong();
    // Three spaces tell an empty field from a blank one: trimming them would end in the
    // password-required message and leave unlocks empty.
    type("local-password-input", QStringLiteral("   "));
    QTest::keyClick(field(), Qt::Key_Return);
    QCoreApplication::processEvents(); // Enter submits from the event loop
    ASSERT_EQ(lock->unlocks, QStringList{QStringLiteral("   ")});
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::error});
    EXPECT_TRUE(field()->text().isEmpty());
    // Nothing typed comes back through the field's history either.
    field()->undo();
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(message(), en("appPasswordWrong"));
    EXPECT_FALSE(field()->isReadOnly());
    EXPECT_EQ(focused(), field());
}

TEST_F(AppLockScreenTest, TheFieldShowsDotsAndOffersNoSuggestions)
{
    makeScreen();
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    // The field itself is passed to the query because a style may answer differently for a single
    // widget.
    EXPECT_EQ(field()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field()), 0x2022);
    EXPECT_TRUE(field()->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_TRUE(field()->inputMethodHints() & Qt::ImhNoPredictiveText);
    EXPECT_EQ(field()->accessibleName(), en("password"));
}

TEST_F(AppLockScreenTest, AFailingAttemptAsksForARetryAndKeepsThePassword)
{
    makeScreen();
    // A failure is not a wrong password: it says nothing about the text, so the text stays for
    // another try and no haptic is played.
    lock->answers.push_back(FakeAppLock::Answer::fail);
    type("local-password-input", QStringLiteral("secret"));
    QTest::keyClick(field(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(message(), en("retry"));
    EXPECT_EQ(field()->text(), QStringLiteral("secret"));
    EXPECT_TRUE(haptics.empty());
    EXPECT_TRUE(find<PrimaryAction>("app-lock-unlock")->isEnabled());
}

TEST_F(AppLockScreenTest, OneAttemptAtATime)
{
    AppLockScreen& screen = makeScreen();
    // The gate must be in place before the first Return, otherwise the attempt could finish before
    // the repeated submits arrive.
    lock->hold = std::make_shared<Gate>();
    type("local-password-input", QStringLiteral("secret"));
    QTest::keyClick(field(), Qt::Key_Return);
    QTest::keyClick(field(), Qt::Key_Return);
    find<PrimaryAction>("app-lock-unlock")->click();
    EXPECT_TRUE(screen.busy());
    EXPECT_TRUE(field()->isReadOnly());
    EXPECT_FALSE(find<PrimaryAction>("app-lock-unlock")->isEnabled());
    EXPECT_EQ(lock->unlocks.size(), 1);
    // The checks follow with no event loop pass in between, so the held attempt has to complete
    // within open() itself. No answer was queued, and the attempt counts as a success.
    lock->hold->open();
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::success});
    EXPECT_TRUE(field()->text().isEmpty());
}

TEST_F(AppLockScreenTest, TheFieldTakesTheFocusEightyMillisecondsAfterTheNextFrame)
{
    makeScreen();
    EXPECT_NE(focused(), field());
    // 79 ms is the last moment without focus and one more makes 80. The second call must not
    // restart the wait, or its 1 ms would fall far short.
    frameThen(79);
    EXPECT_NE(focused(), field());
    frameThen(1);
    EXPECT_EQ(focused(), field());
}

TEST_F(AppLockScreenTest, ADialogAboveKeepsTheFocusWhereItIs)
{
    AppLockScreen& screen = makeScreen();
    auto* overlayHost = new VeradOverlayHost(screen.window());
    auto* dialog = new VeradOverlay;
    // The dialog is up before the 80 ms have passed, so it is already above the screen when the
    // focus would be taken.
    auto opened = overlayHost->open(dialog);
    QCoreApplication::processEvents();
    frameThen(80);
    EXPECT_NE(focused(), field());
    dialog->dismiss();
    QCoreApplication::processEvents();
}

TEST_F(AppLockScreenTest, AShortWindowScrollsAndALargeOneCentresTheColumn)
{
    AppLockScreen& screen = makeScreen();
    auto* layout = screen.findChild<EntryLayout*>();
    screen.window()->resize(420, 160);
    screen.resize(420, 160);
    // Layout changes are delivered as events, so sizes and the scroll range are only current after
    // this pass.
    QCoreApplication::processEvents();
    EXPECT_GT(layout->verticalScrollBar()->maximum(), 0);
    screen.window()->resize(1200, 900);
    screen.resize(1200, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout->verticalScrollBar()->maximum(), 0);
    // The box is mapped into the screen's coordinates, so its left edge compares directly with the
    // 1200 pixel width.
    const QRect column(layout->box()->mapTo(&screen, QPoint()), layout->box()->size());
    EXPECT_EQ(column.width(), EntryLayout::kMaxWidth);
    EXPECT_EQ(column.left(), (1200 - EntryLayout::kMaxWidth) / 2);
    // As much room above the brand as below the button.
    const int top = screen.findChild<QWidget*>(QStringLiteral("brand-mark"))->mapTo(&screen, QPoint()).y();
    const QWidget* button = find("app-lock-unlock");
    const int bottom = button->mapTo(&screen, QPoint(0, button->height())).y();
    // If the brand starts at 200, the button has to end near 700, since 900 - 700 = 200. The
    // tolerance of 2 pixels absorbs rounding when the spare height is halved.
    EXPECT_NEAR(top, 900 - bottom, 2);
}

// The inherited helpers work unchanged here, because they find the field inside whichever screen
// the cover currently holds.
class AppLockCoverTest : public AppLockScreenTest {
protected:
    AppLockCover& makeCover()
    {
        AppState& state = initialisedState();
        state_ = &state;
        state.lock().appLockEnabled = true;
        // The state is locked before the cover is built, as the tests expect a screen right after
        // construction, without a change notification.
        state.lock().unlocked = false;
        auto* cover = new AppLockCover(state, lock);
        host(cover);
        return *cover;
    }
};

TEST_F(AppLockCoverTest, LeavingTheFrontDropsTheFocusAndTheReturnBringsItBackAfterTheNextFrame)
{
    makeCover();
    frameThen(80);
    ASSERT_EQ(focused(), field());
    state_->updateLifecycleState(AppLifecycleState::inactive);
    EXPECT_FALSE(field()->hasFocus());
    // 200 ms is well past the 80 ms wait, so a request still pending from before the app went
    // inactive would show up here.
    frameThen(200);
    EXPECT_FALSE(field()->hasFocus());
    state_->updateLifecycleState(AppLifecycleState::resumed);
    // The return starts a full new wait: time spent inactive does not count towards it.
    frameThen(79);
    EXPECT_FALSE(field()->hasFocus());
    frameThen(1);
    EXPECT_EQ(focused(), field());
}

TEST_F(AppLockCoverTest, AFocusRequestOfAnEarlierLockNeverReachesTheNextScreen)
{
    AppLockCover& cover = makeCover();
    // This runs the frame without advancing the clock, so the first screen's 80 ms wait has begun
    // but not ended.
    VeradFrames::pump();
    // Relocked before the timer fires: the fresh screen starts its own wait.
    state_->clearUnlockedCaches();
    state_->notifyFeatureChange(StateSlice::lock);
    // Fetched after the notification, because that is what makes the cover replace its screen.
    AppLockScreen* fresh = cover.screen();
    // The first screen's wait would end exactly now. The fresh screen has not had its frame yet,
    // so focus here could only come from the old request.
    clock.advance(std::chrono::milliseconds(80));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fresh->passwordField()->hasFocus());
    frameThen(80);
    EXPECT_EQ(focused(), fresh->passwordField());
}

TEST_F(AppLockCoverTest, EveryLockMakesAFreshScreenAndAnUnlockDropsIt)
{
    AppLockCover& cover = makeCover();
    AppLockScreen* first = cover.screen();
    ASSERT_NE(first, nullptr);
    type("local-password-input", QStringLiteral("half typed"));
    state_->lock().unlocked = true;
    state_->notifyFeatureChange(StateSlice::lock);
    // From here on the pointer in first must not be used, as the cover has given that screen up.
    EXPECT_EQ(cover.screen(), nullptr);
    EXPECT_EQ(find<QLineEdit>("local-password-input"), nullptr);

    state_->lock().unlocked = false;
    state_->clearUnlockedCaches();
    state_->notifyFeatureChange(StateSlice::lock);
    ASSERT_NE(cover.screen(), nullptr);
    EXPECT_TRUE(cover.screen()->passwordField()->text().isEmpty());
}

TEST_F(AppLockScreenTest, AnEntranceTransitionHoldsTheFocusUntilItHasCompleted)
{
    AppState& state = initialisedState();
    state.lock().appLockEnabled = true;
    auto* navigator = new VeradNavigator;
    host(navigator);
    auto* first = new QWidget;
    // A page below gives the lock screen something to enter over, so that its push runs a
    // transition.
    auto firstRoute = navigator->pushPage(first, QStringLiteral("/first"));
    auto* screen = new AppLockScreen(state, lock);
    auto lockRoute = navigator->pushPage(screen, QStringLiteral("/lock"));
    ASSERT_TRUE(navigator->isTransitioning());
    // Without the transition, this frame and 80 ms would be enough to focus the field.
    frameThen(80);
    EXPECT_NE(focused(), field());
    navigator->finishTransition();
    QCoreApplication::processEvents();
    // Completing the transition does not focus the field at once; it only lets the usual wait for
    // a frame and 80 ms begin.
    EXPECT_NE(focused(), field());
    frameThen(80);
    EXPECT_EQ(focused(), field());
}

} // namespace
} // namespace kavo::test
