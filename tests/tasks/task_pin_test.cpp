// The task pin: its counter and next button, the latest card's task first, tasks without a due time last,
// a newer card starting over, the complete control only for the creator and the assignee, the pending
// strip of a closed card task, a save in the tasks page reaching the pin without its timer, the same
// configuration told again leaving the shown strip as it is, and a strip dropped while the keys leave it.
#include "tasks/screens/conversation_task_pin.h"
#include "tasks/screens/task_text.h"
#include "tests/tasks/task_screens_fixture.h"

#include <QApplication>
#include <QPointer>

namespace kavo::test {
namespace {

// Milliseconds again: a task added with 5 hours is due 18,000,000 ms after the fixture's clock.
constexpr std::int64_t kPinHour = 3'600'000;

// Tests put tasks on the server with add(), show a pin with showPin() and read the strip by object
// name through caption() and title(). What the pin shows follows its controller's load, so
// waitIdle() stands between a change and the check of it.
class TaskPin : public TaskScreensTest {
protected:
    // The user's pin on the window's first page, shown and loaded.
    ConversationTaskPin* showPin(const QString& id, TaskScope scope, std::optional<TaskCardReference> card = std::nullopt,
                                 int width = 720)
    {
        // The window comes first because the pin is made a child of first_, its first page. The
        // width serves both window and pin; a test passes 340 to get the compact form.
        showWindow(width);
        auto* pin = new ConversationTaskPin(*tasks.at(id), std::move(scope), std::move(card), first_);
        pin->setGeometry(0, 0, width, 120);
        pin->show();
        settle();
        waitIdle(pin->controller());
        return pin;
    }

    // Made by hand for a task in the direct conversation of amy and bob. The id has to be that of
    // a task there if the pin is to find it; the title is what the strip shows when the load
    // fails.
    [[nodiscard]] TaskCardReference card(const QString& taskId, const QString& title) const
    {
        return TaskCardReference{taskId, direct, QStringLiteral("amy"), title, QStringLiteral("Bob"), std::nullopt};
    }

    // Empty when no strip is shown, so a comparison fails with a readable message instead of
    // reading through null. title() does the same.
    [[nodiscard]] QString caption() const
    {
        auto* shown = find<TaskText>(QStringLiteral("task-pin-caption"));
        return shown ? shown->text() : QString();
    }
    [[nodiscard]] QString title() const
    {
        auto* shown = find<TaskText>(QStringLiteral("task-pin-title"));
        return shown ? shown->text() : QString();
    }

    // Creates the task as amy in her conversation with bob, whoever's pin is shown later. Without
    // hours the task gets no due time.
    QString add(const QString& title, std::optional<std::int64_t> dueInHours, const QString& assignee = QStringLiteral("bob"))
    {
        return create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), title, assignee,
                      dueInHours ? std::optional<Timestamp>(clock.now().plusMillis(*dueInHours * kPinHour)) : std::nullopt);
    }
};

TEST_F(TaskPin, OneOpenTaskHasNoCounterAndThreeCountRound)
{
    add(QStringLiteral("Book the train"), 1);
    ConversationTaskPin* pin = showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    EXPECT_EQ(caption(), QStringLiteral("Tasks"));
    EXPECT_EQ(find(QStringLiteral("task-pin-next")), nullptr);
    add(QStringLiteral("Pack the bags"), 2);
    add(QStringLiteral("Buy the tickets"), 3);
    // The pin saw both saves and may be loading already; a load asked meanwhile does nothing.
    waitIdle(pin->controller());
    // This load starts after the wait, so it is not one of those that do nothing, and it surely
    // brings all three tasks.
    runSync(pin->controller().load());
    settle();
    const QStringList expected{QStringLiteral("Tasks · 1/3"), QStringLiteral("Tasks · 2/3"), QStringLiteral("Tasks · 3/3"),
                               QStringLiteral("Tasks · 1/3")};
    QStringList seen;
    QStringList titles;
    // Four readings but three clicks: the fourth reading shows that the step after 3/3 leads back
    // to 1/3 and to the first title.
    for (int i = 0; i < 4; ++i) {
        seen << caption();
        titles << title();
        if (i < 3) click(QStringLiteral("task-pin-next"));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(titles, QStringList({QStringLiteral("Book the train"), QStringLiteral("Pack the bags"), QStringLiteral("Buy the tickets"),
                                   QStringLiteral("Book the train")}));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("task-pin-next"))->toolTip(), QStringLiteral("Next task"));
}

TEST_F(TaskPin, TheLatestCardsTaskComesFirstThoughAnotherIsDueEarlier)
{
    add(QStringLiteral("Book the train"), 1);
    const QString later = add(QStringLiteral("Pack the bags"), 5);
    showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")), card(later, QStringLiteral("Pack the bags")));
    EXPECT_EQ(title(), QStringLiteral("Pack the bags"));
    // The open control carries the id of the shown task in its name, which ties the strip to the
    // task and not just to an equal title.
    EXPECT_TRUE(find(QStringLiteral("task-pin-open-") + later));
}

