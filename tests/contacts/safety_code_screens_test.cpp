// The safety code dialog, the key change confirmation and the key change banner: what they show for
// known keys, how they follow AppState while open, their keys, focus and answers; rendered in light and
// dark at 100 % and 200 % (written as PNGs when KAVO_SCREEN_SHOTS names a folder).
#include "contacts/safety_code_devices_note.h"
#include "contacts/safety_code_dialogs.h"
#include "contacts/safety_code_text.h"
#include "contacts/safety_key_changed_notice.h"
#include "tests/session/contact_fixture.h"
#include "tests/verad/verad_caught.h"
#include "texts/local_text.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// Opens the safety code dialogs over a window with an overlay host and checks them against keys
// whose code is known. SetUp() gives the device kOwn and the contact u2 kTheirs; pendingChange()
// then makes the server offer another key, so that a change waits for an answer. The dialogs are
// coroutines held by caught(), whose done and value tell whether and how they ended. Nothing moves
// on the virtual clock until settle() advances it, so a test settles after opening or closing and
// before it looks at the result.
const QString kOwn = QStringLiteral("2J47rXlDfb7Z+ENBgwT0YP8Fx/6B/kqVd6gEy5Nn/2Y=");
const QString kTheirs = QStringLiteral("ST6C/HRGSlkmiBdiPSBTxeuOLMSpiLT+4XnsawENUx0=");
const QString kTheirsNext = QStringLiteral("hSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=");
const QString kTheirsThird = QStringLiteral("3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08=");
// The version 1 code of the two phone keys, as the safety code computation gives it.
const QString kCode = QStringLiteral("01256 85445 39821 13286 73693 13327 40666 69661");
const QString kU2 = QStringLiteral("u2");

class SafetyScreensTest : public ContactTest {
protected:
    void SetUp() override
    {
        ContactTest::SetUp();
        identityKey = kOwn;
        AppState& state = begin();
        // Follows the assignment of kOwn, so the pins take up that key as the device's own.
        // Together with the contact's kTheirs it yields kCode.
        finish(pins->refreshLocalIdentityKey());
        Json them = FakeContactRoutes::contact(kU2, kTheirs, QStringLiteral("mira"));
        them["display_name"] = "Mira";
        refreshWith({them});
        (void)state;
        window.resize(520, 720);
        QApplication::setStyle(style());
        useTheme(false);
        host = new VeradOverlayHost(&window);
        window.show();
        QCoreApplication::processEvents();
    }


    // The first call creates the scope and later ones switch it in place, so a dialog that is open
    // changes its theme without being opened again.
    void useTheme(bool dark)
    {
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        if (theme)
            theme->setTheme(themes.forBrightness(dark));
        else
            theme = new VeradThemeScope(&window, themes.forBrightness(dark));
    }

    static QStyle* style()
    {
        // Made once for the whole run. QApplication takes ownership in setStyle(), so nothing here
        // deletes it and each SetUp() hands over the same object.
        static QStyle* shared = new VeradStyle;
        return shared;
    }

    // Lets the overlay come up (or go) on the virtual clock and the frames run.
    void settle()
    {
        // The clock moves first, so that the event pass and the frames after it already see the
        // later time.
        clock.advance(milliseconds(400));
        QCoreApplication::processEvents();
        VeradFrames::pump();
        // A second pass handles what the frames themselves have posted.
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        // Gives null when no such widget exists, which the tests use to check that something is
        // not shown.
        return window.findChild<T*>(key);
    }

    // The plain text of a label, rich or not.
    static QString plain(const QLabel* label)
    {
        QTextDocument document;
        // Reading the text as HTML drops the tags and turns a line break in the markup into a
        // newline, so the result can be compared with plain digits.
        document.setHtml(label->text());
        return document.toPlainText();
    }

    // A pending change of u2 from the pinned key to the next one, as the gate raises it.
    SafetyKeyChangedException pendingChange(const QString& next)
    {
        // The server now gives a key other than the pinned one, so the fetch through the gate is
        // refused and leaves a pending change in pins, which is returned as a copy.
        routes.setKey(kU2, next);
        EXPECT_EQ(failureOf(gate->contactWithFreshPublicKey(person(kU2))), "SafetyKeyChangedException: Safety key changed");
        return *pins->pendingKeyChange(person(kU2));
    }

