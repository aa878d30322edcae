// The conversation task controller against the fake task routes: loads and their pages, versions,
// rosters and focused tasks; saves with their kept requests, roster and key checks; status changes.
#include "base/api_exception.h"
#include "session/safety_key_changed.h"
#include "tasks/task_texts.h"
#include "tests/tasks/tasks_fixture.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The tests share one pattern: prepare the fake routes, build a controller for one user, run its
// tasks to the end, then compare the list, the error text and the requests the routes recorded.
// Seeding puts rows straight into the routes, so it leaves no entry in routes.writes() and a write
// count covers just what the controllers sent.
class TaskController : public TasksTest {
protected:
    // Rows the server holds without content this device can open (paging does not need it).
    void seed(const QString& contextId, int count, const QString& status = QStringLiteral("todo"))
    {
        server::TaskRoutes::Context& context = routes.context(contextId);
        for (int index = 0; index < count; ++index) {
            server::TaskRoutes::Task task;
            // The number is the count of tasks already in the context, padded to six digits, so
            // ids stay unique across calls: seed(20) followed by seed(2) ends with
            // task-seeded-000020 and task-seeded-000021.
            task.id = QStringLiteral("task-seeded-%1").arg(context.tasks.size(), 6, 10, QChar(u'0'));
            task.contextId = contextId;
            task.creatorId = QStringLiteral("bob");
            task.assigneeId = QStringLiteral("amy");
            task.status = status;
            // Each participant gets a copy under their own key with "{}" as its sealed text, so
            // the row reaches a client as a complete task whose content stays empty.
            for (const QString& id : context.participants)
                task.copies[id] = {QStringLiteral("{}"), user(QStringLiteral("bob")).publicKey, user(id).publicKey};
            context.tasks.push_back(task);
        }
        // One call counts as one change however many rows it adds.
        ++context.changes;
    }

    [[nodiscard]] QString text(const QString& key) const { return taskText(AppLanguage::en, key); }
    [[nodiscard]] static QString errorOf(const ConversationTaskController& controller)
    {
        // The fallback keeps a comparison readable when no error was set and avoids reading an
        // empty optional.
        return controller.errorText().value_or(QStringLiteral("no error"));
    }

    void lock(const QString& id)
    {
        // Both flags are set before the notification, because listeners look at the state when
        // they are told of the change. With the app lock on but unlocked left true, they would
        // find nothing locked.
        AppState& state = stateOf(id);
        state.lock().appLockEnabled = true;
        state.lock().unlocked = false;
        state.notifyFeatureChange(StateSlice::lock);
    }
};

TEST_F(TaskController, ALoadWhileOneRunsAndAMoreWithoutCursorDoNothing)
{
    // Without cards the first page is not fetched again after the registration.
    routes.context(direct).cardsAvailable = false;
    seed(direct, 3);
    // The last argument false hands the controller back before any load, so the test starts the
    // first one itself. With the defaults, the list is already loaded when controller() returns.
    ConversationTaskController& tasksOf = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")), false, false);
    // The task runs up to its first wait as soon as it is called, so loading() is already true
    // although nothing has been pumped yet. The second load then meets a running one and ends
    // without a request.
    auto first = tasksOf.load();
    EXPECT_TRUE(tasksOf.loading());
    runSync(tasksOf.load());
    runSync(std::move(first));
    EXPECT_EQ(routes.listRequests(), 1);
    EXPECT_EQ(tasksOf.tasks().size(), 3);
    EXPECT_EQ(tasksOf.participants().size(), 2);
    EXPECT_FALSE(tasksOf.nextCursor());
    // The second argument asks for the next page. All three rows came with the first page and left
    // no cursor, so there is nothing to ask for and the count stays at one.
    runSync(tasksOf.load(false, true));
    EXPECT_EQ(routes.listRequests(), 1);
    // Rows this device cannot open show without content.
    EXPECT_FALSE(tasksOf.tasks().front().content);
}

