// The task delivery service against the fake card routes: run spacing and reruns, echoes turned into
// outgoing card messages and acknowledged, blocking failures, and the native reminders.
#include "base/api_exception.h"
#include "model/task_card_id.h"
#include "tasks/task_cards.h"
#include "tests/support/virtual_clock.h"
#include "tests/tasks/tasks_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The tests read the number sync() returns as the count of newly stored cards: one new echo gives
// 1, a repeated or dropped one gives 0. Time comes from the virtual clock, so the spacing between
// runs passes just when a test advances it.
class TaskDelivery : public TasksTest {
protected:
    // Amy creates a task for Bob in their direct conversation; its echo waits for her.
    QString createForBob(const QString& title, std::optional<Timestamp> due = std::nullopt)
    {
        ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
        const bool saved = runSync(amys.save(TaskContent{title, {}, due}, QStringLiteral("bob"), std::nullopt));
        EXPECT_TRUE(saved);
        // Joins the run the write started (or finds it ended).
        (void)sync(QStringLiteral("amy"));
        // The id is taken from the last row, so the new task has to stand at the end of the
        // refreshed list. After a failed save the id is empty.
        return saved ? amys.tasks().back().id : QString();
    }

    // A forced call skips the spacing between runs, but not the waiting time after a refusal.
    int sync(const QString& id, bool force = false) { return runSync(delivery(id).sync(api(id), force)); }

    [[nodiscard]] std::vector<ChatMessage> cardsOf(const QString& id, const QString& conversation)
    {
        std::vector<ChatMessage> cards;
        for (const ChatMessage& message : user(id).stored(conversation))
            if (isTaskCardMessageId(message.id)) cards.push_back(message);
        return cards;
    }

    [[nodiscard]] Json echoFor(const QString& taskId, const QString& messageId) const
    {
        // Owner, key and context are Amy's own, so it is the "{}" ciphertext that keeps such an
        // echo from opening, unless a test changes another field as well.
        return Json::object({{"owner_id", "amy"},
                             {"recipient_key", user(QStringLiteral("amy")).publicKey},
                             {"task_id", taskId},
                             {"message_id", messageId},
                             {"context_id", direct},
                             {"sent_at", "2026-01-01T00:00:01.000000Z"},
                             {"ciphertext", "{}"},
                             {"group_revision", nullptr},
                             {"burn_after_read", false}});
    }
};

TEST_F(TaskDelivery, TheCreatorsEchoBecomesHerOutgoingCardOnce)
{
    const QString taskId = createForBob(QStringLiteral("Buy milk"));
    EXPECT_EQ(routes.acknowledged(QStringLiteral("amy")), QStringList({taskId}));
    const std::vector<ChatMessage> cards = cardsOf(QStringLiteral("amy"), QStringLiteral("bob"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].fromMe);
    // The message id is derived from the task id, so a second delivery of the same echo leads to
    // the same message and can be recognised.
    EXPECT_EQ(cards[0].id, taskCardMessageId(taskId));
    const std::optional<TaskCardReference> card = taskCardFromMessage(cards[0], stateOf(QStringLiteral("amy")));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Buy milk"));

    // The same echo again: acknowledged, not stored twice.
    ASSERT_EQ(routes.sentEchoes(QStringLiteral("amy")).size(), 1u);
    routes.extraEchoes[QStringLiteral("amy")].push_back(routes.sentEchoes(QStringLiteral("amy")).front());
    // Sixteen seconds exceed the spacing of fifteen, so the unforced sync really runs. The
    // repeated echo must be acknowledged again, or the server would go on sending it.
    clock.advance(16s);
    EXPECT_EQ(sync(QStringLiteral("amy")), 0);
    EXPECT_EQ(routes.acknowledged(QStringLiteral("amy")), QStringList({taskId, taskId}));
    EXPECT_EQ(cardsOf(QStringLiteral("amy"), QStringLiteral("bob")).size(), 1u);
}