    // Needs an open overlay, as it reads the panel's rectangle. The colour check runs in each
    // call; only the writing of pictures depends on the folder.
    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("KAVO_SCREEN_SHOTS");
        for (const double ratio : {1.0, 2.0}) {
            // The image is sized in device pixels: the 520 by 720 window gives 1040 by 1440 at 2x.
            // The ratio set next makes render() fill it at that scale.
            QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            window.render(&image);
            // The dialog card is painted, in the theme's dialog colour.
            const QRect card = window.findChild<VeradOverlay*>()->panelRect();
            // The panel is measured in logical pixels and pixelColor() takes device pixels, hence
            // the factor. With the card's top at 100, the row read is 106 at 1x and 212 at 2x. Six
            // pixels down is just inside the upper edge.
            const QColor inside = image.pixelColor(int((card.center().x()) * ratio), int((card.top() + 6) * ratio));
            // The mask drops the alpha byte, so only red, green and blue are compared.
            EXPECT_EQ(inside.rgb() & 0xFFFFFF, VeradThemeScope::of(&window).looks.dialogColor & 0xFFFFFF) << name.toStdString();
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                image.save(QDir(folder).filePath(QStringLiteral("%1_%2x.png").arg(name).arg(int(ratio))));
            }
        }
    }

    // Runs on the fixture's virtual clock, so animations advance with settle() and not with real
    // time.
    VeradClockAnimationDriver driver{clock, milliseconds(1)};
    VeradAppThemes themes;
    QWidget window;
    // Null until the first useTheme(), which is how that method tells creating from switching.
    VeradThemeScope* theme = nullptr;
    VeradOverlayHost* host = nullptr;
};

TEST_F(SafetyScreensTest, TheSafetyCodeDialogShowsTheCodeOfKnownKeysInTwoSelectableLines)
{
    // The lambda captures nothing and takes all it needs as parameters. Its closure is a temporary
    // that is gone while the coroutine still waits, whereas parameters are kept in the coroutine
    // frame. Returning true only gives caught() a value; the test looks at done.
    auto closed = caught([](QWidget* w, AppState& s, ContactKeyPins& p) -> QCoro::Task<bool> {
        co_await showSafetyCode(w, s, p, person(kU2));
        co_return true;
    }(&window, *state_, *pins));
    settle();
    ASSERT_NE(find(QStringLiteral("safety-code-dialog")), nullptr);
    auto* code = find<SafetyCodeText>(QStringLiteral("safety-code-current"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->code(), kCode);
    auto* digits = code->findChild<QLabel*>(QStringLiteral("safety-code-digits"));
    // Eight groups of five digits, broken after the fourth.
    EXPECT_EQ(plain(digits), QStringLiteral("01256 85445 39821 13286\n73693 13327 40666 69661"));
    EXPECT_TRUE(digits->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(digits->font().fixedPitch() || digits->font().styleHint() == QFont::Monospace);
    // The accessible name keeps the code in one line, without the break made for the eye.
    EXPECT_EQ(digits->accessibleName(), kCode);
    EXPECT_EQ(find(QStringLiteral("safety-code-devices")), nullptr);
    // Opening the dialog has asked for the contact's linked devices exactly once.
    EXPECT_EQ(linked->refreshed, QStringList{kU2});
    const QString explain = state_->t().call(QStringLiteral("safetyCodeExplain")).replace(QStringLiteral("{name}"), QStringLiteral("Mira"));
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == explain; }));

    // Computers take part: the note counts them, and warns when the contact's program does not.
    linked->computers[kU2] = 3;
    linked->outdated.insert(kU2);
    // The tables were changed directly, so this call tells the dialog. No settle() follows: the
    // note has to be there as soon as the call returns.
    state_->notifyFeatureChange(StateSlice::linkedDevices);
    auto* note = find(QStringLiteral("safety-code-devices"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->findChildren<QLabel*>().front()->text().contains(QStringLiteral("computers (3)")));
    auto* outdated = find<QLabel>(QStringLiteral("safety-code-peer-outdated"));
    ASSERT_NE(outdated, nullptr);
    EXPECT_TRUE(outdated->text().startsWith(QStringLiteral("Mira has an older Kavos")));
    useTheme(false);
    shoot(QStringLiteral("safety_code_light"));

    // The close button has the focus; pressing it closes the dialog.
    auto* close = find<QPushButton>(QStringLiteral("safety-code-close"));
    EXPECT_EQ(QApplication::focusWidget(), close);
    close->click();
    settle();
    EXPECT_TRUE(closed->done);
}

