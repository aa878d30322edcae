// Amy, Bob and Cat on one fake server with the inbox, group and task routes, each with the real crypto,
// store and inbox of TestUsers, their own group state and their own tasks: a direct context of Amy and
// Bob and the group "g1" of all three. Every user's reminders go to a recording notifications channel.
#pragma once

#include "base/json.h"
#include "groups/group_ports.h"
#include "groups/groups.h"
#include "messaging/task_cards_link.h"
#include "net/api_client.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "tasks/conversation_tasks.h"
#include "tasks/task_delivery.h"
#include "tasks/tasks.h"
#include "tests/groups/group_user_state.h"
#include "tests/session/app_state_fakes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_server.h"
#include "server/task_routes.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/test_users.h"

#include <QVariantMap>

#include <map>
#include <memory>

namespace kavo::test {

// What the delivery service hands to the native reminders; answers as scripted.
class RecordingReminders final : public NotificationsChannel {
public:
    // Records the call before anything can fail, so a call refused for want of a native side still
    // shows in count() and last(). Every method name gets the same answer map, and the flags are
    // read at call time, so a test may flip them between calls.
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        calls.push_back({method, arguments.toMap()});
        if (!native) throw MissingPluginError("No implementation");
        QVariantMap answer;
        answer.insert(QStringLiteral("authorized"), authorized);
        co_return answer;
    }
    [[nodiscard]] int count(const QString& method) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.first == method; }));
    }
    // Walks the calls from the newest back. An empty map means either that the method was never
    // called or that it was called without arguments; count() tells the two apart.
    [[nodiscard]] QVariantMap last(const QString& method) const
    {
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->first == method) return call->second;
        return {};
    }

    // False makes invoke() throw MissingPluginError in place of answering.
    bool native = true;
    bool authorized = true;
    std::vector<std::pair<QString, QVariantMap>> calls;
};