TEST_F(TaskController, AControllerThatGoesWhileItsPageIsFetchedEndsTheLoadQuietly)
{
    seed(direct, 3);
    controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")), false, false);
    // The load is kept outside the controller so that isDone() can still be asked once the
    // controller has gone.
    const SharedTask<void> loading(controllers.back()->load());
    // If the load had already ended here, the reset below would no longer fall into the middle of
    // a fetch and the test would show nothing.
    ASSERT_FALSE(loading.isDone());
    controllers.back().reset();
    // The answer still comes back: the load ends without touching the controller.
    EXPECT_TRUE(pumpUntil([&] { return loading.isDone(); }));
    EXPECT_EQ(routes.listRequests(), 1);
}

TEST_F(TaskController, ARefreshFetchesAsManyPagesAsLoadedAndMoreFetchesOne)
{
    routes.context(direct).cardsAvailable = false;
    routes.context(direct).pageSize = 2;
    // Seven rows at two per page make pages of 2, 2, 2 and 1. The first load and two calls for
    // more bring six rows on three pages; the seventh row stays on the server throughout.
    seed(direct, 7);
    ConversationTaskController& tasksOf = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    EXPECT_EQ(tasksOf.tasks().size(), 2);
    EXPECT_EQ(tasksOf.nextCursor(), QStringLiteral("p1"));
    runSync(tasksOf.load(false, true));
    runSync(tasksOf.load(false, true));
    EXPECT_EQ(tasksOf.tasks().size(), 6);
    EXPECT_EQ(tasksOf.pagesLoaded(), 3);
    EXPECT_EQ(routes.listQueries(), QStringList({QString(), QStringLiteral("after=p1"), QStringLiteral("after=p2")}));
    // A plain load fetches again as many pages as are shown, so three more requests bring the
    // total to six. Fetching just the first page would shrink the list from six rows to two under
    // the user.
    runSync(tasksOf.load());
    EXPECT_EQ(routes.listRequests(), 6);
    EXPECT_EQ(tasksOf.tasks().size(), 6);
    EXPECT_EQ(tasksOf.pagesLoaded(), 3);
    // None of the six queries names a known version, whereas the two-row list in the next test
    // does so on its refresh.
    for (const QString& query : routes.listQueries()) EXPECT_FALSE(query.contains(QStringLiteral("known")));
}

TEST_F(TaskController, UnchangedAnswersKeepTheListOnlyWithAKeptVersion)
{
    seed(direct, 2);
    ConversationTaskController& tasksOf = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // The first load left the version v1 behind, and the refresh sends it. The two rows have to
    // survive an answer that brings no list of its own.
    runSync(tasksOf.load());
    EXPECT_EQ(routes.listQueries().last(), QStringLiteral("known=v1"));
    EXPECT_EQ(tasksOf.tasks().size(), 2);
    EXPECT_FALSE(tasksOf.errorText());

    // An unchanged answer to a first load, which sent no version.
    routes.editPage = [](int, const QString&, Json& answer) {
        // The whole answer is replaced, so it carries neither tasks nor participants that a
        // controller could fall back on.
        answer = Json::object({{"unchanged", true}, {"protocol", 1}, {"context_id", "direct:amy:bob"}, {"version", "v1"}});
    };
    // This controller has no earlier list that "unchanged" could refer to. Taking the answer as a
    // success would show an empty conversation as if it were the true state, so it has to count as
    // a failed load.
    ConversationTaskController& fresh = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // A failure without a reason of its own says what failed.
    EXPECT_EQ(errorOf(fresh), text(QStringLiteral("loadFailed")));
    EXPECT_TRUE(fresh.tasks().isEmpty());
}