// Calls the ordering function directly with a hand-made list, so neither a pin nor a server takes
// part.
TEST_F(TaskPin, TheOrderPutsTheCardFirstThenDueTimesThenTheRest)
{
    const auto task = [](const char* id, std::optional<std::int64_t> due, const char* status = "todo") {
        ConversationTask made;
        made.id = QString::fromLatin1(id);
        made.status = QString::fromLatin1(status);
        made.content = TaskContent{made.id, {}, due ? std::optional<Timestamp>(Timestamp::fromMillis(*due)) : std::nullopt};
        return made;
    };
    // A task without content has no due time to read, so the ordering must not reach into it; it
    // ends up among the tasks without one.
    ConversationTask unreadable = task("e-unreadable", std::nullopt);
    unreadable.content.reset();
    // The list is out of order on purpose. g-card leads despite the latest time, 900; then come
    // 100, 100 and 300, then the two without a time. a-done is left out although its 50 is the
    // earliest.
    const QList<ConversationTask> tasks{task("d-none", std::nullopt), task("c-late", 300), task("b-early", 100), unreadable,
                                        task("a-done", 50, "done"), task("f-same", 100), task("g-card", 900)};
    QStringList order;
    for (const ConversationTask& each : pinnedTaskOrder(tasks, QStringLiteral("g-card"))) order << each.id;
    EXPECT_EQ(order, QStringList({QStringLiteral("g-card"), QStringLiteral("b-early"), QStringLiteral("f-same"), QStringLiteral("c-late"),
                                  QStringLiteral("d-none"), QStringLiteral("e-unreadable")}));
}

TEST_F(TaskPin, ANewerCardStartsAtTheFirstPositionAgain)
{
    add(QStringLiteral("Book the train"), 1);
    add(QStringLiteral("Pack the bags"), 2);
    ConversationTaskPin* pin = showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    click(QStringLiteral("task-pin-next"));
    EXPECT_EQ(pin->shownIndex(), 1);
    // Due last of the three, so by due time alone it would stand at 3/3; only the card brings it
    // to the front.
    const QString newest = add(QStringLiteral("Buy the tickets"), 9);
    // The pin stands at index 1 here. Keeping that index over the new order would show the train
    // task, so the newer card has to reset it to 0.
    pin->reconfigure(*tasks.at(QStringLiteral("amy")), directScope(QStringLiteral("bob")), card(newest, QStringLiteral("Buy the tickets")));
    waitIdle(pin->controller());
    EXPECT_EQ(pin->shownIndex(), 0);
    EXPECT_EQ(title(), QStringLiteral("Buy the tickets"));
    EXPECT_EQ(caption(), QStringLiteral("Tasks · 1/3"));
}

TEST_F(TaskPin, OnlyTheCreatorAndTheAssigneeMayComplete)
{
    // The members know each other's keys from the group's pins.
    for (const QString& member : {QStringLiteral("bob"), QStringLiteral("cat")}) runSync(groups[member]->refreshGroups(true));
    const QString id = create(QStringLiteral("amy"), groupScope(), QStringLiteral("Book the train"), QStringLiteral("bob"));
    // amy created the task, bob is its assignee and cat is merely a member of the group.
    const struct {
        const char* user;
        bool completes;
    } cases[] = {{"amy", true}, {"bob", true}, {"cat", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.user);
        // The earlier user's window goes first. Its complete control has the same object name, and
        // for cat a leftover one would be found where none may be.
        window_.reset();
        showPin(QString::fromLatin1(row.user), groupScope());
        // Asserted before the complete control is looked for: without a strip the control would be
        // missing for cat as well, and the check would pass for the wrong reason.
        ASSERT_TRUE(find(QStringLiteral("conversation-task-pin")));
        EXPECT_EQ(find(QStringLiteral("task-pin-complete-") + id) != nullptr, row.completes);
    }
}

TEST_F(TaskPin, TheAssigneeCompletesFromThePinAndACompactWindowShowsTheIconAlone)
{
    const QString id = add(QStringLiteral("Book the train"), 1);
    ConversationTaskPin* pin = showPin(QStringLiteral("bob"), directScope(QStringLiteral("amy")), std::nullopt, 340);
    EXPECT_TRUE(pin->compact());
    auto* complete = find<QAbstractButton>(QStringLiteral("task-pin-complete-") + id);
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->toolTip(), QStringLiteral("Complete"));
    // At most 44 pixels leave no room for the word beside the icon, so the tooltip checked above
    // is where it can still be read.
    EXPECT_LE(complete->width(), 44);
    click(QStringLiteral("task-pin-complete-") + id);
    waitIdle(pin->controller());
    // Read from the server's list, so the click is shown to have reached it. It was the only open
    // task, and with it the strip goes.
    EXPECT_EQ(routes.context(direct).tasks.front().status, QStringLiteral("done"));
    EXPECT_EQ(find(QStringLiteral("conversation-task-pin")), nullptr);
}