TEST_F(TaskDelivery, RunsAreSpacedAndAForcedCallDuringARunMakesOneMore)
{
    EXPECT_EQ(sync(QStringLiteral("amy")), 0);
    EXPECT_EQ(routes.echoRequests(), 1);
    EXPECT_EQ(routes.registrations(), 1);
    EXPECT_EQ(sync(QStringLiteral("amy")), 0);
    EXPECT_EQ(routes.echoRequests(), 1);
    // Exactly fifteen seconds are enough: the limit itself already permits the next run.
    clock.advance(15s);
    (void)sync(QStringLiteral("amy"));
    EXPECT_EQ(routes.echoRequests(), 2);

    clock.advance(16s);
    server.hold("GET", QStringLiteral("/collaboration/cards/echoes"));
    auto running = delivery(QStringLiteral("amy")).sync(api(QStringLiteral("amy")));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    auto forced = delivery(QStringLiteral("amy")).sync(api(QStringLiteral("amy")), true);
    // The hold is lifted before the held request is released, because the forced call adds a
    // second run whose own request would otherwise be caught as well.
    server.unhold("GET", QStringLiteral("/collaboration/cards/echoes"));
    server.releaseHeld();
    runSync(std::move(running));
    runSync(std::move(forced));
    // Two requests came before, one belongs to the held run and one to the rerun, which makes
    // four. The registration from the first run still holds.
    EXPECT_EQ(routes.echoRequests(), 4);
    EXPECT_EQ(routes.registrations(), 1);
}

TEST_F(TaskDelivery, ALockDuringARunEndsItAndTheNextSyncAfterUnlockingRunsAtOnce)
{
    server.hold("GET", QStringLiteral("/collaboration/cards/echoes"));
    auto running = delivery(QStringLiteral("amy")).sync(api(QStringLiteral("amy")));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    AppState& state = stateOf(QStringLiteral("amy"));
    state.lock().appLockEnabled = true;
    state.lock().unlocked = false;
    state.notifyFeatureChange(StateSlice::lock);
    // While locked, sync() gives 0 and sends nothing: the two echo requests counted at the end are
    // the held one and the one after unlocking.
    EXPECT_EQ(sync(QStringLiteral("amy")), 0);
    server.unhold("GET", QStringLiteral("/collaboration/cards/echoes"));
    server.releaseHeld();
    EXPECT_EQ(runSync(std::move(running)), 0);
    // The run that the lock ended must not go on to its reminder step when the late answer
    // arrives.
    EXPECT_EQ(routes.reminderRequests(), 0);
    state.lock().unlocked = true;
    state.notifyFeatureChange(StateSlice::lock);
    (void)sync(QStringLiteral("amy"));
    // The clock has not moved since the first run, so a run ended by a lock does not start the
    // spacing. Otherwise the cards would be kept waiting after unlocking.
    EXPECT_EQ(routes.echoRequests(), 2);
    EXPECT_EQ(routes.reminderRequests(), 1);
}

TEST_F(TaskDelivery, EchoesThatCanNeverOpenAreAcknowledgedAndLogged)
{
    const QString taskId = QStringLiteral("task-1767225600000000-99");
    // A prefix of another task, a copy that does not open, an entry that is no object.
    routes.extraEchoes[QStringLiteral("amy")] = {echoFor(taskId, taskCardMessageId(QStringLiteral("task-other-0000000001"))),
                                                  echoFor(QStringLiteral("task-1767225600000000-98"),
                                                          taskCardMessageId(QStringLiteral("task-1767225600000000-98"))),
                                                  Json(7)};
    EXPECT_EQ(sync(QStringLiteral("amy")), 0);
    // The entry that is no object has no task id to acknowledge, so two ids remain from three
    // entries. Neither of those two can ever become a card, and without an acknowledgement they
    // would come back on each run.
    EXPECT_EQ(routes.acknowledged(QStringLiteral("amy")),
              QStringList({taskId, QStringLiteral("task-1767225600000000-98")}));
    EXPECT_TRUE(cardsOf(QStringLiteral("amy"), QStringLiteral("bob")).empty());
    EXPECT_TRUE(diagnostics.text().contains(QStringLiteral("task echo dropped")));
}