TEST_F(TaskController, PagesMustAgreeOnTheirRosterAndCursors)
{
    routes.context(direct).pageSize = 1;
    seed(direct, 3);
    ConversationTaskController& tasksOf = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // A refresh fetches as many pages as are loaded, so a second page is needed here: the edits
    // that act on page 1, counted from zero, would otherwise never run. The cases share this
    // controller, so a failed refresh must also leave the page count at two for the next case.
    runSync(tasksOf.load(false, true));
    ASSERT_EQ(tasksOf.pagesLoaded(), 2);
    const QString invalidCursor = text(QStringLiteral("loadFailed"));
    struct Case {
        const char* name;
        std::function<void(int, const QString&, Json&)> edit;
        QString error;
    };
    const std::vector<Case> cases{
        {"the same users in another order on a later page",
         [](int page, const QString&, Json& answer) {
             // The users are the same and just their order differs, so the rosters are compared in
             // order and not as sets.
             if (page == 1) std::swap(answer["participants"][0], answer["participants"][1]);
         },
         text(QStringLiteral("refresh"))},
        {"another membership revision on a later page",
         [](int page, const QString&, Json& answer) {
             if (page == 1) answer["membership_revision"] = 2;
         },
         text(QStringLiteral("refresh"))},
        {"a repeated cursor", [](int page, const QString&, Json& answer) {
             // The first page already gave p1 as its cursor. Following it again from the second
             // page would fetch the same page over and over.
             if (page == 1) answer["next"] = "p1";
         },
         invalidCursor},
        {"an empty cursor", [](int, const QString&, Json& answer) { answer["next"] = ""; }, invalidCursor},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        routes.editPage = item.edit;
        runSync(tasksOf.load());
        // A roster that changes between pages asks the user to refresh, while a bad cursor gives
        // the general load failure.
        EXPECT_EQ(errorOf(tasksOf), item.error);
        EXPECT_FALSE(tasksOf.loading());
    }
}

TEST_F(TaskController, ThePinPagesUpToTwentyPages)
{
    // With one row per page, the number of open tasks is also the number of pages, which puts 20
    // open tasks exactly on the limit.
    routes.context(direct).pageSize = 1;
    seed(direct, 20);
    // The finished rows must not count: the pin asks with status=open, so these two add no pages
    // and the load still ends at 20 without an error.
    seed(direct, 2, QStringLiteral("done"));
    ConversationTaskController& pin = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")), true);
    EXPECT_EQ(pin.tasks().size(), 20);
    EXPECT_FALSE(pin.errorText());
    EXPECT_EQ(routes.listQueries().front(), QStringLiteral("status=open"));
    // One more open task makes a 21st page necessary. The pin then reports a failure instead of
    // showing a list that silently lacks its end.
    seed(direct, 1);
    runSync(pin.load());
    // The wording is spelled out here instead of being looked up by key, so a change of the
    // English text shows up too.
    EXPECT_EQ(errorOf(pin), QStringLiteral("Couldn't load the tasks. Try again."));
}

TEST_F(TaskController, AFocusedTaskIsFetchedOrReportedMissing)
{
    routes.context(direct).pageSize = 1;
    seed(direct, 3);
    ConversationTaskController& focused = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")), false, false);
    // The focus has to be set before the first load, which is why the controller is built without
    // one. The first page holds a single other row, so the focused task needs a fetch of its own
    // and is added behind it, giving two rows.
    focused.setFocusTaskId(QStringLiteral("task-seeded-000002"));
    runSync(focused.load());
    ASSERT_EQ(focused.tasks().size(), 2);
    EXPECT_EQ(focused.tasks().back().id, QStringLiteral("task-seeded-000002"));
    EXPECT_FALSE(focused.errorText());

    // The row stays in the context and just the fetch of this single task is refused. The load
    // still keeps its first page of one row, reports the task as missing and drops the focus.
    routes.missingTasks.insert(QStringLiteral("task-seeded-000001"));
    ConversationTaskController& missing = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")), false, false);
    missing.setFocusTaskId(QStringLiteral("task-seeded-000001"));
    runSync(missing.load());
    EXPECT_EQ(errorOf(missing), text(QStringLiteral("missing")));
    EXPECT_FALSE(missing.focusTaskId());
    EXPECT_EQ(missing.tasks().size(), 1);
}

