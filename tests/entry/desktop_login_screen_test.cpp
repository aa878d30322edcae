// The computer sign-in screen over a scripted pairing controller: the computer name, the form's
// validation, what a start sends and keeps, the refusal texts, one start at a time, the pairing view's
// states (waiting, tries left, expiry, ended), Cancel, Esc, the way back to the form and the language.
#include "base/api_exception.h"
#include "base/async.h"
#include "entry/desktop_login_screen.h"
#include "entry/desktop_pairing_code.h"
#include "entry/entry_gate.h"
#include "entry/entry_routes.h"
#include "entry/entry_text_button.h"
#include "linked/linked_device_strings.h"
#include "tests/entry/screen_fixture.h"
#include "tests/support/pump_until.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Pairing texts live in a table of their own, apart from the one en() reads, so expectations for
// them have to be looked up here.
QString linked(const char* key) { return linkedDeviceTextFor(AppLanguage::en, QString::fromLatin1(key)); }

// Signs in against a FakePairing that records each start and cancel and can refuse, hold or change
// a pairing on demand. A test makes a screen, fills the form and submits it. It then edits the
// pairing through update() and reads the labels straight afterwards, so the screen has to redraw
// within that call. host_ must be set before makeScreen(), while failure and hold must be set
// after it, because makeScreen() replaces the fake.
class DesktopLoginScreenTest : public EntryScreenFixture {
protected:
    // Each call starts over with a new state and a new fake, so the starts and cancels counted
    // belong to the latest screen alone.
    DesktopLoginScreen& makeScreen()
    {
        AppState& state = initialisedState();
        state_ = &state;
        pairing = std::make_shared<FakePairing>(state);
        // The screen fills in the computer name when it is built, so the fake needs its host
        // first.
        pairing->host = host_;
        auto* screen = new DesktopLoginScreen(state, pairing);
        host(screen);
        return *screen;
    }
    void fill(const QString& account, const QString& password) const
    {
        find<QLineEdit>("desktop-login-username")->setText(account);
        find<QLineEdit>("desktop-login-password")->setText(password);
    }
    // Return goes to the computer name because Enter there starts the sign-in. In the account
    // field it would only move the focus.
    void submit() const { QTest::keyClick(find<QLineEdit>("desktop-login-device-name"), Qt::Key_Return); }
    // The visible text under the key, or empty when it is hidden.
    QString shownText(const char* key) const
    {
        // A label that does not exist gives the same empty string as a hidden one. Call find()
        // directly where that difference matters.
        const QLabel* label = find<QLabel>(key);
        return label && label->isVisible() ? label->text() : QString();
    }
    // Signs in and arrives at the waiting pairing view.
    void pairUp()
    {
        fill(QStringLiteral("mei"), QStringLiteral("pw"));
        submit();
        // A failed ASSERT leaves only this helper, and the test that called it runs on.
        ASSERT_TRUE(pairing->pairing());
    }

    std::shared_ptr<FakePairing> pairing;
    AppState* state_ = nullptr;
    QString host_ = QStringLiteral("studio-pc");
};

