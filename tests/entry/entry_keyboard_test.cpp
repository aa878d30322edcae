// The entry screens by keyboard and at small sizes: Tab and Shift+Tab through every screen in order and
// only through named stops, where the focus starts and where it goes when a view changes or a sign-in is
// refused, Enter on the screens' own buttons, the labels and error lines that stay put, and the scroll of
// a window shorter than the column.
#include "base/api_exception.h"
#include "entry/app_lock_screen.h"
#include "entry/change_app_password_sheet.h"
#include "entry/desktop_login_screen.h"
#include "entry/entry_layout.h"
#include "entry/entry_screens.h"
#include "linked/linked_device_strings.h"
#include "tests/entry/screen_fixture.h"
#include "texts/local_text.h"

#include <QAbstractButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace kavo::test {
namespace {

// Checks the entry screens by where the focus lands, as named by focusedKey(), and by where their
// widgets sit. The builder helpers close the previous screen before hosting a new one, so a name
// looked up afterwards belongs to the current screen. Tests then send keys to the focused widget
// and compare the names visited. The members are public because the lambdas in the case tables
// work on an EntryKeyboardTest reference, through which a derived test class may not reach
// protected members.
class EntryKeyboardTest : public EntryScreenFixture {
public:
    // The case tables build their screens through these.
    using EntryScreenFixture::closeScreen;
    using EntryScreenFixture::host;
    using EntryScreenFixture::initialisedState;

    DesktopLoginScreen& signIn(const QString& account = {})
    {
        closeScreen();
        AppState& state = initialisedState();
        pairing = std::make_shared<FakePairing>(state);
        auto* screen = new DesktopLoginScreen(state, pairing);
        // Filled before the screen is hosted, because the starting focus depends on whether the
        // account already holds text.
        screen->findChild<QLineEdit*>(QStringLiteral("desktop-login-username"))->setText(account);
        host(screen);
        return *screen;
    }
    // Makes no check of its own; the callers assert the focus or look at the pairing afterwards.
    void pairUp()
    {
        find<QLineEdit>("desktop-login-username")->setText(QStringLiteral("mei"));
        find<QLineEdit>("desktop-login-password")->setText(QStringLiteral("pw"));
        QTest::keyClick(find<QLineEdit>("desktop-login-device-name"), Qt::Key_Return);
    }
    AppLockScreen& lockScreen()
    {
        closeScreen();
        AppState& state = initialisedState();
        state.lock().appLockEnabled = true;
        auto* screen = new AppLockScreen(state, lock);
        host(screen);
        return *screen;
    }
    ChangeAppPasswordSheet& sheet(bool passwordSet, bool withSkip)
    {
        closeScreen();
        AppState& state = initialisedState();
        state.lock().appLockEnabled = passwordSet;
        state.lock().unlocked = true;
        std::function<void()> skip;
        // Without withSkip the function stays empty, and an empty one makes the sheet leave out
        // the skip button.
        if (withSkip) skip = [this] { ++skips; };
        auto* made = new ChangeAppPasswordSheet(state, lock, {}, skip);
        host(made);
        return *made;
    }
    // One of the gate's pages with a retry.
    void page(QWidget* (*make)(const AppState&, std::function<void()>))
    {
        closeScreen();
        // The retry does nothing, as these tests look only at the stops and the scrolling.
        host(make(initialisedState(), [] {}));
    }
    // The placeholder keeps a lost focus apart from a focused widget that has no name, which would
    // give an empty string.
    static QString focusedKey() { return focused() ? focused()->objectName() : QStringLiteral("(none)"); }
    // The stops that a key visits from the focused widget, one press per expected stop.
    QStringList walk(Qt::Key key, int presses) const
    {
        QStringList visited;
        for (int i = 0; i < presses; ++i) {
            // Each press goes to the widget that holds the focus at that moment, and the name is
            // noted after the key has moved it.
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << focusedKey();
        }
        return visited;
    }
    // Measured from the top of the window, so a shift anywhere above the widget shows up.
    int top(const char* key) const { return find(key)->mapTo(find(key)->window(), QPoint()).y(); }