// Keeps the parts of each user in maps under the ids "amy", "bob" and "cat". The parts point at
// one another without owning, so the order in which SetUp builds and TearDown drops them matters.
class TasksTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        runSync(diagnostics.enable(std::nullopt));
        users = std::make_unique<TestUsers>(server, inbox, clock, file(QStringLiteral("users")));
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")}) {
            TestUser& user = users->add(id);
            // The account's published key is the device's own.
            user.state->session().user->publicKey = user.publicKey;
            // The id with its first letter raised: "amy" becomes "Amy". The task routes get the
            // same name and key below, so the session and the server agree on the user.
            user.state->session().user->displayName = id.left(1).toUpper() + id.mid(1);
            groupRoutes.addUser(user.token, id);
            routes.addUser(user.token, {id, id.left(1).toUpper() + id.mid(1), user.publicKey, true});
            UserGroups joined = joinUserGroups(user);
            // Copied before the next line moves joined.state away, which leaves that pointer
            // empty. The map and the task services then share one GroupState.
            const std::shared_ptr<GroupState> state = joined.state;
            groups[id] = std::move(joined.state);
            groupPorts[id] = std::move(joined.ports);
            reminders[id] = std::make_shared<RecordingReminders>();
            TaskServices taskServices;
            // Session, crypto and store go in as raw pointers into the TestUser, so users has to
            // outlive tasks.
            taskServices.session = user.lifecycle.get();
            taskServices.crypto = user.crypto.get();
            taskServices.store = user.store.get();
            taskServices.groups = state;
            taskServices.notifications = reminders[id];
            taskServices.diagnostics = &diagnostics;
            tasks[id] = std::make_unique<Tasks>(*user.state, std::move(taskServices));
            // The port's callback captures the Tasks object itself, whose address stays put while
            // the map grows. It asks for the delivery handle when called, not when joined, and is
            // valid only while this Tasks lives.
            Tasks* owned = tasks[id].get();
            cardPorts[id] = std::make_shared<TaskCardsPort>([owned] { return owned->taskDeliveryHandle(); });
            user.taskCards->join(cardPorts[id]);
        }
        // Runs after the loop, when all three accounts exist.
        users->introduce();
        server::GroupRoutes::Group group;
        group.id = QStringLiteral("g1");
        group.title = QStringLiteral("Trip");
        group.ownerId = QStringLiteral("amy");
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")})
            group.members.push_back({id, QStringLiteral("active"), (*users)[id].publicKey, true, 1});
        groupRoutes.addGroup(group);
        // A direct context has an empty group id. Cat is not among its participants, so she gets
        // no copy of a task made here.
        routes.addContext({QStringLiteral("direct"), QString(), direct, {QStringLiteral("amy"), QStringLiteral("bob")}});
        routes.addContext({QStringLiteral("group"), QStringLiteral("g1"), QStringLiteral("group:g1"),
                           {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")}});
    }

    void TearDown() override
    {
        // Controllers are built on a Tasks, so they go before it. The tasks are then disposed and
        // the group states settled while the users they work with still exist.
        controllers.clear();
        for (auto& [id, owned] : tasks) owned->dispose();
        for (auto& [id, state] : groups) runSync(state->settle());
        // The ports go before the Tasks their callbacks point to, and the users go last of all,
        // since the task services hold raw pointers into them.
        cardPorts.clear();
        tasks.clear();
        groupPorts.clear();
        groups.clear();
        users.reset();
        AppStateTest::TearDown();
    }

    [[nodiscard]] TestUser& user(const QString& id) const { return (*users)[id]; }
    [[nodiscard]] AppState& stateOf(const QString& id) const { return *user(id).state; }
    // Uses at(), which throws for an unknown id, where operator[] would insert an empty entry.
    [[nodiscard]] TaskDeliveryService& delivery(const QString& id) const { return *tasks.at(id)->taskDelivery(); }
    [[nodiscard]] ApiClient api(const QString& id) const { return user(id).lifecycle->sessionApi(QString::fromUtf8(user(id).token)); }

    [[nodiscard]] static TaskScope directScope(const QString& other) { return {TaskScope::Kind::direct, other, {}}; }
    [[nodiscard]] static TaskScope groupScope() { return {TaskScope::Kind::group, QStringLiteral("g1"), {}}; }

    // A controller of the user's, loaded once.
    ConversationTaskController& controller(const QString& id, TaskScope scope, bool pendingOnly = false, bool loadNow = true)
    {
        // Held by unique_ptr, so the returned reference stays valid when later calls make the
        // vector grow. Each call adds a new controller that lives until TearDown.
        controllers.push_back(std::make_unique<ConversationTaskController>(*tasks.at(id), std::move(scope), pendingOnly));
        ConversationTaskController& made = *controllers.back();
        // With loadNow false the controller comes back unloaded, for tests that drive the first
        // load themselves.
        if (loadNow) runSync(made.load());
        return made;
    }

    // Creates a task as the user through a fresh controller; the task id.
    QString create(const QString& id, TaskScope scope, const QString& title, const QString& assignee,
                   std::optional<Timestamp> due = std::nullopt, const QString& notes = {})
    {
        ConversationTaskController& tasksOf = controller(id, std::move(scope));
        const bool saved = runSync(tasksOf.save(TaskContent{title, notes, due}, assignee, std::nullopt));
        // An EXPECT, because GoogleTest's ASSERT macros need a function returning void. A failed
        // save is reported here and yields an empty id, which callers can test.
        EXPECT_TRUE(saved) << (tasksOf.errorText() ? tasksOf.errorText()->toStdString() : std::string("no text"));
        // The new task is taken from the end of the list: the controller has loaded the
        // conversation first, so earlier tasks stand before it.
        return saved ? tasksOf.tasks().back().id : QString();
    }

    const QString direct = QStringLiteral("direct:amy:bob");
    // Declared ahead of the routes, which take it by reference, and so destroyed after them. The
    // inbox likewise precedes the group and task routes that point to it.
    FakeServer server;
    ScriptedInboxRoutes inbox{server};
    server::GroupRoutes groupRoutes{server, &inbox};
    ScriptedTaskRoutes routes{server, &inbox};
    SendDiagnostics diagnostics{clock};
    std::unique_ptr<TestUsers> users;
    std::map<QString, std::shared_ptr<GroupState>> groups;
    std::map<QString, std::shared_ptr<GroupPorts>> groupPorts;
    std::map<QString, std::shared_ptr<RecordingReminders>> reminders;
    std::map<QString, std::unique_ptr<Tasks>> tasks;
    std::map<QString, std::shared_ptr<TaskCardsPort>> cardPorts;
    std::vector<std::unique_ptr<ConversationTaskController>> controllers;
};

} // namespace kavo::test
