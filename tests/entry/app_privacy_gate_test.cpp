// The privacy gate: what covers the content for each lock, shield and hand-off state, the hidden content
// out of sight, focus and assistive technology, and the privacy checks over a fake notifications channel
// (an integer, none, a missing implementation, a platform error) on the virtual clock.
#include "entry/app_privacy_checks.h"
#include "entry/app_privacy_gate.h"
#include "entry/app_privacy_shield.h"
#include "tests/entry/screen_fixture.h"
#include "tests/messaging/notification_fakes.h"
#include "texts/local_text.h"

#include <QAccessible>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// These strings are the keys under which the fake channel is scripted and its calls are counted,
// so a test can tell the question for the generation apart from the ready call that follows a good
// answer.
const QString generationMethod = QStringLiteral("privacyGeneration");
const QString readyMethod = QStringLiteral("privacyScreenReady");

class AppPrivacyGateTest : public EntryScreenFixture {
protected:
    // Stores the state's address for the helpers below, which dereference state_, so this has to
    // run before lockApp(), setLock() or build(). The channel is handed over at construction: a
    // test that wants a different channel or a scripted first answer must arrange it before this
    // call.
    AppPrivacyGate& makeGate()
    {
        AppState& state = initialisedState();
        state_ = &state;
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        auto* field = new QLineEdit(content);
        field->setObjectName(QStringLiteral("content-field"));
        auto* lockScreen = new QWidget;
        lockScreen->setObjectName(QStringLiteral("lock-screen"));
        // The lock callback leads back into the fixture, so a lock asked for by the privacy checks
        // changes the state as a real one would and is counted in locks.
        gate_ = new AppPrivacyGate(state, clock, content, lockScreen, {channel, [this] { lockApp(); }});
        host(gate_, {480, 640});
        // The first frame already starts a check: a test that counts right after this helper finds
        // one question for the generation.
        VeradFrames::pump();
        return *gate_;
    }
    // As the app lock does.
    void lockApp()
    {
        ++locks;
        // Advancing the generation makes a check that began before this lock stale.
        state_->lockGeneration().advance();
        state_->lock().unlocked = false;
        // The notification comes last, so whoever reacts to it finds the new generation and the
        // locked flag already in place.
        state_->notifyFeatureChange(StateSlice::lock);
    }
    // Writes the slice directly. Unlike lockApp(), it neither advances the lock generation nor
    // adds to locks, so a test can set up a locked state and still expect zero locks.
    void setLock(bool passwordSet, bool unlocked, bool handoff = false)
    {
        LockSlice& lock = state_->lock();
        lock.appLockEnabled = passwordSet;
        lock.unlocked = unlocked;
        lock.mediaHandoffRunning = handoff;
        state_->notifyFeatureChange(StateSlice::lock);
    }
    // A build of the gate, in sight, and its frame.
    void build()
    {
        // No status value changes here. The notification alone makes the gate build again, and the
        // pump and the event loop then deliver the frame and whatever it queued.
        state_->notifyFeatureChange(StateSlice::status);
        VeradFrames::pump();
        QCoreApplication::processEvents();
    }
    void later(int millis)
    {
        // Moves virtual time first and then runs the events that the expired timers left behind;
        // no real time is spent waiting.
        clock.advance(std::chrono::milliseconds(millis));
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeNotificationsChannel> channel = std::make_shared<FakeNotificationsChannel>();
    AppState* state_ = nullptr;
    AppPrivacyGate* gate_ = nullptr;
    int locks = 0;
};

TEST_F(AppPrivacyGateTest, TheCoverFollowsTheLockTheShieldAndTheHandoff)
{
    AppPrivacyGate& gate = makeGate();
    struct Case {
        const char* name;
        bool passwordSet, unlocked, handoff, shield;
        const char* cover; // none: the content shows
    };
    // The rows fix the order of precedence. The shield wins over the lock screen, as "locked, out
    // of sight" shows. A running hand-off on a locked app also gives the privacy shield, although
    // nobody asked for the shield, while the same hand-off on an unlocked app covers nothing.
    for (const Case& c : {Case{"no password", false, false, false, false, nullptr},
                          Case{"no password, out of sight", false, false, false, true, "privacy-shield"},
                          Case{"locked", true, false, false, false, "lock-screen"},
                          Case{"locked, out of sight", true, false, false, true, "privacy-shield"},
                          Case{"unlocked", true, true, false, false, nullptr},
                          Case{"a pick that left the front", true, false, true, false, "privacy-shield"},
                          Case{"a pick in front", true, true, true, false, nullptr}}) {
        // One gate goes through the rows in turn, so every row sets all four inputs; a value left
        // out would carry over from the row before.
        gate.setShieldVisible(c.shield);
        setLock(c.passwordSet, c.unlocked, c.handoff);
        QWidget* cover = gate.visibleCover();
        EXPECT_EQ(cover ? cover->objectName() : QString(), QString::fromLatin1(c.cover ? c.cover : "")) << c.name;
        EXPECT_EQ(gate.contentHidden(), c.cover != nullptr) << c.name;
        // Checks the lock screen widget itself as well as the reported cover: with both the lock
        // and the shield in force it has to be hidden. The null test comes first because
        // QByteArray would otherwise be compared for a row without a cover.
        EXPECT_EQ(find("lock-screen")->isVisible(), c.cover && QByteArray(c.cover) == "lock-screen") << c.name;
    }
}

TEST_F(AppPrivacyGateTest, HiddenContentStaysBuiltButTakesNoFocusAndReadsOutAsInvisible)
{
    AppPrivacyGate& gate = makeGate();
    auto* field = find<QLineEdit>("content-field");
    field->setText(QStringLiteral("draft"));
    field->setFocus();
    // Without this precondition the later checks that the field lost the focus would pass for
    // nothing.
    ASSERT_EQ(focused(), field);

    gate.setShieldVisible(true);
    EXPECT_NE(focused(), field);
    field->setFocus();
    EXPECT_NE(focused(), field) << "a hidden field takes no focus";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(field)->state().invisible);
    ASSERT_NE(gate.shield(), nullptr);
    EXPECT_EQ(gate.shield()->title(), QStringLiteral("Kavos"));
    EXPECT_EQ(gate.shield()->label(), state_->t().call(QStringLiteral("protected")));
    // The shield must not become a stop for the keyboard while it covers the content.
    EXPECT_EQ(gate.shield()->focusPolicy(), Qt::NoFocus);