TEST_F(TaskPin, AClosedCardTaskShowsOnlyWhileLoadingOrFailed)
{
    const QString id = add(QStringLiteral("Book the train"), 1);
    // Closed on the server before the pin exists, so the card points to a task that the pin's
    // first load already finds done.
    setServerStatus(direct, id, QStringLiteral("done"));
    ConversationTaskPin* pin = showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")), card(id, QStringLiteral("Book the train")));
    EXPECT_EQ(find(QStringLiteral("conversation-task-pin")), nullptr);
    EXPECT_EQ(find(QStringLiteral("task-pin-pending")), nullptr);
    // While a load runs (before its answer lands).
    auto loading = pin->controller().load();
    // Checked right after the load is started and before the test waits for it, as the answer
    // cannot be handled until runSync() lets the load go on.
    EXPECT_TRUE(find(QStringLiteral("task-pin-pending")));
    EXPECT_TRUE(find(QStringLiteral("task-progress-ring")));
    runSync(std::move(loading));
    settle();
    EXPECT_EQ(find(QStringLiteral("task-pin-pending")), nullptr);
    // A failed load shows the card's title with the error and a retry.
    routes.editPage = [](int, const QString&, Json& answer) { answer["protocol"] = 2; };
    runSync(pin->controller().load());
    settle();
    ASSERT_TRUE(find(QStringLiteral("task-pin-pending")));
    // The title can come from the card alone here, since the load that would bring the task has
    // failed.
    EXPECT_EQ(title(), QStringLiteral("Book the train"));
    EXPECT_TRUE(find<TaskText>(QStringLiteral("task-pin-error")));
    // The altered answer is taken away before the retry; with it in place the retry would fail
    // like the load before it and the strip would stay.
    routes.editPage = nullptr;
    click(QStringLiteral("task-pin-retry"));
    waitIdle(pin->controller());
    EXPECT_EQ(find(QStringLiteral("task-pin-pending")), nullptr);
}

