// The conversation tasks page: which tasks each filter shows and in which order, the rows of tasks this
// device cannot open and of cancelled ones, the actions the creator and the assignee are offered, the
// refresh timer that waits while the editor covers the page or a save runs, a row's first line and notes, and
// the shared date and toolbar measures.
#include "tasks/screens/conversation_task_editor.h"
#include "tasks/screens/task_dates.h"
#include "tasks/screens/task_text.h"
#include "tasks/screens/task_toolbar.h"
#include "tests/tasks/task_screens_fixture.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace kavo::test {
namespace {

// In milliseconds, the unit of plusMillis; a negative multiple gives a due time already past.
constexpr std::int64_t kHour = 3'600'000;

// Tests seed tasks through the fixture's create(), change them on the server where needed, and
// only then open the page, whose first load picks all of it up. They check both the page's own
// list and the widgets found by key.
class TasksPage : public TaskScreensTest {
protected:
    // Amy's tasks with Bob: two open for her, one open for Bob, one done and one cancelled.
    void seedMixed()
    {
        // Read once, so every due time below is measured from the same moment.
        const Timestamp now = clock.now();
        // Created first yet due last of the dated tasks, so a list left in creation order would
        // fail the order test.
        ids["bob-later"] = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"),
                                  QStringLiteral("bob"), now.plusMillis(48 * kHour));
        ids["mine-soon"] = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Pack the bags"),
                                  QStringLiteral("amy"), now.plusMillis(-2 * kHour));
        ids["mine-open"] = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Buy the tickets"),
                                  QStringLiteral("amy"));
        // Has the earliest due time of all, 30 hours ago. A plain sort by due time would put it
        // first, so its place behind the open tasks shows that status counts before time.
        ids["done"] = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Call the hotel"),
                             QStringLiteral("amy"), now.plusMillis(-30 * kHour));
        ids["cancelled"] = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Old plan"),
                                  QStringLiteral("amy"));
        // Both statuses change on the server only, after the creating controllers have loaded. A
        // page shows them because it loads afterwards, so this has to run before openPage().
        setServerStatus(direct, ids["done"], QStringLiteral("done"));
        setServerStatus(direct, ids["cancelled"], QStringLiteral("cancelled"));
    }

    // Keeps the page's order, so callers can compare sequences and not just contents.
    [[nodiscard]] QStringList shownIds(const ConversationTasksPage& page) const
    {
        QStringList shown;
        for (const ConversationTask& task : page.shown()) shown << task.id;
        return shown;
    }

    // Short names for the ids that create() returns. Indexing with an unknown name inserts an
    // empty id instead of failing.
    std::map<std::string, QString> ids;
};