TEST_F(SafetyScreensTest, AnOwnKeyMismatchShowsInBothDialogsAndKeepsAcceptDisabled)
{
    const SafetyKeyChangedException change = pendingChange(kTheirsNext);
    UserAccount account = *state_->session().user;
    account.publicKey = QStringLiteral("not-this-device");
    // The server now names a key for the own account that differs from kOwn. With the own key in
    // doubt, no code may be shown for comparison.
    pins->noteOwnServerKey(account);

    auto code = caught([](QWidget* w, AppState& s, ContactKeyPins& p) -> QCoro::Task<bool> {
        co_await showSafetyCode(w, s, p, person(kU2));
        co_return true;
    }(&window, *state_, *pins));
    settle();
    auto* missing = find<QLabel>(QStringLiteral("safety-code-unavailable"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), state_->t().call(QStringLiteral("safetyOwnKeyMismatch")));
    EXPECT_EQ(find(QStringLiteral("safety-code-current")), nullptr);
    // Sent to the widget that has the focus, so this also needs the focus to be inside the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(code->done);

    auto confirmed = caught(confirmSafetyKeyChange(&window, *state_, *pins, change));
    settle();
    EXPECT_NE(find<QLabel>(QStringLiteral("safety-code-unavailable")), nullptr);
    auto* accept = find<QPushButton>(QStringLiteral("safety-key-accept"));
    ASSERT_NE(accept, nullptr);
    // Without a code there is nothing to compare, so the change cannot be accepted and Cancel is
    // the way out, with false as the answer.
    EXPECT_FALSE(accept->isEnabled());
    find<QPushButton>(QStringLiteral("safety-key-cancel"))->click();
    settle();
    ASSERT_TRUE(confirmed->done);
    EXPECT_FALSE(confirmed->value);
}

TEST_F(SafetyScreensTest, AcceptingTheShownChangeTrustsItOnceEvenWhenTappedTwice)
{
    const SafetyKeyChangedException change = pendingChange(kTheirsNext);
    auto confirmed = caught(confirmSafetyKeyChange(&window, *state_, *pins, change));
    settle();
    ASSERT_NE(find(QStringLiteral("safety-key-changed-dialog")), nullptr);
    EXPECT_EQ(find<SafetyCodeText>(QStringLiteral("safety-code-new"))->code(),
              crypto::safetyCode(kOwn, kTheirsNext));
    // The first code in the dialog is the one for the key still pinned, kTheirs; the new one comes
    // after it.
    EXPECT_EQ(window.findChildren<SafetyCodeText*>().front()->code(), kCode);
    // Cancel has the focus, and Tab goes round inside the dialog.
    auto* cancel = find<QPushButton>(QStringLiteral("safety-key-cancel"));
    auto* accept = find<QPushButton>(QStringLiteral("safety-key-accept"));
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), accept);
    EXPECT_EQ(accept->text(), state_->t().call(QStringLiteral("safetyKeyAccept")));
    useTheme(true);
    shoot(QStringLiteral("safety_key_changed_dark"));
    useTheme(false);
    shoot(QStringLiteral("safety_key_changed_light"));

    // Counted before the taps, since pendingChange() has already asked for the key.
    const int asked = routes.keyRequests(kU2);
    accept->click();
    accept->click();
    settle();
    // Accepting asks the server for the key once more, so the end depends on a reply and not on
    // the virtual clock alone.
    ASSERT_TRUE(pumpUntil([&] { return confirmed->done; }));
    EXPECT_TRUE(confirmed->value);
    // One request for two taps: the second must not start another round.
    EXPECT_EQ(routes.keyRequests(kU2), asked + 1);
    EXPECT_EQ(runSync(store->contacts().loadContactPublicKey(kU2)), kTheirsNext);
    EXPECT_FALSE(state_->keyNotices().contactKeyChanged);

    // Already trusted: nothing is shown and the answer is false.
    EXPECT_FALSE(finish(confirmSafetyKeyChange(&window, *state_, *pins, change)));
    // No overlay is left on the host, neither from the accepted dialog nor from the call just
    // made.
    EXPECT_EQ(host->count(), 0);
}