TEST_F(TaskPin, ASaveInTheTasksPageRefreshesThePinWithoutTheTimer)
{
    ConversationTaskPin* pin = showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    EXPECT_EQ(find(QStringLiteral("conversation-task-pin")), nullptr);
    // Another view of the same conversation saves: the pin loads once, after the next frame.
    ConversationTaskController& other = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // Saved through a controller of its own, not the pin's, so the pin can learn of it only by
    // being told.
    ASSERT_TRUE(runSync(other.save(TaskContent{QStringLiteral("Water the plants"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    settle();
    waitIdle(pin->controller());
    EXPECT_TRUE(find(QStringLiteral("conversation-task-pin")));
    EXPECT_EQ(title(), QStringLiteral("Water the plants"));
    // A save in another conversation leaves the pin alone.
    const int requests = routes.listRequests();
    ConversationTaskController& group = controller(QStringLiteral("amy"), groupScope());
    ASSERT_TRUE(runSync(group.save(TaskContent{QStringLiteral("Elsewhere"), {}, std::nullopt}, QStringLiteral("cat"), std::nullopt)));
    // Taken after the group's save because that save makes list requests too. Counting from before
    // it would blame the pin for them.
    const int afterGroupSave = routes.listRequests();
    settle();
    EXPECT_FALSE(pin->controller().loading());
    EXPECT_EQ(routes.listRequests(), afterGroupSave);
    // Shows that the counter does move with a save, so the equal counts above mean that the pin
    // stayed quiet and not that nothing was counted.
    EXPECT_GT(afterGroupSave, requests);
}

TEST_F(TaskPin, TheSameConfigurationAgainKeepsTheShownStrip)
{
    const QString id = add(QStringLiteral("Book the train"), 1);
    ConversationTaskPin* pin = showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")), card(id, QStringLiteral("Book the train")));
    // A QPointer turns null when its widget is deleted. Had the strip been rebuilt, the comparison
    // below would fail even if the new one were placed at the same address.
    const QPointer<QWidget> strip = find(QStringLiteral("conversation-task-pin"));
    ASSERT_TRUE(strip);
    // The page tells the pin its messages on every refresh of its transcript.
    for (int i = 0; i < 3; ++i) {
        pin->reconfigure(*tasks.at(QStringLiteral("amy")), directScope(QStringLiteral("bob")), card(id, QStringLiteral("Book the train")));
        // Events run between the rounds, so a rebuild put off to the event loop gets its chance to
        // happen and be noticed.
        QCoreApplication::processEvents();
    }
    settle();
    EXPECT_EQ(find(QStringLiteral("conversation-task-pin")), strip.data());
    EXPECT_FALSE(pin->controller().loading());
}

TEST_F(TaskPin, ARebuildWhileTheKeysLeaveTheStripOpensNoWindowOfItsOwn)
{
    add(QStringLiteral("Book the train"), 1);
    add(QStringLiteral("Pack the bags"), 2);
    ConversationTaskPin* pin = showPin(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // A second widget that accepts the focus, placed outside the strip, so that the keys have
    // somewhere to go when the next button disappears.
    auto* composer = new QWidget(first_);
    composer->setFocusPolicy(Qt::StrongFocus);
    composer->setGeometry(0, 200, 100, 40);
    composer->show();
    // Without an active window setFocus() would not make the button the focus widget, focusChanged
    // would not fire, and the case under test would not arise.
    QApplication::setActiveWindow(window_.get());
    find(QStringLiteral("task-pin-next"))->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QApplication::focusWidget());
    // The keys leave the strip the next button stood in, and the page tells the pin of a newer card meanwhile.
    const QString newest = add(QStringLiteral("Buy the tickets"), 9);
    // Declared before connect() so that the lambda can hold a reference to it and cut its own
    // connection. It does so first of all, because the reconfigure may move the focus again and
    // would otherwise enter the lambda a second time.
    QMetaObject::Connection told;
    told = QObject::connect(qApp, &QApplication::focusChanged, pin, [this, pin, newest, &told] {
        QObject::disconnect(told);
        pin->reconfigure(*tasks.at(QStringLiteral("amy")), directScope(QStringLiteral("bob")), card(newest, QStringLiteral("Buy the tickets")));
    });
    // The click moves to the next task, and the focus change this causes runs the lambda: the
    // newer card arrives in the middle of the strip's own change.
    click(QStringLiteral("task-pin-next"));
    waitIdle(pin->controller());
    // Needed if the signal never came: the lambda refers to the local variable told and must not
    // outlive this test.
    QObject::disconnect(told);
    // A widget that loses its parent while visible, or is shown without one, becomes a window of
    // its own. Other top-level widgets may exist, but they must be hidden.
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_TRUE(shown == window_.get() || !shown->isVisible()) << shown->objectName().toStdString();
    // Only direct children are counted, and exactly one strip may remain: a second would be the
    // old one left standing beside the new.
    EXPECT_EQ(pin->findChildren<QWidget*>(QStringLiteral("conversation-task-pin"), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(title(), QStringLiteral("Buy the tickets"));
}

TEST_F(TaskPin, TheLatestCardIsTheNewestMessageThatCarriesOne)
{
    // Builds a message whose text is the reference as JSON and whose id is derived from the task's
    // id. The task id doubles as the title, and the time is given in minutes, so 30 becomes
    // 1,800,000 ms.
    const auto cardMessage = [this](const char* taskId, std::int64_t minute) {
        const TaskCardReference reference{QString::fromLatin1(taskId), direct, QStringLiteral("amy"), QString::fromLatin1(taskId),
                                          QStringLiteral("Bob"), std::nullopt};
        return std::make_shared<const ChatMessage>(taskCardMessageId(reference.taskId), QStringLiteral("bob"), true,
                                                   dumpJsonText(reference.toJson()), Timestamp::fromMillis(minute * 60'000),
                                                   QStringLiteral("sent"), false);
    };
    // At minute 90 this is the newest message of all, but it carries no card and so must be passed
    // over.
    const auto plain = std::make_shared<const ChatMessage>(QStringLiteral("m-9"), QStringLiteral("bob"), false, QStringLiteral("hello"),
                                                           Timestamp::fromMillis(90 * 60'000), QStringLiteral("sent"), false);
    // Times run 10, 90, 30, 30, 20, so neither the first nor the last entry is the answer. The two
    // cards at 30 tie, which tests the choice between equals.
    const store::MessageList messages{cardMessage("task-card-number-one-1", 10), plain, cardMessage("task-card-number-two-2", 30),
                                      cardMessage("task-card-number-three-3", 30), cardMessage("task-card-number-four-4", 20)};
    const std::optional<TaskCardReference> latest = latestConversationTaskCard(messages, stateOf(QStringLiteral("amy")));
    ASSERT_TRUE(latest);
    // The newest wins; on equal times the earlier in the list.
    EXPECT_EQ(latest->taskId, QStringLiteral("task-card-number-two-2"));
    // With no card among the messages there is no reference at all, rather than an empty one.
    EXPECT_FALSE(latestConversationTaskCard({plain}, stateOf(QStringLiteral("amy"))));
}

} // namespace
} // namespace kavo::test