TEST_F(TasksPage, EachFilterShowsItsTasksInOrder)
{
    seedMixed();
    ConversationTasksPage* page = openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // All five must have loaded before the filters are tried; otherwise a short list could be
    // blamed on a filter.
    ASSERT_EQ(page->controller().tasks().size(), 5);
    const struct {
        const char* filter;
        std::vector<const char*> expected;
    } cases[] = {
        // Open before closed, then by due time with the task without one last among the open.
        {"all", {"mine-soon", "bob-later", "mine-open", "done", "cancelled"}},
        {"mine", {"mine-soon", "mine-open"}},
        {"todo", {"mine-soon", "bob-later", "mine-open"}},
        {"done", {"done"}},
    };
    // One page serves all rows, so each click also tests switching from the filter before it.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.filter);
        click(QStringLiteral("task-filter-") + QString::fromLatin1(row.filter));
        EXPECT_EQ(page->filter(), QString::fromLatin1(row.filter));
        QStringList expected;
        for (const char* key : row.expected) expected << ids[key];
        const QStringList shown = shownIds(*page);
        if (QLatin1String(row.filter) == QLatin1String("all")) {
            // The two closed tasks have no order between them.
            ASSERT_EQ(shown.size(), expected.size());
            EXPECT_EQ(shown.mid(0, 3), expected.mid(0, 3));
            // Compared as sets. Stepping three places in is valid because the sizes were just
            // asserted equal, and this row expects five.
            EXPECT_EQ(QSet<QString>(shown.begin() + 3, shown.end()), QSet<QString>(expected.begin() + 3, expected.end()));
        } else {
            EXPECT_EQ(shown, expected);
        }
        for (const QString& id : expected) EXPECT_TRUE(find(QStringLiteral("task-row-") + id)) << id.toStdString();
        // find() falls back to hidden widgets, so nullptr means that no empty notice exists at
        // all, not merely that none is visible.
        EXPECT_EQ(find(QStringLiteral("task-empty")), nullptr);
    }
    // The overdue open task says so; the closed one past its time does not.
    click(QStringLiteral("task-filter-all"));
    // mine-soon was due two hours ago and is still open. The done task is 30 hours past its time,
    // so lateness alone does not bring the word.
    EXPECT_TRUE(find<TaskText>(QStringLiteral("task-due-") + ids["mine-soon"])->text().startsWith(text(QStringLiteral("overdue")) + QStringLiteral(" · ")));
    EXPECT_FALSE(find<TaskText>(QStringLiteral("task-due-") + ids["done"])->text().startsWith(text(QStringLiteral("overdue"))));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-status-") + ids["done"])->text(), QStringLiteral("Completed"));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-assignee-") + ids["bob-later"])->text(), QStringLiteral("Bob"));
}

TEST_F(TasksPage, TheOpenedTaskComesFirstEvenWhenClosed)
{
    seedMixed();
    // The id passed as the third argument is what lifts the task: without it, the done task stands
    // behind the three open ones.
    ConversationTasksPage* page = openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")), ids["done"]);
    EXPECT_EQ(shownIds(*page).front(), ids["done"]);
}

TEST_F(TasksPage, AnEmptyFilterSaysSo)
{
    // One open task, so the conversation itself is not empty and only the chosen filter is.
    ids["open"] = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Water the plants"), QStringLiteral("bob"));
    openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    click(QStringLiteral("task-filter-done"));
    ASSERT_TRUE(find<TaskText>(QStringLiteral("task-empty")));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-empty"))->text(), QStringLiteral("No tasks"));
}

TEST_F(TasksPage, ATaskThisDeviceCannotOpenHasNeitherMenuNorToggle)
{
    server::TaskRoutes::Context& context = routes.context(direct);
    server::TaskRoutes::Task task;
    task.id = QStringLiteral("task-sealed-for-an-old-key-0001");
    task.contextId = direct;
    // Amy is both creator and assignee, so a missing menu cannot be put down to her role.
    task.creatorId = QStringLiteral("amy");
    task.assigneeId = QStringLiteral("amy");
    // Every participant gets a copy naming the current keys, but its ciphertext is an empty JSON
    // object with nothing in it to decrypt. The page therefore has the task without its content.
    for (const QString& id : context.participants) task.copies[id] = {QStringLiteral("{}"), user(QStringLiteral("amy")).publicKey, user(id).publicKey};
    context.tasks.push_back(task);
    // Counted up as setServerStatus() does, since the task is put into the context directly and
    // not through a request.
    ++context.changes;
    openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // The row is still drawn, with a fixed sentence for the title. The menu button is absent
    // altogether, while the toggle exists but is disabled.
    ASSERT_TRUE(find(QStringLiteral("task-row-") + task.id));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-title-") + task.id)->text(), QStringLiteral("Task cannot be opened with this device key"));
    EXPECT_EQ(find(QStringLiteral("task-actions-") + task.id), nullptr);
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("task-complete-") + task.id)->isEnabled());
}