TEST_F(SafetyScreensTest, AChangeThatGoesOrIsReplacedWhileOpenClosesTheDialogWithFalse)
{
    // Trusted from another screen: the dialog closes after the frame.
    {
        const SafetyKeyChangedException change = pendingChange(kTheirsNext);
        auto confirmed = caught(confirmSafetyKeyChange(&window, *state_, *pins, change));
        settle();
        ASSERT_TRUE(finish(pins->trustContactPublicKey(change)));
        // The change is already trusted here, but the dialog closes only with the next settle().
        EXPECT_FALSE(confirmed->done);
        settle();
        ASSERT_TRUE(confirmed->done);
        // False although the key is now trusted: the answer tells whether this dialog accepted it.
        EXPECT_FALSE(confirmed->value);
    }
    // Replaced by a newer change: the tap meant for the shown key accepts nothing.
    const SafetyKeyChangedException change = pendingChange(kTheirsThird);
    auto confirmed = caught(confirmSafetyKeyChange(&window, *state_, *pins, change));
    settle();
    auto* accept = find<QPushButton>(QStringLiteral("safety-key-accept"));
    ASSERT_TRUE(accept->isEnabled());
    routes.setKey(kU2, QStringLiteral("K4"));
    // This fetch meets K4 and is refused too, which puts K4 in place of the change the dialog
    // shows.
    EXPECT_NE(failureOf(gate->contactWithFreshPublicKey(person(kU2))), "no failure");
    // Checked without a settle() in between: the button has to be disabled as soon as the change
    // is replaced, or a tap could still land on it.
    EXPECT_FALSE(accept->isEnabled());
    // Qt ignores click() on a disabled button, so the dialog closes because of the replaced
    // change, with false.
    accept->click();
    settle();
    ASSERT_TRUE(confirmed->done);
    EXPECT_FALSE(confirmed->value);
    // The pin is still the key trusted in the first half; neither kTheirsThird nor K4 has taken
    // its place.
    EXPECT_EQ(runSync(store->contacts().loadContactPublicKey(kU2)), kTheirsNext);
    EXPECT_EQ(state_->keyNotices().keyWarnings[kU2].next, QStringLiteral("K4"));
}

TEST_F(SafetyScreensTest, TheBannerRunsItsActionAndIsNamedByItsMessage)
{
    int reviews = 0;
    const LocalText t = state_->t();
    auto* notice = new SafetyKeyChangedNotice(t.call(QStringLiteral("safetyKeyChangedChatNotice")),
                                              t.call(QStringLiteral("safetyKeyReview")), [&] { ++reviews; }, &window);
    notice->setObjectName(QStringLiteral("chat-safety-key-changed"));
    // No layout places the notice, so it gets the window's width and the height it asks for.
    notice->setGeometry(0, 0, window.width(), notice->sizeHint().height());
    notice->show();
    EXPECT_EQ(notice->accessibleName(), t.call(QStringLiteral("safetyKeyChangedChatNotice")));
    auto* action = notice->findChild<QPushButton*>(QStringLiteral("safety-key-changed-action"));
    action->setFocus();
    // Space presses the focused button, so the action is shown to work from the keyboard.
    QTest::keyClick(action, Qt::Key_Space);
    EXPECT_EQ(reviews, 1);
    for (const bool dark : {false, true}) {
        useTheme(dark);
        for (const double ratio : {1.0, 2.0}) {
            QImage image((QSizeF(notice->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // Filled with the canvas colour first, so a notice that painted no background would
            // leave that colour and fail the comparison below.
            image.fill(QColor::fromRgba(VeradThemeScope::tokensOf(&window).canvas));
            notice->render(&image);
            const QString folder = qEnvironmentVariable("KAVO_SCREEN_SHOTS");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                image.save(QDir(folder).filePath(
                    QStringLiteral("key_changed_notice_%1_%2x.png").arg(dark ? "dark" : "light").arg(int(ratio))));
            }
            // The bar is tinted with the error colour, not left as the canvas.
            EXPECT_NE(image.pixelColor(int(notice->width() * ratio / 2), int(2 * ratio)).rgb(),
                      QColor::fromRgba(VeradThemeScope::tokensOf(&window).canvas).rgb());
        }
    }
}

} // namespace
} // namespace kavo::test