TEST_F(TaskController, ACreateOpensForEveryParticipantAndRefreshesTheList)
{
    ConversationTaskController& tasksOf = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // The count is taken after the controller's first load, so the difference of one below belongs
    // to the save alone.
    const int changes = tasks.at(QStringLiteral("amy"))->taskChanges().taskChangeCount;
    // The title starts with a space on purpose: the list must show "Buy milk", so the save trims
    // it before sealing.
    ASSERT_TRUE(runSync(tasksOf.save(TaskContent{QStringLiteral(" Buy milk"), QStringLiteral("Two"), std::nullopt},
                                     QStringLiteral("bob"), std::nullopt)));
    ASSERT_EQ(tasksOf.tasks().size(), 1);
    const ConversationTask& task = tasksOf.tasks().front();
    EXPECT_TRUE(task.id.startsWith(QStringLiteral("task-")));
    ASSERT_TRUE(task.content);
    EXPECT_EQ(task.content->title, QStringLiteral("Buy milk"));
    EXPECT_EQ(tasks.at(QStringLiteral("amy"))->taskChanges().taskChangeCount, changes + 1);
    EXPECT_EQ(tasks.at(QStringLiteral("amy"))->taskChanges().taskChangeContext, direct);
    const Json body = parseJson(routes.writes().back().body);
    EXPECT_TRUE(QString::fromStdString(body["operation_id"].get<std::string>()).startsWith(QStringLiteral("task-op-")));
    EXPECT_EQ(body["card_burn_after_read"], false);
    // Bob's controller is built after the save and opens the task with his own key, which shows
    // that the request carried a copy sealed for him and not just one for its creator.
    ConversationTaskController& bobs = controller(QStringLiteral("bob"), directScope(QStringLiteral("amy")));
    ASSERT_EQ(bobs.tasks().size(), 1);
    ASSERT_TRUE(bobs.tasks().front().content);
    EXPECT_EQ(bobs.tasks().front().content->notes, QStringLiteral("Two"));
}