TEST_F(TasksPage, ACancelledTaskHasNoMenuAndNoToggleEvenForItsCreator)
{
    seedMixed();
    openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    EXPECT_EQ(find(QStringLiteral("task-actions-") + ids["cancelled"]), nullptr);
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("task-complete-") + ids["cancelled"])->isEnabled());
    // The contrast that matters: done is closed too, yet its toggle stays enabled because a done
    // task can be reopened.
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("task-complete-") + ids["done"])->isEnabled());
}

TEST_F(TasksPage, TheCreatorAndTheAssigneeAreOfferedTheirActions)
{
    const QString id = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"), QStringLiteral("bob"));
    // With the task at "doing", neither user is offered "doing" again: the sheet leaves out the
    // current status.
    setServerStatus(direct, id, QStringLiteral("doing"));
    // Bob, the assignee, may only move the task between statuses. Editing and cancelling are
    // offered to Amy, its creator.
    const struct {
        const char* user;
        QStringList entries;
    } cases[] = {
        {"bob", {QStringLiteral("todo"), QStringLiteral("done")}},
        {"amy", {QStringLiteral("edit"), QStringLiteral("todo"), QStringLiteral("done"), QStringLiteral("cancelled")}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.user);
        // Destroying the window also deletes the navigator, its child. The raw pointer must be
        // cleared by hand, because openPage() makes a new window only when it is null.
        window_.reset();
        navigator_ = nullptr;
        openPage(QString::fromLatin1(row.user), directScope(QLatin1String(row.user) == QLatin1String("bob") ? QStringLiteral("amy") : QStringLiteral("bob")));
        // The context-menu key on the row opens the same sheet as its button.
        QWidget* toggle = find(QStringLiteral("task-complete-") + id);
        ASSERT_TRUE(toggle);
        toggle->setFocus();
        // Marked as coming from the keyboard and sent to the focused toggle, not to the row, which
        // is where a real key press would arrive.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(4, 4), QPoint(4, 4));
        QCoreApplication::sendEvent(toggle, &key);
        settle();
        QWidget* sheet = find(QStringLiteral("task-actions-sheet"));
        ASSERT_TRUE(sheet);
        // Gathered by asking for each known entry in a fixed order, so this proves which entries
        // are offered but not how the sheet orders them.
        QStringList entries;
        for (const QString& entry : {QStringLiteral("edit"), QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("done"),
                                     QStringLiteral("cancelled")})
            if (sheet->findChild<QWidget*>(QStringLiteral("task-action-") + entry)) entries << entry;
        EXPECT_EQ(entries, row.entries);
        // The sheet belongs to the overlay host, so it is closed through the host and not by
        // popping a route.
        VeradOverlayHost::of(sheet)->back();
        settle();
    }
}

// A row's first line centres the title on its round toggle, and the notes follow that line: they start under
// the title, no further below it than the line's tallest control reaches and the row's spacing.
TEST_F(TasksPage, TheTitleCentresOnItsToggleAndTheNotesFollowTheFirstLine)
{
    // Made with notes, as the test needs a notes widget to measure.
    const QString id = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"),
                              QStringLiteral("amy"), std::nullopt, QStringLiteral("Window seats, if any are left"));
    openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    QWidget* card = find(QStringLiteral("task-row-") + id);
    auto* toggle = find<QAbstractButton>(QStringLiteral("task-complete-") + id);
    auto* title = find<TaskText>(QStringLiteral("task-title-") + id);
    auto* notes = find<TaskText>(QStringLiteral("task-notes-") + id);
    QWidget* actions = find(QStringLiteral("task-actions-") + id);
    ASSERT_TRUE(card && toggle && title && notes && actions);
    // Maps each widget into the card's coordinates. The widgets may have different parents, so
    // their own positions could not be compared.
    const auto inCard = [card](const QWidget* widget) { return QRect(widget->mapTo(card, QPoint(0, 0)), widget->size()); };
    const QRect ring = inCard(toggle);
    const QRect heading = inCard(title);
    const QRect body = inCard(notes);
    // The title paints its lines from its top over the height its width needs.
    const int headingHeight = title->heightForWidth(title->width());
    // Worked out in doubles, as QRect::center() rounds to whole pixels. A heading at 10 with
    // height 20 has its centre at 20, which matches a ring at 4 with height 32. One pixel of
    // difference is allowed for layout rounding.
    const double headingCentre = heading.top() + headingHeight / 2.0;
    EXPECT_LE(std::abs(headingCentre - (ring.top() + ring.height() / 2.0)), 1.0);
    EXPECT_EQ(body.left(), heading.left());
    const int line = std::max(ring.height(), actions->height());
    // A centred title leaves half of the line's spare height below it; 4 is the row's spacing and
    // 1 allows for rounding. With a line of 40 and a title of 20, the notes may start at most 10 +
    // 4 + 1 = 15 below the title.
    EXPECT_LE(body.top() - (heading.top() + headingHeight), (line - headingHeight) / 2 + 4 + 1);
}

