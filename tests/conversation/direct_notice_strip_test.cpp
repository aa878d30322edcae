// The notices over a one-to-one transcript on their own: the inline notice's seven seconds and its close
// button, the contact's computers and update notices with the safety code's "View code", notices remade only
// when what they show changed, and the one review of a changed key (also after a failed one).
#include "contacts/safety_key_changed_notice.h"
#include "conversation/chat_inline_notice.h"
#include "settings/linked_device_pages.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "tests/support/run_sync.h"
#include "verad/verad_buttons.h"

#include <QPushButton>
#include <QTest>

namespace kavo::test {
namespace {

// Puts a DirectNoticeStrip alone in a window and drives it with state changes, mouse clicks and a
// virtual clock. The strip asks the services what to show about the contact, and the fixture
// answers from members a test sets; the dismissals and safety codes the strip asks for are written
// down as contact ids. A changed member has to be followed by stateChanged() before the notices
// are expected to show it. Tests call settle() before they read what a click started or check that
// a notice is gone.
class DirectNoticeStripTest : public ChatScreenTest {
protected:
    DirectNoticeStripTest()
    {
        services_->deviceNoticeFor = [this](const Contact&) { return computers; };
        services_->peerNeedsUpdate = [this](const QString& id) { return id == peer.id && needsUpdate; };
        // The id is taken by value, here as in the contact's case below: a coroutine keeps such a
        // parameter in its own frame, so it stays valid however long the coroutine runs.
        services_->dismissDeviceNotice = [this](QString id) -> QCoro::Task<void> {
            dismissed << id;
            co_return;
        };
        services_->showSafetyCode = [this](QWidget*, Contact contact) -> QCoro::Task<void> {
            codesShown << contact.id;
            co_return;
        };
    }

    // The strip alone, its two rows in a shown window.
    DirectNoticeStrip& make()
    {
        window = std::make_unique<QWidget>();
        window->resize(480, 400);
        auto* column = new QVBoxLayout(window.get());
        navigator = new VeradNavigator(window.get());
        const ScreenContext context{*state, clock, *navigator, {}};
        strip = std::make_unique<DirectNoticeStrip>(context, services_, peer.id,
                                                    DirectNoticeStripPage{window.get(), [this] { return peer; }});
        column->addWidget(strip->bannerRow());
        column->addWidget(strip->noticesRow());
        column->addStretch();
        strip->refresh();
        showExposed(*window);
        return *strip;
    }

    // The notice under the key once the rows laid out what they were given.
    template <typename T> T* shown(const QString& key)
    {
        QCoreApplication::processEvents();
        T* found = strip->noticesRow()->findChild<T*>(key);
        // isVisibleTo() asks only about the widgets between the notice and the window, so the
        // answer does not hang on the window being on screen. A notice that exists but is hidden
        // counts as absent.
        return found && found->isVisibleTo(window.get()) ? found : nullptr;
    }

