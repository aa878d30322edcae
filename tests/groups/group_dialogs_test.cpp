// The group name dialog and the group screens' confirmation: what Save and Confirm answer, the name's
// limit, a lock that comes while they stand, and the window with its state going while one stands.
#include "tests/groups/group_page_fixture.h"

#include "conversation/chat_confirm_action.h"
#include "groups/screens/group_dialogs.h"
#include "tests/session/app_state_fakes.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace kavo::test {
namespace {

// Runs the dialogs over a bare window instead of a group page. The helpers look the dialog up
// afresh through the window's overlay host at each call, so they never hold one that has closed.
class GroupDialogs : public GroupPageTest {
protected:
    void SetUp() override
    {
        GroupPageTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        // The window must be shown, since the name field can only take the focus in a visible
        // window.
        window->show();
        settle();
    }

    // Null both when the window has no overlay host yet and when no modal stands, so a null answer
    // means that no dialog is open.
    [[nodiscard]] VeradOverlay* dialog() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        return host ? host->topModal() : nullptr;
    }
    [[nodiscard]] QAbstractButton* button(const QString& key) const
    {
        VeradOverlay* open = dialog();
        return open ? open->findChild<QAbstractButton*>(key) : nullptr;
    }
    [[nodiscard]] QLineEdit* nameField() const
    {
        VeradOverlay* open = dialog();
        return open ? open->findChild<QLineEdit*>(QStringLiteral("group-name-input")) : nullptr;
    }

    // Runs the dialog to its answer with the given steps while it stands.
    template <typename T> std::optional<T> answerOf(QCoro::Task<T> task, const std::function<void()>& steps)
    {
        // Stays empty until the task has finished. T may be an optional itself, so an empty outer
        // value means no answer yet, and an empty inner one means the dialog answered with
        // nothing.
        std::optional<T> answer;
        // The lambda captures nothing and takes all it needs as parameters, because a coroutine
        // keeps its parameters in its own frame, while captures would go with the temporary
        // lambda. The answer is written through a pointer to a local, so the steps have to bring
        // the dialog to its end before this method returns.
        fireAndForget([](QCoro::Task<T> task, std::optional<T>* answer) -> QCoro::Task<void> {
            *answer = co_await std::move(task);
        }(std::move(task), &answer),
                      "test");
        settle();
        steps();
        settle();
        // A dialog answers only after a short pause once it is closed; 300 milliseconds take the
        // test clock past it.
        advance(300);
        return answer;
    }
};

TEST_F(GroupDialogs, TheNameDialogSavesTheTrimmedNameAndIgnoresSaveWhileItIsBlank)
{
    const auto answer = answerOf(editGroupTitle(window.get(), *state_, QStringLiteral("Trip")), [&] {
        ASSERT_NE(nameField(), nullptr);
        EXPECT_EQ(nameField()->text(), QStringLiteral("Trip"));
        EXPECT_TRUE(nameField()->hasFocus());
        nameField()->setText(QStringLiteral("   "));
        EXPECT_FALSE(button(QStringLiteral("group-name-save"))->isEnabled());
        // Pressed although it is disabled, to show that the dialog still stands afterwards.
        button(QStringLiteral("group-name-save"))->click();
        settle();
        ASSERT_NE(dialog(), nullptr) << "Save closed the dialog with a blank name";
        // The field cuts the text to its limit as it is set: 100 letters become 80.
        nameField()->setText(QString(100, u'n'));
        EXPECT_EQ(nameField()->text().size(), 80);
        nameField()->setText(QStringLiteral("  Summer trip  "));
        button(QStringLiteral("group-name-save"))->click();
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<QString>(QStringLiteral("Summer trip")));
}

TEST_F(GroupDialogs, TheNameDialogAnswersNothingWhenCancelledOrLockedMeanwhile)
{
    const auto cancelled = answerOf(editGroupTitle(window.get(), *state_), [&] {
        button(QStringLiteral("verad-dialog-cancel"))->click();
    });
    // The outer value shows that the dialog came to an end, the inner one that it gave no name.
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->has_value());

    const auto locked = answerOf(editGroupTitle(window.get(), *state_), [&] {
        nameField()->setText(QStringLiteral("Late"));
        // Nothing settles between the lock and Save, so the button is still there to be pressed
        // with a valid name in the field. The lock alone makes the answer empty.
        lockWithPassword();
        button(QStringLiteral("group-name-save"))->click();
    });
    ASSERT_TRUE(locked.has_value());
    EXPECT_FALSE(locked->has_value());
}

TEST_F(GroupDialogs, TheConfirmationIsYesOnlyWhenConfirmedAndStillUnlocked)
{
    struct Case {
        const char* name;
        bool confirm;
        bool lock;
        bool answer;
    };
    for (const Case& c : {Case{"confirmed", true, false, true}, Case{"cancelled", false, false, false},
                          Case{"locked meanwhile", true, true, false}}) {
        SCOPED_TRACE(c.name);
        // A round may leave the app locked, so each starts by undoing that; the dialog's answer
        // then depends on its own case only.
        unlock();
        state_->lock().appLockEnabled = false;
        const auto answer = answerOf(confirmGroupAction(window.get(), *state_, QStringLiteral("Leave group?")), [&] {
            if (c.lock) lockWithPassword();
            // In the last case Confirm is pressed just as in the first, so the lock is the only
            // difference between yes and no.
            button(c.confirm ? QStringLiteral("verad-dialog-confirm") : QStringLiteral("verad-dialog-cancel"))->click();
        });
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
    }
}

// A window and its state alone, so that both can go while the name dialog stands or pauses.
class GroupNameDialogLifetime : public AppStateTest {
protected:
    void settle()
    {
        // Events can ask for frames and frames can post new events, so the two take turns for a
        // fixed number of rounds.
        for (int round = 0; round < 30; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(GroupNameDialogLifetime, TheWindowAndItsStateGoingWhileTheDialogStandsOrPausesAnswerNothing)
{
    struct Case {
        const char* name;
        bool saveFirst;
    };
    for (const Case& c : {Case{"during the pause", true}, Case{"while the dialog stands", false}}) {
        SCOPED_TRACE(c.name);
        // Each round needs a new state, since the one before was ended with its window.
        AppState& state = initialisedState();
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        window->show();
        settle();
        std::optional<std::optional<QString>> answer;
        fireAndForget([](QCoro::Task<std::optional<QString>> task, std::optional<std::optional<QString>>* answer) -> QCoro::Task<void> {
            *answer = co_await std::move(task);
        }(editGroupTitle(window.get(), state, QStringLiteral("Trip")), &answer),
                      "test");
        settle();
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->topModal(), nullptr);
        // Save puts the dialog into the pause before its answer; without it the dialog is still
        // open when the window goes.
        if (c.saveFirst) {
            host->topModal()->findChild<QAbstractButton*>(QStringLiteral("group-name-save"))->click();
            settle();
            ASSERT_FALSE(answer.has_value()) << "answered before the pause";
        }
        window.reset();
        endState();
        settle();
        // Run past the pause after both are gone, so that a coroutine resuming late would do so
        // without window and state.
        clock.advance(std::chrono::milliseconds(300));
        settle();
        ASSERT_TRUE(answer.has_value());
        // Empty even in the round where Save was pressed on "Trip" first: a name is not handed out
        // once the window is gone.
        EXPECT_FALSE(answer->has_value());
    }
}

} // namespace
} // namespace kavo::test
