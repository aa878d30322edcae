// The task editor: a new task's assignee, an assignee who is no longer a participant, the typing limits,
// clearing and choosing the due time through its two sheets, the lock that forgets what was typed, and a
// save from an editor that another page covers.
#include "tasks/screens/conversation_task_editor.h"
#include "tasks/screens/task_text.h"
#include "tests/tasks/task_screens_fixture.h"

#include "verad/verad_date_picker.h"
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "verad/verad_time_picker.h"
#include <QTest>

namespace kavo::test {
namespace {

// Counted in milliseconds, the unit plusMillis() takes: 24 * kEditorHour is 86,400,000, one day.
constexpr std::int64_t kEditorHour = 3'600'000;

// Each test works through the tasks page that openEditor() leaves in page. The editor holds the
// typed values, the page's controller runs the save, and a check of the result therefore waits for
// that controller before it reads the list or looks for the editor.
class TaskEditor : public TaskScreensTest {
protected:
    // Opens a page for the user, then either edits the task with the given id or clicks the create
    // button. The task must be on the server before the call, since it is looked up in the list
    // the new page has loaded. An unknown id is only recorded as a failure and the call goes on,
    // so callers assert the returned pointer before using it.
    ConversationTaskEditor* openEditor(const QString& id, TaskScope scope, std::optional<QString> editing = std::nullopt)
    {
        page = openPage(id, std::move(scope));
        if (editing) {
            std::optional<ConversationTask> task;
            for (const ConversationTask& each : page->controller().tasks())
                if (each.id == *editing) task = each;
            EXPECT_TRUE(task);
            // The edit is started without waiting for its end, because the test has to type and
            // click while the editor is open.
            fireAndForget(page->edit(task), "the editor");
        } else {
            click(QStringLiteral("task-create"));
        }
        settle();
        return find<ConversationTaskEditor>(QStringLiteral("task-editor"));
    }

    // Looks in the page controller's present list, not in the server's, and gives back a copy. A
    // caller has to check the result before reading through it, as an id missing from the list
    // gives nullopt.
    [[nodiscard]] std::optional<ConversationTask> stored(const QString& taskId) const
    {
        for (const ConversationTask& task : page->controller().tasks())
            if (task.id == taskId) return task;
        return std::nullopt;
    }