    std::shared_ptr<FakePairing> pairing;
    std::shared_ptr<FakeAppLock> lock = std::make_shared<FakeAppLock>();
    int skips = 0;
};

TEST_F(EntryKeyboardTest, TabAndShiftTabVisitEveryScreensNamedStopsInOrder)
{
    // The stops are listed in Tab order, starting with the widget that is given the focus first.
    // The list has to be complete: an extra stop on the screen would put another name into the
    // walk.
    const struct {
        const char* name;
        std::function<void(EntryKeyboardTest&)> build;
        QStringList stops;
    } cases[] = {
        {"sign-in form", [](EntryKeyboardTest& t) { t.signIn(); },
         {"desktop-login-language", "desktop-login-username", "desktop-login-password", "desktop-login-password-eye",
          "desktop-login-device-name", "desktop-login-submit"}},
        {"pairing, waiting", [](EntryKeyboardTest& t) { t.signIn(); t.pairUp(); }, {"desktop-pairing-cancel"}},
        {"pairing, ended",
         [](EntryKeyboardTest& t) {
             t.signIn();
             t.pairUp();
             t.pairing->update([](DesktopPairing& p) { p.status = DesktopPairingStatus::expired; });
         },
         {"desktop-pairing-restart"}},
        {"lock screen", [](EntryKeyboardTest& t) { t.lockScreen(); }, {"local-password-input", "app-lock-unlock"}},
        {"app password sheet, set", [](EntryKeyboardTest& t) { t.sheet(false, true); },
         {"new-app-password", "confirm-app-password", "app-password-save", "skip-local-password"}},
        {"app password sheet, change", [](EntryKeyboardTest& t) { t.sheet(true, false); },
         {"current-app-password", "new-app-password", "confirm-app-password", "app-password-save"}},
        {"offline", [](EntryKeyboardTest& t) { t.page(makeOfflineScreen); }, {"offline-retry"}},
        {"start-up error", [](EntryKeyboardTest& t) { t.page(makeStartupErrorScreen); },
         {"startup-retry"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(*this);
        QWidget* first = find(c.stops.front().toLatin1().constData());
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focused(), first);
        const int n = int(c.stops.size());
        // Forward from the first stop: the rest in order, then round to the first again.
        EXPECT_EQ(walk(Qt::Key_Tab, n), c.stops.mid(1) + c.stops.mid(0, 1));
        QStringList backwards;
        // The forward walk ended on the first stop, so going back visits the last one first. For
        // stops a, b, c that is c, b, a.
        for (int i = n - 1; i >= 0; --i) backwards << c.stops[i];
        EXPECT_EQ(walk(Qt::Key_Backtab, n), backwards);
        for (const QString& stop : c.stops) {
            const QWidget* widget = find(stop.toLatin1().constData());
            // Each stop needs a name that a screen reader can say when the focus reaches it.
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << stop.toStdString();
        }
        // The column's scroll area is no stop of its own.
        for (const EntryLayout* layout : find<QWidget>(c.stops.front().toLatin1().constData())->window()->findChildren<EntryLayout*>())
            EXPECT_EQ(layout->focusPolicy(), Qt::NoFocus);
    }
}

// An account that is already filled in is skipped, and the focus starts in the password.
TEST_F(EntryKeyboardTest, TheSignInFormStartsInTheFirstFieldStillToFill)
{
    signIn();
    EXPECT_EQ(focusedKey(), QStringLiteral("desktop-login-username"));
    signIn(QStringLiteral("mei"));
    EXPECT_EQ(focusedKey(), QStringLiteral("desktop-login-password"));
}

TEST_F(EntryKeyboardTest, TheAppPasswordSheetStartsInItsFirstField)
{
    sheet(false, true);
    EXPECT_EQ(focusedKey(), QStringLiteral("new-app-password"));
    sheet(true, false);
    EXPECT_EQ(focusedKey(), QStringLiteral("current-app-password"));
}

TEST_F(EntryKeyboardTest, WhenThePairingEndsTheFocusMovesFromCancelToTheButtonInItsPlace)
{
    signIn();
    pairUp();
    // The focus has to be on Cancel first, or the check after the update would not show a move.
    ASSERT_EQ(focusedKey(), QStringLiteral("desktop-pairing-cancel"));
    // Cancel disappears when the pairing ends, so the focus needs a new home or the keyboard user
    // would lose their place.
    pairing->update([](DesktopPairing& p) {
        p.status = DesktopPairingStatus::rejected;
        p.message = linkedDeviceTextFor(AppLanguage::en, QStringLiteral("desktopRejected"));
    });
    EXPECT_EQ(focusedKey(), QStringLiteral("desktop-pairing-restart"));
    EXPECT_EQ(find<QAbstractButton>("desktop-pairing-restart")->text(), en("tryAgain"));
    // Fixes the English wording, which the comparison of two lookups above cannot do.
    EXPECT_EQ(en("tryAgain"), QStringLiteral("Try again"));
}

TEST_F(EntryKeyboardTest, ARefusedSignInPutsTheKeyboardInThePasswordWithItSelected)
{
    signIn();
    // Set after signIn(), since that call makes a new fake.
    pairing->failure = std::make_exception_ptr(ApiException("Invalid username or password", 401));
    find<QLineEdit>("desktop-login-username")->setText(QStringLiteral("mei"));
    find<QLineEdit>("desktop-login-password")->setText(QStringLiteral("wrong"));
    find<QAbstractButton>("desktop-login-submit")->click();
    EXPECT_EQ(focusedKey(), QStringLiteral("desktop-login-password"));
    // With the refused password selected, the next key typed replaces it whole.
    EXPECT_EQ(find<QLineEdit>("desktop-login-password")->selectedText(), QStringLiteral("wrong"));
}

TEST_F(EntryKeyboardTest, TheRequestForBothFieldsGoesOnceBothHoldTextAndItsLineKeepsItsRoom)
{
    signIn();
    // The position before any error appears, compared twice below: once with the text showing and
    // once after it has gone.
    const int submitTop = top("desktop-login-submit");
    find<QAbstractButton>("desktop-login-submit")->click();
    // Lets a pending layout run first. Measured too early, the button would still be in its old
    // place even if the line pushed it down.
    QCoreApplication::processEvents();
    const QLabel* error = find<QLabel>("desktop-login-error");
    EXPECT_EQ(error->text(), en("credentialsRequired"));
    EXPECT_EQ(focusedKey(), QStringLiteral("desktop-login-username"));
    EXPECT_EQ(top("desktop-login-submit"), submitTop);
    type("desktop-login-username", QStringLiteral("mei"));
    // One filled field is not enough to take the request away; it goes with the first letter of
    // the second.
    EXPECT_EQ(error->text(), en("credentialsRequired"));
    type("desktop-login-password", QStringLiteral("p"));
    EXPECT_TRUE(error->text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(top("desktop-login-submit"), submitTop);
    // Filling the fields only clears the message and does not send the sign-in by itself.
    EXPECT_TRUE(pairing->starts.empty());
}

TEST_F(EntryKeyboardTest, EnterPressesTheEntryScreensOwnButtons)
{
    signIn();
    pairUp();
    ASSERT_EQ(focusedKey(), QStringLiteral("desktop-pairing-cancel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pairing->cancels, 1);
    EXPECT_FALSE(pairing->pairing());

    sheet(false, true);
    find("skip-local-password")->setFocus(Qt::TabFocusReason);
    // Key_Enter is the key on the number pad, which Qt reports apart from Return, so the two
    // halves of the test cover both.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(skips, 1);
}

TEST_F(EntryKeyboardTest, TheComputerNameKeepsAVisibleLabelWhenFilled)
{
    signIn();
    const QLineEdit* name = find<QLineEdit>("desktop-login-device-name");
    // The field has to hold text here, as that is the state in which a placeholder would no longer
    // be seen.
    ASSERT_FALSE(name->text().isEmpty());
    const auto* label = find<QLabel>("desktop-login-device-name-label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), linkedDeviceTextFor(AppLanguage::en, QStringLiteral("desktopDeviceName")));
    // The buddy ties the label to this field, and the accessible name repeats the visible text, so
    // eye and screen reader get the same words.
    EXPECT_EQ(label->buddy(), name);
    EXPECT_EQ(name->accessibleName(), label->text());
}

TEST_F(EntryKeyboardTest, TheLockScreenSaysHowManyAttemptsAreLeftBeforeTheWipe)
{
    // The last attempt has a sentence of its own without a number; 3 and 2 fill the count into a
    // shared one.
    const struct {
        int left;
        QString expected;
    } cases[] = {
        {3, en("appPasswordAttemptsLeft").replace(QStringLiteral("{count}"), QStringLiteral("3"))},
        {2, en("appPasswordAttemptsLeft").replace(QStringLiteral("{count}"), QStringLiteral("2"))},
        {1, en("appPasswordLastAttempt")},
    };
    for (const auto& c : cases) {
        // Set before the screen is built, so that the number is there from the start and not only
        // after a wrong password.
        lock->left = c.left;
        lockScreen();
        const QLabel* attempts = find<QLabel>("app-lock-attempts");
        EXPECT_TRUE(attempts->isVisible());
        EXPECT_EQ(attempts->text(), c.expected);
    }
    // A wrong password counts down at once.
    lock->left = 3;
    lockScreen();
    lock->answers.push_back(FakeAppLock::Answer::no);
    // Runs before the fake gives its "no", so the screen already finds 2 when it handles the
    // refusal.
    lock->beforeAnswer = [this] { lock->left = 2; };
    type("local-password-input", QStringLiteral("nope"));
    find<QAbstractButton>("app-lock-unlock")->click();
    EXPECT_EQ(find<QLabel>("app-lock-attempts")->text(), en("appPasswordAttemptsLeft").replace(QStringLiteral("{count}"), QStringLiteral("2")));
}

TEST_F(EntryKeyboardTest, AWindowShorterThanTheColumnScrollsEveryEntryScreen)
{
    const struct {
        const char* name;
        std::function<void(EntryKeyboardTest&)> build;
    } cases[] = {
        {"sign-in form", [](EntryKeyboardTest& t) { t.signIn(); }},
        {"lock screen", [](EntryKeyboardTest& t) { t.lockScreen(); }},
        {"offline", [](EntryKeyboardTest& t) { t.page(makeOfflineScreen); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(*this);
        // The brand mark serves as a widget that these three screens have in common, to reach the
        // window they are in.
        QWidget* window = find<QWidget>("brand-mark")->window();
        window->resize(420, 240);
        // The direct children are resized too, so that the screen gets the small size even if the
        // window does not pass its own on.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->resize(420, 240);
        QCoreApplication::processEvents();
        const auto layouts = window->findChildren<EntryLayout*>();
        ASSERT_FALSE(layouts.isEmpty());
        bool scrolls = false;
        // A screen may hold more than one column, and a hidden one proves nothing. It is enough
        // that one visible column has a scroll range above zero, meaning its content is taller
        // than its view.
        for (const EntryLayout* layout : layouts) scrolls = scrolls || (layout->isVisible() && layout->verticalScrollBar()->maximum() > 0);
        EXPECT_TRUE(scrolls);
    }
}

} // namespace
} // namespace kavo::test