    gate.setShieldVisible(false);
    EXPECT_EQ(gate.shield(), nullptr) << "the shield exists only while it covers";
    EXPECT_EQ(field->text(), QStringLiteral("draft"));
    EXPECT_EQ(focused(), field) << "the focus goes back where it was";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(field)->state().invisible);
}

TEST_F(AppPrivacyGateTest, TheShieldsMarkIsSmallerOnAShortWindow)
{
    // The height decides: 360 still gives the large mark and 359 the small one, even though that
    // last window is 640 wide.
    EXPECT_EQ(AppPrivacyShield::markSizeFor({480, 640}), 88);
    EXPECT_EQ(AppPrivacyShield::markSizeFor({360, 360}), 88);
    EXPECT_EQ(AppPrivacyShield::markSizeFor({640, 359}), 72);
}

TEST_F(AppPrivacyGateTest, ThreeBuildsWithinASecondGiveOneFurtherCheckWithTheLastValues)
{
    Gate held;
    // The closed gate keeps the first question unanswered, so the three builds below happen while
    // a check is still running. It has to be set before makeGate(), which starts that check.
    channel->hold = &held;
    channel->answers[generationMethod] = 0;
    makeGate();
    ASSERT_EQ(channel->count(generationMethod), 1);
    // Each build after a lock: only the last one's generation is still the state's.
    for (int i = 0; i < 3; ++i) {
        state_->lockGeneration().advance();
        build();
        // Three steps of 300 ms end at 900 ms of virtual time, which keeps the builds within one
        // second.
        later(300);
    }
    EXPECT_EQ(channel->count(generationMethod), 1) << "folded while the first check runs";
    held.open();
    QCoreApplication::processEvents();
    // Two questions in total: the one that was held and a single further one standing for three
    // builds.
    EXPECT_EQ(channel->count(generationMethod), 2);
    EXPECT_EQ(channel->count(readyMethod), 1) << "the first check's generation went stale; the last one's is current";
    EXPECT_EQ(channel->sent.back(), QVariant(QVariantMap{{QStringLiteral("generation"), 0LL}}));
    EXPECT_FALSE(gate_->checks().running());
}