    // Null until openEditor() or the test itself sets it; stored() reads through it unchecked, so
    // a page must be open first.
    ConversationTasksPage* page = nullptr;
};

TEST_F(TaskEditor, ANewTaskIsAssignedToTheUserAndSaves)
{
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->assignee(), QStringLiteral("amy"));
    EXPECT_EQ(editor->findChild<TaskText*>(QStringLiteral("task-toolbar-title"))->text(), QStringLiteral("New task"));
    QTest::keyClicks(editor->titleField(), QStringLiteral("Water the plants"));
    click(QStringLiteral("task-save"));
    waitIdle(page->controller());
    EXPECT_EQ(find(QStringLiteral("task-editor")), nullptr);
    // This one must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(page->controller().tasks().size(), 1);
    EXPECT_EQ(page->controller().tasks().front().content->title, QStringLiteral("Water the plants"));
    EXPECT_EQ(page->controller().tasks().front().assigneeId, QStringLiteral("amy"));
}

TEST_F(TaskEditor, ANewTasksTitleHasTheKeysWhenTheEditorOpens)
{
    page = openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // The page is opened by hand instead of through openEditor() because the window has to be
    // active before the create click: QApplication::focusWidget() gives null while no window of
    // the application has the focus.
    window_->activateWindow();
    settle();
    click(QStringLiteral("task-create"));
    settle();
    ConversationTaskEditor* editor = find<ConversationTaskEditor>(QStringLiteral("task-editor"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(QApplication::focusWidget(), editor->titleField()) << "typed text lands in the title";
}

TEST_F(TaskEditor, AnAssigneeWhoIsNoParticipantIsNotShownAndTheSaveIsRefused)
{
    const QString id = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"), QStringLiteral("bob"));
    // The task is first created for bob, a real participant, and then changed in the server's own
    // list to cat, who has no part in the conversation of amy and bob. This comes before the page
    // opens, so the page's load already brings cat.
    for (server::TaskRoutes::Task& task : routes.context(direct).tasks) task.assigneeId = QStringLiteral("cat");
    ++routes.context(direct).changes;
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")), id);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->assignee(), QStringLiteral("cat"));
    // The editor keeps the unknown id as its assignee, yet the button's name ends after the colon:
    // a raw id is not shown in place of a name.
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-assignee"))->accessibleName(), QStringLiteral("Assigned to: "));
    // Counted after the task's creation and just before the click, so an equal count afterwards
    // means that the refused save sent no write.
    const std::size_t writes = routes.writes().size();
    click(QStringLiteral("task-save"));
    waitIdle(page->controller());
    EXPECT_TRUE(find(QStringLiteral("task-editor")));
    EXPECT_EQ(routes.writes().size(), writes);
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-editor-error"))->text(), text(QStringLiteral("refresh")));
    // Choosing a participant from the menu mends it.
    click(QStringLiteral("task-assignee"));
    click(QStringLiteral("task-assignee-bob"));
    EXPECT_EQ(editor->assignee(), QStringLiteral("bob"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-assignee"))->accessibleName(), QStringLiteral("Assigned to: Bob"));
}

TEST_F(TaskEditor, TypingStopsAt160CharactersOfTitleAnd1200OfDetails)
{
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ASSERT_TRUE(editor);
    // Ten keys more than fit: the last ten are dropped and the counter stays at its full 160/160.
    QTest::keyClicks(editor->titleField(), QString(170, QLatin1Char('t')));
    EXPECT_EQ(editor->titleField()->text().size(), 160);
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-title-counter"))->text(), QStringLiteral("160/160"));
    editor->notesField()->insertPlainText(QString(1190, QLatin1Char('n')));
    // 1190 characters are there already, so 10 of these 30 fit. Counting the m's shows that the
    // insertion is cut at the limit, neither refused whole nor allowed to push out the earlier
    // text.
    editor->notesField()->insertPlainText(QString(30, QLatin1Char('m')));
    EXPECT_EQ(editor->notesField()->toPlainText().size(), 1200);
    EXPECT_EQ(editor->notesField()->toPlainText().count(QLatin1Char('m')), 10);
}

TEST_F(TaskEditor, ClearingTheDueTimeSavesATaskWithoutOne)
{
    const QString id = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"),
                              QStringLiteral("bob"), clock.now().plusMillis(24 * kEditorHour));
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")), id);
    // The due time is asserted too, since clearing a task that had none would prove nothing.
    ASSERT_TRUE(editor && editor->due());
    click(QStringLiteral("task-due-clear"));
    EXPECT_FALSE(editor->due());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-due"))->accessibleName(), QStringLiteral("Due date: No due date"));
    click(QStringLiteral("task-save"));
    waitIdle(page->controller());
    EXPECT_EQ(find(QStringLiteral("task-editor")), nullptr);
    // Looked up after the save has ended, so this is the task as the controller now lists it, no
    // longer the editor's own value.
    ASSERT_TRUE(stored(id));
    EXPECT_FALSE(stored(id)->content->due);
}

TEST_F(TaskEditor, TheDueTimeComesFromTheDateSheetThenTheTimeSheet)
{
    // Built in local time, as the sheets show local time: the hour field then reads 18 in whatever
    // time zone the test runs.
    const Timestamp before = Timestamp::fromDateTime(QDateTime(QDate(2031, 5, 17), QTime(18, 45), Qt::LocalTime));
    const QString id = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"),
                              QStringLiteral("bob"), before);
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")), id);
    ASSERT_TRUE(editor);

    // A cancelled time sheet after a picked date keeps the old due time.
    click(QStringLiteral("task-due"));
    auto* calendar = find<VeradDatePicker>(QStringLiteral("task-due-date-calendar"));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2031, 5, 17));
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    // This date must not survive the cancel below. It differs from the old one, so a date taken
    // over too early would show in due().
    calendar->setSelectedDate(QDate(2031, 6, 2));
    click(QStringLiteral("task-due-date-ok"));
    ASSERT_TRUE(find(QStringLiteral("task-due-time-picker")));
    EXPECT_EQ(find<VeradClockField>(QStringLiteral("task-due-time-hour"))->value(), 18);
    click(QStringLiteral("task-due-time-cancel"));
    EXPECT_EQ(editor->due(), before);

    // Picked by keyboard: the date with the arrows and Enter, the time with its fields.
    click(QStringLiteral("task-due"));
    // Looked up afresh, because the earlier pointer belongs to the sheet of the first opening.
    calendar = find<VeradDatePicker>(QStringLiteral("task-due-date-calendar"));
    ASSERT_TRUE(calendar);
    // Keys sent to a widget reach that widget alone, so they go to the focused part inside the
    // calendar, or to the calendar itself when no part has the focus.
    QWidget* grid = calendar->focusWidget() ? calendar->focusWidget() : calendar;
    // One day right of 17 May gives 18 May. Had the cancelled round left 2 June behind, the result
    // would be 3 June.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    settle();
    auto* hour = find<VeradClockField>(QStringLiteral("task-due-time-hour"));
    ASSERT_TRUE(hour);
    hour->setValue(7);
    find<VeradClockField>(QStringLiteral("task-due-time-minute"))->setValue(30);
    click(QStringLiteral("task-due-time-ok"));
    EXPECT_EQ(editor->due(), Timestamp::fromDateTime(QDateTime(QDate(2031, 5, 18), QTime(7, 30), Qt::LocalTime)));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-due"))->accessibleName(), QStringLiteral("Due date: 2031-05-18 07:30"));
}

TEST_F(TaskEditor, ALockForgetsWhatWasTypedEvenAfterTheUnlock)
{
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->titleField(), QStringLiteral("Secret plan"));
    editor->notesField()->insertPlainText(QStringLiteral("Nobody may read this"));
    setLocked(QStringLiteral("amy"), true);
    // The editor is emptied in place rather than closed, which is why the same pointer is still
    // read after the lock and after the unlock.
    EXPECT_TRUE(editor->invalidated());
    EXPECT_TRUE(editor->titleField()->text().isEmpty());
    EXPECT_TRUE(editor->notesField()->toPlainText().isEmpty());
    // The refresh control exists during the lock but is hidden; it appears only once the unlock
    // has been handled.
    EXPECT_FALSE(find(QStringLiteral("task-editor-refresh"))->isVisible());
    setLocked(QStringLiteral("amy"), false);
    waitIdle(page->controller());
    EXPECT_TRUE(editor->invalidated());
    EXPECT_TRUE(find(QStringLiteral("task-editor-refresh"))->isVisible());
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-editor-refresh"))->text(), text(QStringLiteral("refresh")));
    EXPECT_FALSE(find(QStringLiteral("task-save"))->isVisible());
    EXPECT_TRUE(editor->titleField()->text().isEmpty());
}

TEST_F(TaskEditor, ASaveUnderAnotherPageRemovesOnlyTheEditor)
{
    ConversationTaskEditor* editor = openEditor(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->titleField(), QStringLiteral("Water the plants"));
    fireAndForget(navigator_->pushPage(new QWidget, QStringLiteral("above")), "a page above");
    settle();
    // Called on the editor itself, as its save button now lies under the other page.
    fireAndForget(editor->save(), "the save");
    waitIdle(page->controller());
    EXPECT_EQ(find(QStringLiteral("task-editor")), nullptr);
    // The editor's route is taken out from between the two others. Popping the topmost page
    // instead would have removed "above" and left the editor.
    EXPECT_EQ(navigator_->routeNames(), QStringList({QStringLiteral("/"), QStringLiteral("conversation-tasks"), QStringLiteral("above")}));
    EXPECT_EQ(page->controller().tasks().size(), 1);
}

} // namespace
} // namespace kavo::test