TEST_F(TaskDelivery, FiftyDeadEchoesDoNotHoldBackTheCardsAfterThem)
{
    std::vector<Json> dead;
    for (int index = 0; index < 50; ++index) {
        const QString id = QStringLiteral("task-1767225600000000-%1").arg(index, 3, 10, QChar(u'0'));
        Json echo = echoFor(id, taskCardMessageId(id));
        echo["recipient_key"] = "b2xkIGtleQ==";
        dead.push_back(std::move(echo));
    }
    // The dead echoes are put in place before the task is created, because createForBob() already
    // runs a sync. That run takes in the fifty dead ones, and Amy's new card is not among them.
    routes.extraEchoes[QStringLiteral("amy")] = dead;
    const QString taskId = createForBob(QStringLiteral("Buy milk"));
    EXPECT_TRUE(cardsOf(QStringLiteral("amy"), QStringLiteral("bob")).empty());
    clock.advance(16s);
    // The card gets its turn because the first run acknowledged the dead echoes. Had they stayed
    // unacknowledged, they would fill this answer too.
    EXPECT_EQ(sync(QStringLiteral("amy")), 1);
    EXPECT_EQ(cardsOf(QStringLiteral("amy"), QStringLiteral("bob")).size(), 1u);
    EXPECT_TRUE(routes.acknowledged(QStringLiteral("amy")).contains(taskId));
}

TEST_F(TaskDelivery, FiftyOneEchoesFailTheRunAndStoreNothing)
{
    Json echoes = Json::array();
    // The entries are all alike because just their number matters: 51 is one more than a run
    // accepts, and the whole answer is refused instead of being cut to fifty.
    for (int index = 0; index < 51; ++index) echoes.push_back(echoFor(QStringLiteral("task-1767225600000000-1"), {}));
    routes.echoReplies.push_back(FakeReply::json(dumpJson(Json::object({{"echoes", echoes}}))));
    EXPECT_EQ(sync(QStringLiteral("amy")), 0);
    EXPECT_TRUE(routes.acknowledged(QStringLiteral("amy")).isEmpty());
    EXPECT_EQ(routes.reminderRequests(), 0);
}

TEST_F(TaskDelivery, RefusalsBlockRunsForTheirTime)
{
    struct Case {
        const char* name;
        FakeReply reply;
        std::chrono::seconds blocked;
    };
    const std::vector<Case> cases{
        {"cards unavailable", FakeReply::json(R"({"detail":"Task cards unavailable"})", 503), 300s},
        {"a server error", FakeReply::json(R"({"detail":"Broken"})", 500), 30s},
        {"a conflict", FakeReply::json(R"({"detail":"Conflict"})", 409), 0s},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // 400 seconds are longer than the longest block of 300, so no case is still held up by the
        // one before it.
        clock.advance(400s);
        routes.echoReplies.push_back(item.reply);
        const int before = routes.echoRequests();
        (void)sync(QStringLiteral("amy"), true);
        EXPECT_EQ(routes.echoRequests(), before + 1);
        if (item.blocked > 0s) {
            // One second before the end, at 299 or 29 seconds, even a forced sync sends nothing
            // and registering throws. One second later, exactly at the end of the block, the next
            // request goes out.
            clock.advance(item.blocked - 1s);
            (void)sync(QStringLiteral("amy"), true);
            EXPECT_EQ(routes.echoRequests(), before + 1);
            EXPECT_ANY_THROW(runSync(delivery(QStringLiteral("amy")).registerCards(api(QStringLiteral("amy")))));
            clock.advance(1s);
        }
        (void)sync(QStringLiteral("amy"), true);
        EXPECT_EQ(routes.echoRequests(), before + 2);
    }
}