TEST_F(TasksPage, TheToggleCompletesAndReopens)
{
    const QString id = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"), QStringLiteral("bob"));
    ConversationTasksPage* page = openPage(QStringLiteral("bob"), directScope(QStringLiteral("amy")));
    // The tooltip names the status a click leads to, not the present one: "Completed" on an open
    // task, "To do" on a done one.
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-complete-") + id)->toolTip(), QStringLiteral("Completed"));
    click(QStringLiteral("task-complete-") + id);
    // click() only pumps a few rounds, so the save may still be running; the status is read once
    // the controller is idle. The toggle is looked up anew each time, so nothing depends on the
    // same widget surviving the change.
    waitIdle(page->controller());
    EXPECT_EQ(page->controller().tasks().front().status, QStringLiteral("done"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-complete-") + id)->toolTip(), QStringLiteral("To do"));
    click(QStringLiteral("task-complete-") + id);
    waitIdle(page->controller());
    EXPECT_EQ(page->controller().tasks().front().status, QStringLiteral("todo"));
}

TEST_F(TasksPage, TheTimerLoadsOnlyWhileThePageIsInFrontAndNothingSaves)
{
    create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Book the train"), QStringLiteral("bob"));
    ConversationTasksPage* page = openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ConversationTaskController& c = page->controller();
    // The test clock moves by exactly one period. Loading is checked before any event is pumped,
    // while the request must still be under way.
    clock.advance(ConversationTasksPage::kRefreshEvery);
    EXPECT_TRUE(c.loading());
    waitIdle(c);

    // A save in flight: the tick passes it by.
    auto saving = c.save(TaskContent{QStringLiteral("Pack"), {}, std::nullopt}, QStringLiteral("amy"), std::nullopt);
    // Without this the next check could pass for the wrong reason, with the save already over when
    // the tick comes.
    ASSERT_TRUE(c.saving());
    clock.advance(ConversationTasksPage::kRefreshEvery);
    EXPECT_FALSE(c.loading());
    // Lets the held save run to its end and checks its result, so that the tick passing by did it
    // no harm.
    EXPECT_TRUE(runSync(std::move(saving)));
    waitIdle(c);

    // The editor covers the page.
    click(QStringLiteral("task-create"));
    // Makes sure the editor really is in front; otherwise the silent tick after it would prove
    // nothing.
    ASSERT_TRUE(find<ConversationTaskEditor>(QStringLiteral("task-editor")));
    clock.advance(ConversationTasksPage::kRefreshEvery);
    EXPECT_FALSE(c.loading());
    (void)runSync(navigator_->maybePop());
    // Finishes the pop's transition, so the page is in front again before the next tick.
    settle();
    waitIdle(c);
    // Ticks load once more, which shows that the timer was only passed over while covered and had
    // not stopped for good.
    clock.advance(ConversationTasksPage::kRefreshEvery);
    EXPECT_TRUE(c.loading());
    waitIdle(c);
}

TEST_F(TasksPage, F5LoadsAgain)
{
    ConversationTasksPage* page = openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // Opening the page has already sent list requests, so the test compares against this count and
    // not against zero.
    const int before = routes.listRequests();
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F5);
    // Read right after the key press, before events are pumped, so the load cannot have finished
    // yet.
    EXPECT_TRUE(page->controller().loading());
    waitIdle(page->controller());
    EXPECT_GT(routes.listRequests(), before);
}

TEST_F(TasksPage, TheArrowKeysMoveAlongTheChips)
{
    ConversationTasksPage* page = openPage(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    QWidget* all = find(QStringLiteral("task-filter-all"));
    ASSERT_TRUE(all);
    all->setFocus();
    QTest::keyClick(all, Qt::Key_Right);
    EXPECT_EQ(page->filter(), QStringLiteral("mine"));
    QTest::keyClick(find(QStringLiteral("task-filter-mine")), Qt::Key_Right);
    EXPECT_EQ(page->filter(), QStringLiteral("todo"));
    QTest::keyClick(find(QStringLiteral("task-filter-todo")), Qt::Key_Left);
    EXPECT_EQ(page->filter(), QStringLiteral("mine"));
}

TEST_F(TasksPage, TaskDateIsLocalTimeWithoutPaddingTheYear)
{
    // The cases cover three rules: month, day, hour and minute are padded to two digits; seconds
    // are dropped and not rounded, so 23:59:59 stays 23:59; and the year 812 keeps its three
    // digits. The UTC check further down relies on the fixture's Berlin zone, one hour ahead in
    // early March, so 08:07 becomes 09:07.
    const struct {
        QDateTime local;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::LocalTime), "2024-03-05 09:07"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::LocalTime), "2024-12-31 23:59"},
        {QDateTime(QDate(812, 1, 2), QTime(0, 5), Qt::LocalTime), "812-01-02 00:05"},
    };
    for (const auto& row : cases) EXPECT_EQ(taskDate(Timestamp::fromDateTime(row.local)), QString::fromLatin1(row.expected));
    // The same instant given in UTC reads in the local zone.
    EXPECT_EQ(taskDate(Timestamp::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7), Qt::UTC))), QStringLiteral("2024-03-05 09:07"));
}

