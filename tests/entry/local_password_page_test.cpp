// The app password page: the form's padding on its card, the turn-off row only while a password is set,
// and the turn-off dialog's empty, wrong, failed and right answers, its refusal to close while busy, and
// its end with the session.
#include "entry/local_password_page.h"
#include "base/async.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_paragraph.h"
#include "session/screen_context.h"
#include "tests/entry/screen_fixture.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the app password page inside a real navigator against a fake lock. openPage builds the
// two-page stack and sets the pointers that the other helpers and the tests rely on, so it comes
// first. openDialog then starts the page's turn-off, and submit types an answer that reaches the
// lock unless it is empty or the dialog is busy. The tests script the lock's answers beforehand,
// then read the outcome from the error text, the recorded haptics, the open overlays and the route
// names.
class LocalPasswordPageTest : public EntryScreenFixture {
protected:
    // The settings page with the password page pushed over it.
    LocalPasswordPage& openPage(bool passwordSet)
    {
        AppState& state = initialisedState();
        state.lock().appLockEnabled = passwordSet;
        state.lock().unlocked = true;
        state_ = &state;
        navigator_ = new VeradNavigator;
        host(navigator_, {480, 760});
        auto settings = navigator_->pushPage(new QWidget, QStringLiteral("/settings"));
        auto* page = new LocalPasswordPage(ScreenContext{state, clock, *navigator_, {}}, lock);
        auto pushed = navigator_->pushPage(page, QStringLiteral("/local-password"));
        navigator_->finishTransition();
        return *page;
    }
    VeradOverlayHost& overlays() const { return *VeradOverlayHost::of(navigator_); }
    void openDialog(LocalPasswordPage& page)
    {
        fireAndForget(page.turnOff(), "the turn-off");
        QCoreApplication::processEvents();
        haptics.clear();
    }
    void submit(const QString& text) const
    {
        auto* field = find<QLineEdit>("turn-off-local-password-input");
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QString error() const
    {
        const auto* label = find<VeradSettingsParagraph>("turn-off-local-password-error");
        return label && label->isVisible() ? label->text() : QString();
    }
    bool dialogOpen() const { return find("turn-off-local-password-dialog") && overlays().count() > 0; }

    std::shared_ptr<FakeAppLock> lock = std::make_shared<FakeAppLock>();
    AppState* state_ = nullptr;
    VeradNavigator* navigator_ = nullptr;
};

TEST_F(LocalPasswordPageTest, TheTurnOffRowShowsOnlyWhileAPasswordIsSet)
{
    openPage(false);
    EXPECT_FALSE(shown(find("turn-off-local-password")));
    // Setting the flag alone tells the page nothing; the lock notification after it is what makes
    // the row appear without the page being rebuilt.
    state_->lock().appLockEnabled = true;
    state_->notifyFeatureChange(StateSlice::lock);
    EXPECT_TRUE(shown(find("turn-off-local-password")));
}

// The form lies on its card with the card's padding: its title, fields and save button keep 16 from the
// card's edges on both sides.
TEST_F(LocalPasswordPageTest, TheFormKeepsTheCardsPaddingFromItsEdges)
{
    openPage(true);
    QWidget* card = VeradSettingsCard::enclosing(find("change-app-password-sheet"));
    ASSERT_NE(card, nullptr);
    for (const char* key : {"app-password-title", "current-app-password", "app-password-save"}) {
        const QWidget* part = find(key);
        ASSERT_TRUE(shown(part)) << key;
        const QRect box(part->mapTo(card, QPoint(0, 0)), part->size());
        EXPECT_GE(box.left(), 16) << key;
        // QRect::right() is the last column inside the box, hence the extra 1: on a card 400 wide
        // the limit is 383, which leaves columns 384 to 399, 16 in all, free.
        EXPECT_LE(box.right(), card->width() - 1 - 16) << key;
    }
}

TEST_F(LocalPasswordPageTest, AnEmptyOrWrongPasswordSaysSoAndTheDialogStaysWithItsWipeWarning)
{
    openDialog(openPage(true));
    ASSERT_TRUE(dialogOpen());
    EXPECT_TRUE(shown(find("turn-off-local-password-warning")));
    EXPECT_EQ(QApplication::focusWidget(), find("turn-off-local-password-input"));

    // An empty answer is refused before the lock is asked, so turnOffs stays empty and the haptic
    // is a warning, not the error a wrong password gives.
    submit({});
    EXPECT_EQ(error(), en("appPasswordRequired"));
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::warning});
    EXPECT_TRUE(lock->turnOffs.isEmpty());

    haptics.clear();
    lock->answers.push_back(FakeAppLock::Answer::no);
    // The spaces around the word must reach the lock untrimmed, since they can be part of a
    // password.
    submit(QStringLiteral(" wrong "));
    EXPECT_EQ(lock->turnOffs, QStringList{QStringLiteral(" wrong ")});
    EXPECT_EQ(error(), en("appPasswordWrong"));
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::error});
    EXPECT_TRUE(dialogOpen());
    // After a refusal the dialog leaves its busy state, so the person can try again.
    EXPECT_TRUE(find<QPushButton>("turn-off-local-password-confirm")->isEnabled());

    // A lock that fails, unlike one that answers no, shows the text of its own error instead of
    // the wrong-password message.
    lock->answers.push_back(FakeAppLock::Answer::fail);
    submit(QStringLiteral("again"));
    EXPECT_EQ(error(), LocalText(AppLanguage::en).error(StateError("Key derivation failed")));
}