TEST_F(TaskDelivery, RemindersListTheOpenDueTasksOfTheUser)
{
    // The offsets are microseconds: 3'600'000'000 is one hour and 7'200'000'000 is two.
    const Timestamp soon = clock.now().plusMicros(3'600'000'000);
    const Timestamp later = clock.now().plusMicros(7'200'000'000);
    // "Later" is created before "Soon", so the order of the items below shows sorting by due time
    // and not by creation. Of the four tasks, the past one and the finished one are left out,
    // which leaves two.
    createForBob(QStringLiteral("Later"), later);
    createForBob(QStringLiteral("Soon"), soon);
    createForBob(QStringLiteral("Past"), clock.now().plusMicros(-1'000'000));
    createForBob(QStringLiteral("Done"), soon);
    routes.context(direct).tasks.back().status = QStringLiteral("done");
    (void)sync(QStringLiteral("bob"), true);
    RecordingReminders& native = *reminders[QStringLiteral("bob")];
    ASSERT_EQ(native.count(QStringLiteral("replaceTaskReminders")), 1);
    const QVariantMap payload = native.last(QStringLiteral("replaceTaskReminders"));
    EXPECT_EQ(payload.value(QStringLiteral("owner")).toString(), QStringLiteral("bob"));
    EXPECT_EQ(payload.value(QStringLiteral("session")).toString(), delivery(QStringLiteral("bob")).nativeSession());
    EXPECT_EQ(payload.value(QStringLiteral("title")).toString(), QStringLiteral("Kavos"));
    EXPECT_EQ(payload.value(QStringLiteral("body")).toString(), QStringLiteral("A task is due."));
    const QVariantList items = payload.value(QStringLiteral("items")).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("due_ms")).toLongLong(), soon.millis());
    EXPECT_EQ(items[1].toMap().value(QStringLiteral("due_ms")).toLongLong(), later.millis());

    // The same payload is not handed over again.
    (void)sync(QStringLiteral("bob"), true);
    EXPECT_EQ(native.count(QStringLiteral("replaceTaskReminders")), 1);

    // Push notifications off: no items, and every change clears the native reminders.
    AppState& state = stateOf(QStringLiteral("bob"));
    state.onboarding().pushNotificationsEnabled = false;
    state.notifyFeatureChange(StateSlice::onboarding);
    // How often the reminders were cleared up to here is left open, so the number is kept and the
    // next change is checked for exactly one more.
    const int clears = native.count(QStringLiteral("clearTaskReminders"));
    EXPECT_GE(clears, 1);
    state.notifyFeatureChange(StateSlice::contacts);
    EXPECT_EQ(native.count(QStringLiteral("clearTaskReminders")), clears + 1);
    (void)sync(QStringLiteral("bob"), true);
    // The empty list differs from the payload handed over last, so it is passed on although an
    // identical payload would not be.
    EXPECT_TRUE(native.last(QStringLiteral("replaceTaskReminders")).value(QStringLiteral("items")).toList().isEmpty());
}

TEST_F(TaskDelivery, GroupRemindersFollowTheGroupMessagesChoice)
{
    runSync(groups[QStringLiteral("bob")]->refreshGroups(true));
    ConversationTaskController& amys = controller(QStringLiteral("amy"), groupScope());
    const Timestamp due = clock.now().plusMicros(3'600'000'000);
    ASSERT_TRUE(runSync(amys.save(TaskContent{QStringLiteral("Pack"), {}, due}, QStringLiteral("bob"), std::nullopt)));
    (void)sync(QStringLiteral("bob"), true);
    RecordingReminders& native = *reminders[QStringLiteral("bob")];
    EXPECT_EQ(native.last(QStringLiteral("replaceTaskReminders")).value(QStringLiteral("items")).toList().size(), 1);
    AppState& state = stateOf(QStringLiteral("bob"));
    // The clock stays still and the following sync is not forced, so the changed preference alone
    // has to be enough for the group task to disappear from the reminders.
    state.session().user->notificationPreferences.groupMessages = false;
    state.notifyFeatureChange(StateSlice::session);
    (void)sync(QStringLiteral("bob"));
    EXPECT_TRUE(native.last(QStringLiteral("replaceTaskReminders")).value(QStringLiteral("items")).toList().isEmpty());
}

} // namespace
} // namespace kavo::test