TEST_F(AppPrivacyGateTest, AChangedGenerationLocksAnUnlockedAppWithAPassword)
{
    // Zero is also what the checks report before they have learned anything, so this first answer
    // counts as no change and must not lock.
    channel->answers[generationMethod] = 0;
    AppPrivacyGate& gate = makeGate();
    setLock(true, true);
    VeradFrames::pump();
    QCoreApplication::processEvents();
    EXPECT_EQ(locks, 0);
    // A lower bound is enough, because both the opening build and the one after setLock() can
    // finish a check.
    EXPECT_GE(channel->count(readyMethod), 1);

    // Going from 0 to 4 is the change that has to lock. The lock in turn advances the state's own
    // lock generation, a different number from the platform's privacy generation checked below.
    channel->answers[generationMethod] = 4;
    const int ready = channel->count(readyMethod);
    build();
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(gate.checks().privacyGeneration(), 4);
    EXPECT_EQ(gate.visibleCover()->objectName(), QStringLiteral("lock-screen"));
    // The locked build's check finds the generation seen and lets the platform's privacy screen go.
    VeradFrames::pump();
    QCoreApplication::processEvents();
    EXPECT_EQ(locks, 1);
    EXPECT_GT(channel->count(readyMethod), ready);
    EXPECT_EQ(channel->sent.back(), QVariant(QVariantMap{{QStringLiteral("generation"), 4LL}}));

    // Without a password the new generation is only noted.
    setLock(false, false);
    channel->answers[generationMethod] = 5;
    build();
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(gate.checks().privacyGeneration(), 5);
}

TEST_F(AppPrivacyGateTest, WithoutAnIntegerOrANativeSideACheckEndsQuietlyAndNothingLocks)
{
    struct Case {
        const char* name;
        std::function<void(FakeNotificationsChannel&)> script;
    };
    // In each case the check gets no usable integer. The text "7" belongs here too: it is not
    // converted, so the known generation stays 0 instead of becoming 7.
    const std::vector<Case> cases{
        {"no answer", [](FakeNotificationsChannel& c) { c.answers[generationMethod] = QVariant(); }},
        {"a text", [](FakeNotificationsChannel& c) { c.answers[generationMethod] = QStringLiteral("7"); }},
        {"a missing implementation", [](FakeNotificationsChannel& c) { c.missing = true; }},
        {"a platform error",
         [](FakeNotificationsChannel& c) {
             // The list gets four entries because the loop below notifies several times and more
             // than one question can be asked per case.
             for (int i = 0; i < 4; ++i)
                 c.failures[generationMethod].push_back(std::make_exception_ptr(PlatformChannelError("denied")));
         }},
    };
    for (const Case& c : cases) {
        // The order matters: the old screen is closed, the channel replaced and scripted, and then
        // makeGate() passes it to a new gate.
        closeScreen();
        channel = std::make_shared<FakeNotificationsChannel>();
        c.script(*channel);
        AppPrivacyGate& gate = makeGate();
        setLock(true, true);
        build();
        // The counter is not reset between cases, so a lock in an early case would also fail the
        // later ones.
        EXPECT_EQ(locks, 0) << c.name;
        EXPECT_TRUE(state_->lock().unlocked) << c.name;
        EXPECT_EQ(channel->count(readyMethod), 0) << c.name;
        // Proves that a question was really asked, so the missing ready call above comes from the
        // answer and not from a check that never ran.
        EXPECT_GE(channel->count(generationMethod), 1) << c.name;
        EXPECT_EQ(gate.checks().privacyGeneration(), 0) << c.name;
        EXPECT_FALSE(gate.checks().running()) << c.name;
    }
}

TEST_F(AppPrivacyGateTest, NoCheckRunsOutOfSightInTheBackgroundOrForAStaleLock)
{
    channel->answers[generationMethod] = 9;
    AppPrivacyGate& gate = makeGate();
    // Later counts are compared with this one, since the opening build has already asked.
    const int first = channel->count(generationMethod);
    gate.setShieldVisible(true);
    build();
    EXPECT_EQ(channel->count(generationMethod), first) << "no check while the shield is up";

    // The shield goes down first, so that the background flag is the one thing left to hold the
    // check back.
    gate.setShieldVisible(false);
    state_->lock().foreground = false;
    build();
    EXPECT_EQ(channel->count(generationMethod), first) << "no check in the background";
}

} // namespace
} // namespace kavo::test