TEST_F(DesktopLoginScreenTest, TheComputerNameStartsAsTheHostsDefaultName)
{
    const QString longName = QString(70, QLatin1Char('n'));
    // An empty host name and one made of blanks both fall back to "Windows PC". A name of 70
    // characters is cut to 64, the same limit the field sets for typing.
    const struct {
        QString host, expected;
    } cases[] = {
        {QStringLiteral("studio-pc"), QStringLiteral("studio-pc")},
        {QString(), QStringLiteral("Windows PC")},
        {QStringLiteral("  \t "), QStringLiteral("Windows PC")},
        {longName, QString(64, QLatin1Char('n'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        // Has to come before makeScreen(), which hands the name to the fake.
        host_ = c.host;
        makeScreen();
        EXPECT_EQ(find<QLineEdit>("desktop-login-device-name")->text(), c.expected);
    }
    EXPECT_EQ(find<QLineEdit>("desktop-login-device-name")->maxLength(), 64);
}

TEST_F(DesktopLoginScreenTest, AnEmptyAccountOrPasswordAsksForBothAndSendsNothing)
{
    // An account of three spaces counts as empty. Each case leaves just one field unfilled, so
    // either gap alone is enough to stop the start.
    const struct {
        QString account, password;
    } cases[] = {{QStringLiteral("   "), QStringLiteral("pw")}, {QStringLiteral("mei"), QString()}};
    for (const auto& c : cases) {
        makeScreen();
        fill(c.account, c.password);
        submit();
        EXPECT_EQ(shownText("desktop-login-error"), en("credentialsRequired"));
        EXPECT_TRUE(pairing->starts.empty());
        // Unlike the app password sheet, this form gives no warning haptic for missing input. The
        // list is not cleared between cases because it has to stay empty throughout.
        EXPECT_TRUE(haptics.empty());
    }
}

TEST_F(DesktopLoginScreenTest, AStartSendsWhatWasTypedAndForgetsOnlyThePassword)
{
    DesktopLoginScreen& screen = makeScreen();
    // All three values carry outer spaces to show that they are sent exactly as typed: blanks
    // matter to the empty check but are not cut off.
    find<QLineEdit>("desktop-login-device-name")->setText(QStringLiteral(" Mei's desk "));
    fill(QStringLiteral(" mei "), QStringLiteral(" pw "));
    submit();
    ASSERT_EQ(pairing->starts.size(), 1u);
    EXPECT_EQ(pairing->starts[0].account, QStringLiteral(" mei "));
    EXPECT_EQ(pairing->starts[0].password, QStringLiteral(" pw "));
    EXPECT_EQ(pairing->starts[0].computerName, QStringLiteral(" Mei's desk "));
    EXPECT_TRUE(screen.showsPairing());

    // Cancelling is the way to look at the form again after a successful start, and so to see what
    // it kept.
    find<EntryTextButton>("desktop-pairing-cancel")->click();
    EXPECT_FALSE(screen.showsPairing());
    EXPECT_EQ(pairing->cancels, 1);
    EXPECT_EQ(find<QLineEdit>("desktop-login-username")->text(), QStringLiteral(" mei "));
    EXPECT_EQ(find<QLineEdit>("desktop-login-device-name")->text(), QStringLiteral(" Mei's desk "));
    QLineEdit* password = find<QLineEdit>("desktop-login-password");
    EXPECT_TRUE(password->text().isEmpty());
    // The field must stay empty after an undo as well, so that the password cannot come back that
    // way.
    password->undo();
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(DesktopLoginScreenTest, RefusalsShowTheirOwnTextsAndTheFormKeepsEverything)
{
    // The three 429 failures share one text whatever their message says, while the two 403
    // failures are told apart by their code. The last two have no text of their own here and get
    // the general one from LocalText, so ApiException("Invalid sign-in response") reads as it
    // would elsewhere.
    const struct {
        std::exception_ptr failure;
        QString expected;
    } cases[] = {
        {std::make_exception_ptr(ApiException("device_pairing_rate_limited", 429)), linked("desktopBusy")},
        {std::make_exception_ptr(ApiException("device_pairing_busy", 429)), linked("desktopBusy")},
        {std::make_exception_ptr(ApiException("Too many authentication attempts", 429)), linked("desktopBusy")},
        {std::make_exception_ptr(ApiException("primary_update_required", 403)), linked("desktopPhoneUpdate")},
        {std::make_exception_ptr(ApiException("device_limit_reached", 403)), linked("desktopDeviceLimit")},
        {std::make_exception_ptr(ApiException("Invalid sign-in response")),
         LocalText(AppLanguage::en).error(ApiException("Invalid sign-in response"))},
        {std::make_exception_ptr(SocketError("Connection refused")),
         LocalText(AppLanguage::en).error(SocketError("Connection refused"))},
    };
    // Pins the wording once. The cases below compare one lookup with another and would pass with
    // any text in the table.
    EXPECT_EQ(linked("desktopBusy"), QStringLiteral("Too many sign-in attempts. Try again in a few minutes."));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        haptics.clear();
        DesktopLoginScreen& screen = makeScreen();
        // Set after makeScreen(), which has just replaced the fake.
        pairing->failure = c.failure;
        fill(QStringLiteral("mei"), QStringLiteral("pw"));
        submit();
        EXPECT_EQ(shownText("desktop-login-error"), c.expected);
        EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::error});
        // A refused start keeps the password for another try. Only a start that succeeds clears
        // it.
        EXPECT_EQ(find<QLineEdit>("desktop-login-password")->text(), QStringLiteral("pw"));
        EXPECT_FALSE(screen.busy());
        EXPECT_FALSE(screen.showsPairing());
    }
}

TEST_F(DesktopLoginScreenTest, OneSignInAtATime)
{
    DesktopLoginScreen& screen = makeScreen();
    // Holds the first start open so that the later attempts arrive while it is still running.
    pairing->hold = std::make_shared<Gate>();
    fill(QStringLiteral("mei"), QStringLiteral("pw"));
    submit();
    submit();
    // The button is tried as well as the key, since either way in could slip past the busy check
    // by itself.
    find<PrimaryAction>("desktop-login-submit")->click();
    EXPECT_EQ(pairing->starts.size(), 1u);
    EXPECT_TRUE(screen.busy());
    EXPECT_FALSE(find<PrimaryAction>("desktop-login-submit")->isEnabled());
    EXPECT_TRUE(shown(find("desktop-login-progress")));
    pairing->hold->open();
    // Opening the gate resumes the waiting start within this call, so the result can be checked
    // without running the event loop.
    EXPECT_FALSE(screen.busy());
    EXPECT_TRUE(screen.showsPairing());
}

TEST_F(DesktopLoginScreenTest, ThePairingViewShowsTheCodeInTwoGroupsAndReadsItDigitByDigit)
{
    makeScreen();
    pairUp();
    auto* code = find<DesktopPairingCode>("desktop-pairing-code");
    ASSERT_TRUE(shown(code));
    EXPECT_EQ(code->code(), QStringLiteral("123456"));
    // Spaces between the digits make a screen reader say them one by one and not as the number
    // 123456.
    EXPECT_EQ(code->accessibleName(), QStringLiteral("1 2 3 4 5 6"));
    EXPECT_EQ(code->boxRect(1).left() - code->boxRect(0).right(), 3);
    // Boxes within a group are 3 apart. Between the third and the fourth another 14 is added, 17
    // in all, which splits the code into 123 and 456.
    EXPECT_EQ(code->boxRect(3).left() - code->boxRect(2).right(), 3 + 14);
    EXPECT_EQ(code->boxRect(0).size(), QSizeF(46, 60));
    EXPECT_TRUE(shown(find("desktop-pairing-waiting")));
    EXPECT_TRUE(shown(find("desktop-pairing-cancel")));
    // Cancel and restart are never offered together: restart belongs to an ended pairing.
    EXPECT_FALSE(shown(find("desktop-pairing-restart")));
    EXPECT_EQ(shownText("desktop-pairing-hint"), linked("desktopCodeHint"));
}

TEST_F(DesktopLoginScreenTest, TheExpiryShowsInLocalHoursAndMinutes)
{
    makeScreen();
    pairUp();
    // 21:07 shows that the clock runs to 24 hours, and 09:05 that both hours and minutes keep
    // their leading zero.
    for (const QTime time : {QTime(21, 7), QTime(9, 5)}) {
        const QDateTime local(QDate(2026, 12, 15), time);
        // The moment is built in local time and stored as milliseconds since the epoch, so the
        // screen has to convert it back. The test therefore holds in whatever time zone it runs.
        pairing->update([&](DesktopPairing& p) { p.expiry = Timestamp::fromMillis(local.toMSecsSinceEpoch()); });
        EXPECT_EQ(shownText("desktop-pairing-expires"),
                  linked("desktopCodeExpires").replace(QStringLiteral("{time}"), time.toString(QStringLiteral("HH:mm"))));
    }
}

// The limit is tested from both sides: 5 tries left show nothing and 4 show the line. A new
// pairing shows nothing either.
TEST_F(DesktopLoginScreenTest, FewerThanFiveTriesLeftShowAWarning)
{
    makeScreen();
    pairUp();
    EXPECT_TRUE(shownText("desktop-pairing-attempts").isEmpty());
    pairing->update([](DesktopPairing& p) { p.triesLeft = 5; });
    EXPECT_TRUE(shownText("desktop-pairing-attempts").isEmpty());
    pairing->update([](DesktopPairing& p) { p.triesLeft = 4; });
    EXPECT_EQ(shownText("desktop-pairing-attempts"), QStringLiteral("Wrong code entered on the phone. 4 tries left."));
    // The last try reads in the form for one.
    pairing->update([](DesktopPairing& p) { p.triesLeft = 1; });
    EXPECT_EQ(shownText("desktop-pairing-attempts"), QStringLiteral("Wrong code entered on the phone. 1 try left."));
}

TEST_F(DesktopLoginScreenTest, PollsThatReachNoServerShowTheOfflineLineUntilOneIsAnswered)
{
    makeScreen();
    pairUp();
    // Looks the label up anew on each use, so the test does not depend on the same label object
    // surviving an update.
    const auto waitingLine = [&] { return find<QLabel>("desktop-pairing-waiting-text"); };
    // Taken before the first update, as the normal colour that the offline line must differ from
    // and later return to.
    const QColor muted = waitingLine()->palette().color(QPalette::WindowText);
    EXPECT_EQ(waitingLine()->text(), linked("desktopWaiting"));
    pairing->update([](DesktopPairing& p) { p.unreachablePolls = 2; });
    EXPECT_TRUE(shown(find("desktop-pairing-waiting")));
    EXPECT_EQ(waitingLine()->text(), linked("desktopOffline"));
    // The row's accessible name changes with its text, so the lost connection is not told by sight
    // alone.
    EXPECT_EQ(find("desktop-pairing-waiting")->accessibleName(), linked("desktopOffline"));
    EXPECT_NE(waitingLine()->palette().color(QPalette::WindowText), muted);
    // The code stays valid and shown, and so does the way out.
    EXPECT_FALSE(shownText("desktop-pairing-expires").isEmpty());
    EXPECT_TRUE(shown(find("desktop-pairing-cancel")));
    // One answered poll brings the count to zero, and both the text and the colour go back.
    pairing->update([](DesktopPairing& p) { p.unreachablePolls = 0; });
    EXPECT_EQ(waitingLine()->text(), linked("desktopWaiting"));
    EXPECT_EQ(waitingLine()->palette().color(QPalette::WindowText), muted);
}

TEST_F(DesktopLoginScreenTest, AnEndedPairingShowsWhyAndItsLoginButtonBringsBackTheForm)
{
    // The pairing's own message wins over the text for its status: expired with desktopRequestLost
    // shows that message, and expired without a message falls back to desktopExpired. A missing
    // message is nullopt, not an empty string.
    const struct {
        DesktopPairingStatus status;
        std::optional<QString> message;
        QString expected;
    } cases[] = {
        {DesktopPairingStatus::rejected, linked("desktopRejected"), linked("desktopRejected")},
        {DesktopPairingStatus::expired, std::nullopt, linked("desktopExpired")},
        {DesktopPairingStatus::failed, linked("desktopExpired"), linked("desktopExpired")},
        {DesktopPairingStatus::expired, linked("desktopRequestLost"), linked("desktopRequestLost")},
    };
    for (const auto& c : cases) {
        DesktopLoginScreen& screen = makeScreen();
        pairUp();
        pairing->update([&](DesktopPairing& p) {
            p.status = c.status;
            p.message = c.message;
        });
        EXPECT_EQ(shownText("desktop-pairing-error"), c.expected);
        // Nothing asks any more to confirm on the phone.
        EXPECT_EQ(shownText("desktop-pairing-title"), linked("desktopCodeEnded"));
        EXPECT_TRUE(shownText("desktop-pairing-body").isEmpty());
        EXPECT_FALSE(shown(find("desktop-pairing-waiting")));
        EXPECT_FALSE(shown(find("desktop-pairing-cancel")));
        EXPECT_TRUE(shownText("desktop-pairing-expires").isEmpty());
        find<PrimaryAction>("desktop-pairing-restart")->click();
        EXPECT_FALSE(screen.showsPairing());
        // The button only brings back the form. The single start counted is the one from pairUp().
        EXPECT_EQ(pairing->starts.size(), 1u);
        // The password went when the start succeeded, so it has to be typed again for a new code.
        EXPECT_TRUE(find<QLineEdit>("desktop-login-password")->text().isEmpty());
    }
}

TEST_F(DesktopLoginScreenTest, EscCancelsAWaitingPairing)
{
    DesktopLoginScreen& screen = makeScreen();
    pairUp();
    // The key goes to the screen itself, so Esc works without Cancel having the focus.
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(screen.showsPairing());
    EXPECT_EQ(pairing->cancels, 1);
    // On the form Esc does nothing.
    QTest::keyClick(find<QLineEdit>("desktop-login-username"), Qt::Key_Escape);
    EXPECT_EQ(pairing->cancels, 1);
}

TEST_F(DesktopLoginScreenTest, EnterInTheAccountMovesOnAndEnterInThePasswordOrTheComputerNameSignsIn)
{
    makeScreen();
    // Both fields are filled, so a start would be possible. The empty list further down thus shows
    // that Enter in the account really only moves on.
    fill(QStringLiteral("mei"), QStringLiteral("pw"));
    const QString computer = find<QLineEdit>("desktop-login-device-name")->text();
    QTest::keyClick(find<QLineEdit>("desktop-login-username"), Qt::Key_Return);
    EXPECT_EQ(focused(), find("desktop-login-password"));
    EXPECT_TRUE(pairing->starts.empty());
    // Typing on after Enter in the password must not land in the computer name.
    QTest::keyClick(find<QLineEdit>("desktop-login-password"), Qt::Key_Return);
    EXPECT_EQ(pairing->starts.size(), 1u);
    EXPECT_NE(focused(), find("desktop-login-device-name"));
    EXPECT_EQ(find<QLineEdit>("desktop-login-device-name")->text(), computer);
}

// submit() relies on this key, so a change here also breaks the tests that sign in through it.
TEST_F(DesktopLoginScreenTest, EnterInTheComputerNameSignsIn)
{
    makeScreen();
    fill(QStringLiteral("mei"), QStringLiteral("pw"));
    QTest::keyClick(find<QLineEdit>("desktop-login-device-name"), Qt::Key_Return);
    EXPECT_EQ(pairing->starts.size(), 1u);
}

TEST_F(DesktopLoginScreenTest, ThePasswordShowsAsDotsUntilTheEyeButtonShowsIt)
{
    makeScreen();
    auto* password = find<QLineEdit>("desktop-login-password");
    // The reveal control is an action and not a widget, so it is looked up as a child of the field
    // it belongs to.
    auto* reveal = password->findChild<QAction*>(QStringLiteral("desktop-login-password-reveal"));
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The tooltip names what the next press will do, not the present state: dots go with "show",
    // plain text with "hide".
    EXPECT_EQ(reveal->toolTip(), en("showPassword"));
    reveal->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(reveal->toolTip(), en("hidePassword"));
    // The eye is a keyboard stop of its own: Space on it hides the password again.
    auto* eye = find("desktop-login-password-eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(eye->focusPolicy() & Qt::TabFocus);
    // The password was revealed through the action, yet the eye already says "hide": both controls
    // follow one state.
    EXPECT_EQ(eye->accessibleName(), en("hidePassword"));
    eye->setFocus(Qt::TabFocusReason);
    QTest::keyClick(eye, Qt::Key_Space);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(eye->accessibleName(), en("showPassword"));
}

TEST_F(DesktopLoginScreenTest, ChoosingALanguageRerendersAtOnceAndIsKept)
{
    makeScreen();
    // The account is typed first to show that the new language replaces the labels and not the
    // input.
    fill(QStringLiteral("mei"), QString());
    find<QAbstractButton>("desktop-login-language")->click();
    // Lets the list of languages appear before one of its entries is looked up.
    QCoreApplication::processEvents();
    auto* japanese = find<QAbstractButton>(appLanguageName(AppLanguage::ja).toLatin1().constData());
    ASSERT_NE(japanese, nullptr);
    japanese->click();
    // The change is waited for and not taken as done when click() returns.
    EXPECT_TRUE(pumpUntil([&] { return state_->config().language() == AppLanguage::ja; }));
    EXPECT_EQ(find<QLabel>("desktop-login-title")->text(), linkedDeviceTextFor(AppLanguage::ja, QStringLiteral("desktopLoginTitle")));
    EXPECT_EQ(find<QLineEdit>("desktop-login-username")->text(), QStringLiteral("mei"));
    // The next run reads it back.
    AppState& next = makeState();
    runSync(next.init());
    EXPECT_EQ(next.config().language(), AppLanguage::ja);
}

TEST_F(DesktopLoginScreenTest, TheGateShowsTheSignInScreenAndKeepsItThroughALanguageChange)
{
    AppState& state = initialisedState();
    auto fake = std::make_shared<FakePairing>(state);
    VeradNavigator navigator;
    auto* gate = new AppEntryGate(ScreenContext{state, clock, navigator, {}}, fake);
    host(gate);
    // The cast gives null if the gate has chosen some other screen, which the assertion below then
    // reports.
    auto* screen = qobject_cast<DesktopLoginScreen*>(gate->screenWidget());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), QStringLiteral("desktop-login-screen"));
    state.saveConfig(state.config().copyWith(AppLanguage::de));
    // The same pointer means the screen was translated in place. A rebuilt one would lose what had
    // been typed and the pairing view with it.
    EXPECT_EQ(gate->screenWidget(), screen);
}

TEST_F(DesktopLoginScreenTest, TheEntryRoutesPutTheGateAtHomeWithTheContextsRetry)
{
    AppState& state = initialisedState();
    // Leads the gate to the offline screen, whose button makes the context's retry callback
    // reachable.
    state.session().sessionRestoreFailed = true;
    int retries = 0;
    auto* navigator = new VeradNavigator;
    entry::registerRoutes(*navigator, ScreenContext{state, clock, *navigator, [&] { ++retries; }});
    host(navigator);
    // The push is started but not awaited. The frames that follow give it time to put the gate in
    // place.
    fireAndForget(navigator->pushNamed(entry::gateRoute()), "the gate route");
    frameThen(1000);
    auto* gate = navigator->findChild<AppEntryGate*>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->screen(), EntryScreen::offline);
    find<PrimaryAction>("offline-retry")->click();
    EXPECT_EQ(retries, 1);
}

} // namespace
} // namespace kavo::test