TEST_F(LocalPasswordPageTest, TheRightPasswordClosesTheDialogAndThePageOnceEvenWhenSubmittedTwice)
{
    openDialog(openPage(true));
    // The closed gate keeps the first submission waiting inside the lock, so the click and the
    // second Return below arrive while the dialog is busy.
    lock->hold = std::make_shared<Gate>();
    submit(QStringLiteral("secret1"));
    QTest::mouseClick(find<QPushButton>("turn-off-local-password-confirm"), Qt::LeftButton);
    QTest::keyClick(find<QLineEdit>("turn-off-local-password-input"), Qt::Key_Return);
    // Busy: the buttons are off and Esc does not close it.
    EXPECT_FALSE(find<QPushButton>("turn-off-local-password-cancel")->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialogOpen());
    lock->hold->open();
    QCoreApplication::processEvents();
    // One entry for three submissions: the two made while busy were dropped, not queued for later.
    EXPECT_EQ(lock->turnOffs, QStringList{QStringLiteral("secret1")});
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::success});
    // The page leaves with a transition, which has to be finished before the route names are
    // compared.
    navigator_->finishTransition();
    EXPECT_EQ(navigator_->routeNames(), QStringList{QStringLiteral("/settings")});
}

TEST_F(LocalPasswordPageTest, CancelAndEscCloseTheDialogAndKeepThePage)
{
    LocalPasswordPage& page = openPage(true);
    openDialog(page);
    QTest::mouseClick(find<QPushButton>("turn-off-local-password-cancel"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlays().count(), 0);
    // Opened a second time on the same page, which also shows that a cancelled turn-off does not
    // block the next one.
    openDialog(page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlays().count(), 0);
    EXPECT_TRUE(lock->turnOffs.isEmpty());
    EXPECT_EQ(navigator_->routeNames().size(), 2);
}

TEST_F(LocalPasswordPageTest, AWipeThatEndsTheSessionClosesTheDialog)
{
    openDialog(openPage(true));
    // The last wrong try wipes: the lock ends the session before it answers.
    lock->answers.push_back(FakeAppLock::Answer::no);
    // The generation advances before the notification, so whoever reacts to it already sees the
    // old session as ended.
    lock->beforeAnswer = [this] {
        state_->sessionGeneration().advance();
        state_->notifyFeatureChange(StateSlice::session);
    };
    submit(QStringLiteral("third wrong"));
    EXPECT_EQ(overlays().count(), 0);
    // The lock still answers no, but the session is over by then, so the error haptic of an
    // ordinary wrong password must not follow.
    EXPECT_TRUE(haptics.empty());
}

} // namespace
} // namespace kavo::test