    std::optional<QString> computers;
    bool needsUpdate = false;
    QStringList dismissed;
    QStringList codesShown;
    // Belongs to the derived fixture and so is destroyed before the window, the navigator and the
    // state, which the base holds.
    std::unique_ptr<DirectNoticeStrip> strip;
};

TEST_F(DirectNoticeStripTest, ASecondNoticeReplacesTheFirstAndStandsItsFullSevenSeconds)
{
    DirectNoticeStrip& notices = make();
    // An empty text is no notice: none is kept and the row stays hidden.
    notices.showChatNotice(QString());
    EXPECT_FALSE(notices.notice().has_value());
    EXPECT_FALSE(notices.noticesRow()->isVisible());

    notices.showChatNotice(QStringLiteral("first"));
    // The second notice comes at 5 s and stands until 12 s. It is still there at 11 s, although
    // the first would have ended at 7 s, so replacing a notice must also end the wait of the one
    // before.
    clock.advance(std::chrono::seconds(5));
    notices.showChatNotice(QStringLiteral("second"));
    auto* inline_ = shown<ChatInlineNotice>(QStringLiteral("chat-inline-notice"));
    ASSERT_NE(inline_, nullptr);
    EXPECT_EQ(inline_->text(), QStringLiteral("second"));
    clock.advance(std::chrono::seconds(6));
    EXPECT_EQ(notices.notice(), QStringLiteral("second"));
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(notices.notice().has_value());
    settle();
    EXPECT_EQ(notices.noticesRow()->findChild<ChatInlineNotice*>(QStringLiteral("chat-inline-notice")), nullptr);
    EXPECT_FALSE(notices.noticesRow()->isVisible());
}

TEST_F(DirectNoticeStripTest, TheCloseButtonDismissesTheNoticeAndItsTimerEndsNothingLater)
{
    DirectNoticeStrip& notices = make();
    notices.showChatNotice(QStringLiteral("Enter a message first."));
    auto* inline_ = shown<ChatInlineNotice>(QStringLiteral("chat-inline-notice"));
    ASSERT_NE(inline_, nullptr);
    QTest::mouseClick(inline_->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(notices.notice().has_value());
    settle();
    EXPECT_EQ(notices.noticesRow()->findChild<ChatInlineNotice*>(QStringLiteral("chat-inline-notice")), nullptr);

    // A notice shown after the dismissal stands its own seven seconds.
    clock.advance(std::chrono::seconds(3));
    notices.showChatNotice(QStringLiteral("again"));
    // The dismissed notice would have ended at 7 s. "again" was shown at 3 s and is looked at here
    // at 8 s, so a timer left over from the first would already have taken it away.
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(notices.notice(), QStringLiteral("again"));
}

TEST_F(DirectNoticeStripTest, TheComputersNoticeOpensThePendingReviewElseTheSafetyCodeAndIsDismissedEitherWay)
{
    computers = QStringLiteral("Noor signed in to Kavos on a computer. Your safety code with them changed.");
    needsUpdate = true;
    DirectNoticeStrip& notices = make();
    ASSERT_NE(shown<LinkedDeviceChatNotice>(QStringLiteral("chat-peer-update-required")), nullptr);
    auto* notice = shown<LinkedDeviceChatNotice>(QStringLiteral("chat-peer-devices-changed"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), *computers);
    // No key change is pending yet, so the text about the safety code in the computers notice does
    // not bring this second notice with it.
    EXPECT_EQ(shown<SafetyKeyChangedNotice>(QStringLiteral("chat-safety-key-changed")), nullptr);

    // Without a pending key change: the safety code.
    QTest::mouseClick(notice->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dismissed, QStringList{peer.id});
    EXPECT_EQ(codesShown, QStringList{peer.id});
    EXPECT_EQ(reviews, 0);

    // With one: its review instead.
    pendingChange = SafetyKeyChangedException(peer, QStringLiteral("old"), QStringLiteral("new"));
    // Setting pendingChange shows nothing by itself; this call makes the strip look again. The
    // notice is then searched for anew, because the earlier pointer may belong to a widget that
    // was replaced.
    notices.stateChanged();
    notice = shown<LinkedDeviceChatNotice>(QStringLiteral("chat-peer-devices-changed"));
    ASSERT_NE(notice, nullptr);
    QTest::mouseClick(notice->actionButton(), Qt::LeftButton);
    settle();
    // The dismissals grow to two while the codes stay at one: the review takes the place of the
    // safety code, but the notice is dismissed all the same.
    EXPECT_EQ(dismissed, (QStringList{peer.id, peer.id}));
    EXPECT_EQ(codesShown, QStringList{peer.id});
    EXPECT_EQ(reviews, 1);

    // Its close button dismisses it too.
    QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dismissed.size(), 3);
}

TEST_F(DirectNoticeStripTest, AStateChangeRemakesTheNoticesOnlyWhenWhatTheyShowChanged)
{
    computers = QStringLiteral("Noor signed out of Kavos on a computer. Your safety code with them changed.");
    DirectNoticeStrip& notices = make();
    auto* before = shown<LinkedDeviceChatNotice>(QStringLiteral("chat-peer-devices-changed"));
    ASSERT_NE(before, nullptr);
    notices.stateChanged();
    // Compared by address: a notice made again with the same text would be another widget and fail
    // here.
    EXPECT_EQ(shown<LinkedDeviceChatNotice>(QStringLiteral("chat-peer-devices-changed")), before);

    // A key change adds its notice, whose review runs once however often it is asked for.
    pendingChange = SafetyKeyChangedException(peer, QStringLiteral("old"), QStringLiteral("new"));
    // Keeps the first review open so that the second click arrives while it runs. With the gate
    // open the first could already have ended, and a second review would be in order.
    reviewGate.held = true;
    notices.stateChanged();
    auto* safety = shown<SafetyKeyChangedNotice>(QStringLiteral("chat-safety-key-changed"));
    ASSERT_NE(safety, nullptr);
    auto* review = safety->findChild<QPushButton*>();
    ASSERT_NE(review, nullptr);
    QTest::mouseClick(review, Qt::LeftButton);
    QTest::mouseClick(review, Qt::LeftButton);
    settle();
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(notices.reviewRunning());
    reviewGate.open();
    settle();
    EXPECT_FALSE(notices.reviewRunning());

    // The change of the computers goes: its notice with it.
    computers.reset();
    pendingChange.reset();
    notices.stateChanged();
    settle();
    EXPECT_EQ(shown<LinkedDeviceChatNotice>(QStringLiteral("chat-peer-devices-changed")), nullptr);
    EXPECT_EQ(shown<SafetyKeyChangedNotice>(QStringLiteral("chat-safety-key-changed")), nullptr);
    EXPECT_FALSE(notices.noticesRow()->isVisible());
}

TEST_F(DirectNoticeStripTest, AFailedReviewLeavesNoneRunningAndItsFailureGoesToTheCaller)
{
    bool fail = true;
    // Counts before it throws, so a failed review counts too. It reads fail by reference, which
    // lets the same function fail for the first review and complete for the second.
    services_->confirmSafetyKeyChange = [this, &fail](QWidget*, SafetyKeyChangedException) -> QCoro::Task<bool> {
        ++reviews;
        if (fail) throw StateError("the review could not open");
        co_return false;
    };
    DirectNoticeStrip& notices = make();
    const SafetyKeyChangedException change(peer, QStringLiteral("old"), QStringLiteral("new"));
    // The failure reaches whoever awaits the review, and the running mark must be cleared on this
    // path as well. If it stayed, the review asked for below would be taken for a repeated one and
    // the count would stay at 1.
    EXPECT_EQ(failureOf(notices.runSafetyReview(change)), "StateError: the review could not open");
    EXPECT_FALSE(notices.reviewRunning());

    fail = false;
    notices.reviewSafetyKeyChange(change);
    settle();
    EXPECT_EQ(reviews, 2);
    EXPECT_FALSE(notices.reviewRunning());
}

} // namespace
} // namespace kavo::test
