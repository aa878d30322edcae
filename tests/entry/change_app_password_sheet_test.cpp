// The app password sheet: set and change modes, the validation order and texts, what is handed on, the
// refused change, failures, closing the page, the done callback and the skip button; the first-run page
// that hosts it.
#include "entry/change_app_password_sheet.h"
#include "entry/entry_text_button.h"
#include "entry/local_password_introduction.h"
#include "tests/entry/screen_fixture.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_navigator.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the sheet through its own widgets against a scripted FakeAppLock. A test builds a sheet,
// types into fields found by object name and presses Return in the last one. It then reads the
// error label, the recorded haptics and the lists of set-ups and changes the fake received.
// Answers and holds have to be scripted before save(), because the sheet calls the lock from
// there. The lock and the haptics belong to the fixture, so they outlive a single sheet and gather
// records over all sheets of one test.
class ChangeAppPasswordSheetTest : public EntryScreenFixture {
protected:
    // The mode comes from appLockEnabled, which is set before the sheet is built: true gives
    // change mode, false gives set mode. An empty done or skip leaves the sheet without that
    // callback.
    ChangeAppPasswordSheet& makeSheet(bool passwordSet, ChangeAppPasswordSheet::Done done = {},
                                      std::function<void()> skip = {})
    {
        AppState& state = initialisedState();
        state.lock().appLockEnabled = passwordSet;
        state.lock().unlocked = true;
        state_ = &state;
        auto* sheet = new ChangeAppPasswordSheet(state, lock, std::move(done), std::move(skip));
        host(sheet);
        return *sheet;
    }
    // The current-password field exists in set mode too, only hidden, so all three fields can be
    // filled in either mode.
    void fill(const QString& current, const QString& next, const QString& confirm) const
    {
        find<QLineEdit>("current-app-password")->setText(current);
        find<QLineEdit>("new-app-password")->setText(next);
        find<QLineEdit>("confirm-app-password")->setText(confirm);
    }
    void save() const { QTest::keyClick(find<QLineEdit>("confirm-app-password"), Qt::Key_Return); }
    // Text left in a hidden label counts as no error, since only a visible one is returned.
    QString error() const
    {
        const QLabel* label = find<QLabel>("app-password-error");
        return label->isVisible() ? label->text() : QString();
    }

    std::shared_ptr<FakeAppLock> lock = std::make_shared<FakeAppLock>();
    AppState* state_ = nullptr;
};

TEST_F(ChangeAppPasswordSheetTest, InvalidInputIsRefusedInOrderWithAWarningAndSendsNothing)
{
    struct Case {
        const char* name;
        bool passwordSet;
        QString current, next, confirm;
        const char* expected;
    };
    // Each case trips one check and shows its place in the order. With all fields empty in change
    // mode the current password is reported, not the short new one. "  abcde  " is nine characters
    // but five without its spaces, so length is measured trimmed. "abcdef " trims to six and
    // passes the length check, yet differs from "abcdef", so the comparison is made untrimmed.
    const Case cases[] = {
        {"change mode checks the current password first", true, {}, {}, {}, "appPasswordRequired"},
        {"five letters", false, {}, QStringLiteral("abcde"), QStringLiteral("abcde"), "appPasswordTooShort"},
        {"five letters padded with spaces", true, QStringLiteral("old"), QStringLiteral("  abcde  "),
         QStringLiteral("  abcde  "), "appPasswordTooShort"},
        {"a trailing space differs", false, {}, QStringLiteral("abcdef "), QStringLiteral("abcdef"), "appPasswordMismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the first one's warning in the list as well.
        haptics.clear();
        makeSheet(c.passwordSet);
        fill(c.current, c.next, c.confirm);
        save();
        EXPECT_EQ(error(), en(c.expected));
        EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::warning});
        EXPECT_TRUE(lock->setups.isEmpty());
        EXPECT_TRUE(lock->changes.isEmpty());
    }
}

TEST_F(ChangeAppPasswordSheetTest, SetModeSavesThePasswordAsTypedAndClosesThePage)
{
    AppState& state = initialisedState();
    auto* navigator = new VeradNavigator;
    host(navigator);
    auto home = navigator->pushPage(new QWidget, QStringLiteral("/settings"));
    // The page is built here and not by makeSheet, because closing can only be seen on a navigator
    // with another page beneath.
    auto page = navigator->pushPage(new ChangeAppPasswordSheet(state, lock), QStringLiteral("/app-password"));
    navigator->finishTransition();
    EXPECT_FALSE(shown(find("current-app-password")));
    EXPECT_EQ(find<QLabel>("app-password-title")->text(), en("setAppPassword"));
    fill({}, QStringLiteral("abcdef "), QStringLiteral("abcdef "));
    save();
    // The trailing space reaches the lock: trimming serves the length check and never changes what
    // is stored.
    EXPECT_EQ(lock->setups, QStringList{QStringLiteral("abcdef ")});
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::success});
    // The sheet has removed its own page and left the one below in place.
    EXPECT_EQ(navigator->routeNames(), QStringList{QStringLiteral("/settings")});
}