TEST_F(TasksPage, TheToolbarNeverLaysItsTitleOutNarrowerThan64NorIsLowerThan56)
{
    // The formula would give 100 - 32 - 144 = -76 here, so the floor of 64 applies. At 720 it
    // gives 544, well above the floor.
    EXPECT_EQ(gameToolbarTitleWidth(100, 2), 64);
    EXPECT_EQ(gameToolbarTitleWidth(720, 2), 720 - 32 - 144);
    QWidget narrow;
    narrow.resize(40, 200);
    // Only the parent is resized in this test, never this child, so the changing heights come from
    // the window's width. The parent deletes it.
    auto* inside = new QWidget(&narrow);
    const QString longTitle = QStringLiteral("A title long enough to need both of the toolbar's lines and more");
    // At a width of 40 the title gets the minimum of 64, far too little for one line, so this is
    // the height of a wrapped title. It serves below as the measure for the two-line cap.
    const int narrowHeight = gameToolbarHeight(inside, longTitle, 2);
    EXPECT_GE(narrowHeight, 56);
    narrow.resize(2000, 200);
    // A short title in a wide window needs less than the minimum, so the height is exactly 56.
    EXPECT_EQ(gameToolbarHeight(inside, QStringLiteral("Tasks"), 2), 56);
    // Two lines at most: a narrow window's long title is no higher than two lines and the margin.
    narrow.resize(40, 200);
    // Twice the text gives the same height, which holds only if the single title had already
    // reached the cap.
    EXPECT_EQ(gameToolbarHeight(inside, longTitle + longTitle, 2), narrowHeight);
}

} // namespace
} // namespace kavo::test