TEST_F(TaskController, AnOpenSaveIsSentAgainIdenticallyUntilSomethingChanges)
{
    ConversationTaskController& tasksOf = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    const TaskContent content{QStringLiteral("Buy milk"), {}, std::nullopt};
    // A reply cut off after three bytes leaves open whether the server stored the task. The
    // controller therefore keeps the request, so that trying again cannot turn one task into two.
    routes.writeReplies.push_back(FakeReply::cutOff("{\"task\":{}}", 3));
    EXPECT_FALSE(runSync(tasksOf.save(content, QStringLiteral("bob"), std::nullopt)));
    EXPECT_EQ(errorOf(tasksOf), stateOf(QStringLiteral("amy")).t().call(QStringLiteral("networkError")));
    routes.writeReplies.push_back(FakeReply::cutOff("{\"task\":{}}", 3));
    EXPECT_FALSE(runSync(tasksOf.save(content, QStringLiteral("bob"), std::nullopt)));
    ASSERT_EQ(routes.writes().size(), 2u);
    // The complete bodies are compared, so the retry reuses the ids and the sealed copies as well;
    // sealing the same content anew under the old ids would not be enough.
    EXPECT_EQ(routes.writes()[0].body, routes.writes()[1].body);

    // Another title is another request.
    routes.writeReplies.push_back(FakeReply::cutOff("{\"task\":{}}", 3));
    EXPECT_FALSE(runSync(tasksOf.save(TaskContent{QStringLiteral("Buy oat milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    const Json third = parseJson(routes.writes()[2].body);
    EXPECT_NE(third["operation_id"], parseJson(routes.writes()[0].body)["operation_id"]);
    EXPECT_NE(third["task_id"], parseJson(routes.writes()[0].body)["task_id"]);

    // A refusal below 500 settles it: the next attempt is a new request.
    routes.writeReplies.push_back(FakeReply::json(R"({"detail":"Bad request"})", 400));
    EXPECT_FALSE(runSync(tasksOf.save(TaskContent{QStringLiteral("Buy oat milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    // The request refused with 400 was itself a repeat of the third, which was still open after
    // its cut-off reply. The refusal is a definite answer, so the fifth attempt gets a new
    // operation id although its content is the same.
    EXPECT_EQ(routes.writes()[3].body, routes.writes()[2].body);
    ASSERT_TRUE(runSync(tasksOf.save(TaskContent{QStringLiteral("Buy oat milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    EXPECT_NE(parseJson(routes.writes()[4].body)["operation_id"], third["operation_id"]);
    // Five requests went out, but the four scripted replies stored nothing, so the list holds just
    // the task of the last one.
    EXPECT_EQ(tasksOf.tasks().size(), 1);
}

TEST_F(TaskController, StatusChangesFollowTheRolesAndTheTasksState)
{
    const QString taskId = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Buy milk"),
                                  QStringLiteral("bob"));
    ConversationTaskController& bobs = controller(QStringLiteral("bob"), directScope(QStringLiteral("amy")));
    // The creation has already been recorded, so the later counts are relative to it.
    const std::size_t writes = routes.writes().size();
    // Bob is the assignee, and cancelling is not open to him. The controller decides this itself:
    // no request leaves the device.
    runSync(bobs.setStatus(bobs.tasks().front(), QStringLiteral("cancelled")));
    EXPECT_EQ(routes.writes().size(), writes);
    runSync(bobs.setStatus(bobs.tasks().front(), QStringLiteral("doing")));
    ASSERT_EQ(routes.writes().size(), writes + 1);
    EXPECT_EQ(bobs.tasks().front().status, QStringLiteral("doing"));
    EXPECT_EQ(bobs.tasks().front().revision, 2);
    const Json body = parseJson(routes.writes().back().body);
    EXPECT_EQ(body["action"], "status");
    EXPECT_TRUE(QString::fromStdString(body["operation_id"].get<std::string>()).startsWith(QStringLiteral("task-status-")));

    // This controller loads after Bob's change, so Amy acts on the task in its present state. As
    // its creator she may cancel it.
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    runSync(amys.setStatus(amys.tasks().front(), QStringLiteral("cancelled")));
    EXPECT_EQ(amys.tasks().front().status, QStringLiteral("cancelled"));
    runSync(amys.setStatus(amys.tasks().front(), QStringLiteral("todo")));
    EXPECT_FALSE(runSync(amys.save(TaskContent{QStringLiteral("Again"), {}, std::nullopt}, QStringLiteral("bob"), amys.tasks().front())));
    // The two writes are Bob's "doing" and Amy's "cancelled". Reopening the cancelled task and
    // editing it are both stopped before a request is made.
    EXPECT_EQ(routes.writes().size(), writes + 2);
    EXPECT_EQ(routes.context(direct).tasks.front().id, taskId);
}

TEST_F(TaskController, ATaskThatCannotBeOpenedTakesNoStatusChange)
{
    seed(direct, 1);
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ASSERT_FALSE(amys.tasks().front().content);
    // Amy is the assignee of the seeded row, just as Bob was when his change to "doing" went out
    // above. Here it is the unopened content that holds the write back.
    runSync(amys.setStatus(amys.tasks().front(), QStringLiteral("done")));
    EXPECT_TRUE(routes.writes().empty());
}

TEST_F(TaskController, AWriteToAMissingTaskRemovesIt)
{
    create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Buy milk"), QStringLiteral("bob"));
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // The scripted 404 stands in front of the routes, which still hold the task. The row therefore
    // leaves the list because of the answer to the write, not because a new page came without it.
    routes.writeReplies.push_back(FakeReply::json(R"({"detail":"Task not found"})", 404));
    runSync(amys.setStatus(amys.tasks().front(), QStringLiteral("done")));
    EXPECT_TRUE(amys.tasks().isEmpty());
    EXPECT_EQ(errorOf(amys), text(QStringLiteral("missing")));
}

TEST_F(TaskController, ALockDuringASaveShowsNothing)
{
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    server.hold("POST", QStringLiteral("/collaboration/direct/bob/tasks"));
    auto saving = amys.save(TaskContent{QStringLiteral("Buy milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt);
    // The lock must fall while the request is open at the server. Locking earlier could stop the
    // save before it sent anything, which is another path.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    lock(QStringLiteral("amy"));
    // Nothing is pumped between the lock and this check, so the saving state ends with the
    // notification and does not wait for the held answer.
    EXPECT_FALSE(amys.saving());
    server.releaseHeld();
    // The answer arrives after the lock and must have no effect: the save reports false, and
    // neither an error, a task nor a change count appears.
    EXPECT_FALSE(runSync(std::move(saving)));
    EXPECT_FALSE(amys.errorText());
    EXPECT_TRUE(amys.tasks().isEmpty());
    EXPECT_EQ(tasks.at(QStringLiteral("amy"))->taskChanges().taskChangeCount, 0);
}

TEST_F(TaskController, ADeviceKeyThatIsNotTheAccountsCannotWrite)
{
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    // The account's key is swapped after the list has loaded, so the save is the first step to
    // meet a device key that differs from it. It has to stop before sealing, since others would
    // check the copies against the account's key.
    stateOf(QStringLiteral("amy")).session().user->publicKey = user(QStringLiteral("cat")).publicKey;
    EXPECT_FALSE(runSync(amys.save(TaskContent{QStringLiteral("Buy milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    EXPECT_EQ(errorOf(amys), text(QStringLiteral("keyChanged")));
    EXPECT_TRUE(routes.writes().empty());
}

TEST_F(TaskController, AnAssigneeWithoutCardsIsAskedToUpdate)
{
    // This is set before the controller is built because the roster that comes with the page says
    // who supports cards.
    routes.user(QStringLiteral("bob")).supportsCards = false;
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    EXPECT_FALSE(runSync(amys.save(TaskContent{QStringLiteral("Buy milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    EXPECT_EQ(errorOf(amys), text(QStringLiteral("updateRequired")));
    EXPECT_TRUE(routes.writes().empty());
    EXPECT_FALSE(amys.saving());
}

TEST_F(TaskController, ARosterWhoseKeysThisDeviceCannotVouchForSealsNothing)
{
    // The expected text comes from the same translation of the exception that users see, so the
    // test does not depend on its wording.
    const QString safetyText = stateOf(QStringLiteral("amy")).t().error(
        SafetyKeyChangedException(Contact{}, QString(), QString()));
    const QString catKey = user(QStringLiteral("cat")).publicKey;
    struct Case {
        const char* name;
        std::function<void(int, const QString&, Json&)> edit;
    };
    const std::vector<Case> cases{
        {"the peer's key swapped",
         [catKey](int, const QString&, Json& answer) { answer["participants"][1]["public_key"] = catKey; }},
        {"an extra participant",
         [catKey](int, const QString&, Json& answer) {
             answer["participants"].push_back(Json::object(
                 {{"id", "mallory"}, {"name", "M"}, {"public_key", catKey}, {"supports_cards", true}}));
         }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        routes.editPage = item.edit;
        // Each case needs a new controller, whose first load takes in the edited roster.
        ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
        EXPECT_FALSE(runSync(amys.save(TaskContent{QStringLiteral("Buy milk"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
        EXPECT_EQ(errorOf(amys), safetyText);
    }
    EXPECT_TRUE(routes.writes().empty());

    // In a group a participant who is no member gets no copy either.
    routes.editPage = [catKey](int, const QString&, Json& answer) {
        answer["participants"].push_back(
            Json::object({{"id", "mallory"}, {"name", "M"}, {"public_key", catKey}, {"supports_cards", true}}));
    };
    ConversationTaskController& group = controller(QStringLiteral("amy"), groupScope());
    EXPECT_FALSE(runSync(group.save(TaskContent{QStringLiteral("Pack"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    EXPECT_EQ(errorOf(group), text(QStringLiteral("refresh")));
    // A member whose key differs from the pin is held for confirmation, with the notice.
    runSync(groups[QStringLiteral("amy")]->refreshGroups(true));
    // The refresh above ran while the server still had Bob's own key, so that is the one Amy's
    // device has pinned. The new key is then given both here and in the group below: the two
    // rosters agree, and just the pin contradicts them.
    routes.editPage = [catKey](int, const QString&, Json& answer) { answer["participants"][1]["public_key"] = catKey; };
    groupRoutes.rotateKey(QStringLiteral("g1"), QStringLiteral("bob"), catKey);
    ConversationTaskController& rotated = controller(QStringLiteral("amy"), groupScope());
    EXPECT_FALSE(runSync(rotated.save(TaskContent{QStringLiteral("Pack"), {}, std::nullopt}, QStringLiteral("bob"), std::nullopt)));
    EXPECT_EQ(errorOf(rotated), safetyText);
    EXPECT_TRUE(stateOf(QStringLiteral("amy")).keyNotices().groupKeyChanged);
    EXPECT_TRUE(routes.writes().empty());
}

TEST_F(TaskController, ContentWrittenWithAnotherKeyThanTheCreatorsDoesNotOpen)
{
    create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Buy milk"), QStringLiteral("bob"));
    // The server names Cat's key as the author of the content Bob reads.
    const QString catKey = user(QStringLiteral("cat")).publicKey;
    // Just the named author key changes, and the sealed text stays as Amy wrote it. The row is
    // still listed, but its content stays closed because the named key is not the creator's.
    routes.context(direct).tasks.front().copies[QStringLiteral("bob")].authorKey = catKey;
    ConversationTaskController& bobs = controller(QStringLiteral("bob"), directScope(QStringLiteral("amy")));
    ASSERT_EQ(bobs.tasks().size(), 1);
    EXPECT_FALSE(bobs.tasks().front().content);
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

TEST_F(TaskController, ATaskBlockedByAMissingPinOpensOnceThePinArrives)
{
    runSync(groups[QStringLiteral("amy")]->refreshGroups(true));
    create(QStringLiteral("amy"), groupScope(), QStringLiteral("Book the boat"), QStringLiteral("bob"));
    // Bob's tasks page opens before his device has pinned Amy's key: her task does not open.
    ConversationTaskController& bobs = controller(QStringLiteral("bob"), groupScope());
    ASSERT_EQ(bobs.tasks().size(), 1);
    ASSERT_FALSE(bobs.tasks().front().content);

    // His groups arrive with her pin; the page's next refresh finds the list unchanged on the server.
    runSync(groups[QStringLiteral("bob")]->refreshGroups(true));
    runSync(bobs.load(true));
    // The content may appear after load() has returned, so the test pumps until it does. The size
    // is checked first because front() must not be called on an empty list.
    ASSERT_TRUE(pumpUntil([&] { return bobs.tasks().size() == 1 && bobs.tasks().front().content; }, 3'000));
    EXPECT_EQ(bobs.tasks().front().content->title, QStringLiteral("Book the boat"));
    EXPECT_FALSE(bobs.errorText());
}

TEST_F(TaskController, EveryTaskOfOneCreatorOpensInAList)
{
    // All four tasks depend on the same creator's key, so a key check that served just the first
    // row would leave the other three closed.
    for (const char* title : {"One", "Two", "Three", "Four"})
        create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QString::fromLatin1(title), QStringLiteral("bob"));
    ConversationTaskController& bobs = controller(QStringLiteral("bob"), directScope(QStringLiteral("amy")));
    ASSERT_EQ(bobs.tasks().size(), 4);
    for (const ConversationTask& task : bobs.tasks()) EXPECT_TRUE(task.content) << task.id.toStdString();
}

} // namespace
} // namespace kavo::test