TEST_F(ChangeAppPasswordSheetTest, AWrongCurrentPasswordSaysSoAndLetsTheUserTryAgain)
{
    ChangeAppPasswordSheet& sheet = makeSheet(true);
    EXPECT_TRUE(shown(find("current-app-password")));
    EXPECT_EQ(find<QLabel>("app-password-title")->text(), en("changeAppPassword"));
    // In change mode a queued "no" means the current password was wrong, which is a refusal and
    // not an exception.
    lock->answers.push_back(FakeAppLock::Answer::no);
    fill(QStringLiteral("old pass"), QStringLiteral("new pass"), QStringLiteral("new pass"));
    save();
    // The fake joins both passwords with ">", so one string proves the values and their order.
    EXPECT_EQ(lock->changes, QStringList{QStringLiteral("old pass>new pass")});
    EXPECT_EQ(error(), en("appPasswordWrong"));
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::error});
    // A refusal has to end the busy state, or the save button would stay disabled and no second
    // try could be made.
    EXPECT_FALSE(sheet.busy());
    EXPECT_TRUE(find<PrimaryAction>("app-password-save")->isEnabled());
}

TEST_F(ChangeAppPasswordSheetTest, AFailureShowsItsTextAndTheFieldsKeepTheirText)
{
    makeSheet(false);
    lock->answers.push_back(FakeAppLock::Answer::no); // the fake's set-up throws a state error
    fill({}, QStringLiteral("abcdefg"), QStringLiteral("abcdefg"));
    save();
    EXPECT_EQ(error(), LocalText(AppLanguage::en).error(StateError("Secure store unavailable")));
    EXPECT_EQ(haptics, std::vector<KavoHaptic>{KavoHaptic::error});
    EXPECT_EQ(find<QLineEdit>("new-app-password")->text(), QStringLiteral("abcdefg"));
}

// Two gates stop the save halfway. While lock->hold is shut the set-up is pending and both buttons
// are off. Once it opens, done runs and waits on finished, and the sheet stays busy for as long as
// that task does.
TEST_F(ChangeAppPasswordSheetTest, WithADoneCallbackASaveRunsItStaysBusyAndShowsTheChangeModeNext)
{
    int done = 0;
    int skipped = 0;
    auto finished = std::make_shared<Gate>();
    ChangeAppPasswordSheet& sheet = makeSheet(
        false,
        [&, finished]() -> QCoro::Task<void> {
            ++done;
            co_await finished->wait();
        },
        [&] { ++skipped; });
    auto* skip = find<EntryTextButton>("skip-local-password");
    ASSERT_NE(skip, nullptr);
    lock->hold = std::make_shared<Gate>();
    fill({}, QStringLiteral("abcdefg"), QStringLiteral("abcdefg"));
    save();
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_FALSE(find<PrimaryAction>("app-password-save")->isEnabled());
    skip->click();
    EXPECT_EQ(skipped, 0);
    state_->lock().appLockEnabled = true;
    lock->hold->open();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(sheet.busy());
    // No success haptic plays when a done callback takes over, unlike the save that closes its own
    // page.
    EXPECT_TRUE(haptics.empty());
    // What was typed goes once the hash is stored.
    EXPECT_TRUE(find<QLineEdit>("new-app-password")->text().isEmpty());
    // The mode follows the shared state: after this notification the sheet reads appLockEnabled
    // and shows the current-password field.
    state_->notifyFeatureChange(StateSlice::lock);
    EXPECT_TRUE(shown(find("current-app-password")));
    // Lets the waiting done task run to its end instead of leaving it suspended when the test
    // returns.
    finished->open();
}

TEST_F(ChangeAppPasswordSheetTest, TheSkipButtonIsThereOnlyWithACallback)
{
    int skipped = 0;
    makeSheet(false, {}, [&] { ++skipped; });
    find<EntryTextButton>("skip-local-password")->click();
    EXPECT_EQ(skipped, 1);
    makeSheet(false);
    // A null result means the button is not created at all, which is more than being hidden.
    EXPECT_EQ(find("skip-local-password"), nullptr);
}

// The first-run page: the sheet starts just under the page's title in a tall window, and its column is
// centred, at most 560 wide, in a wide one.
TEST_F(ChangeAppPasswordSheetTest, TheIntroductionsSheetSitsUnderItsTitleInAColumnAtMost560Wide)
{
    for (const QSize size : {QSize(480, 1000), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        auto* page = new LocalPasswordIntroduction(initialisedState(), lock);
        host(page, size);
        const QWidget* title = find("local-password-introduction-title");
        const QWidget* heading = find("app-password-title");
        ASSERT_NE(heading, nullptr);
        // This rectangle hides the shown() helper for the rest of the loop body.
        const QRect shown(heading->mapTo(page, QPoint()), heading->size());
        EXPECT_LE(shown.top() - title->geometry().bottom(), 48);
        const QWidget* column = find<ChangeAppPasswordSheet>("change-app-password-sheet");
        const QRect area(column->mapTo(page, QPoint()), column->size());
        EXPECT_LE(area.width(), 560);
        // The tolerance absorbs integer rounding: a 560 wide column centred in 1400 runs from 420
        // to 979, and QRect::center() gives 699 against 700.
        EXPECT_NEAR(area.center().x(), page->width() / 2, 2);
    }
}

} // namespace
} // namespace kavo::test
