// Opening from notifications: the target of each kind of payload, targets kept while locked or in the
// background and resolved later, targets of another sign-in dropped, and the refreshes each event starts.
#include "messaging/notification_open.h"
#include "session/app_state.h"
#include "tests/messaging/notification_fakes.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// An id the task cases accept; the same payload with the id "short" gives no request at all.
const QString kTaskId = QStringLiteral("task_0123456789abcdef");

// Used both as the answer to a pending open and as the body of a push, so the two roads are tested
// with the same fields.
QVariantMap messagePayload(const QString& conversation, const QString& message)
{
    return {{QStringLiteral("type"), QStringLiteral("encrypted_message")},
            {QStringLiteral("conversation_id"), conversation},
            {QStringLiteral("message_id"), message}};
}

// The context decides the conversation: "direct:bob:u1" opens bob, the other party, and "group:g1"
// opens "group:g1". The owner has to be the signed-in account, or the task is refused.
QVariantMap taskPayload(const QString& id, const QString& context, const QString& owner)
{
    return {{QStringLiteral("type"), QStringLiteral("task_due")},
            {QStringLiteral("task_id"), id},
            {QStringLiteral("task_context"), context},
            {QStringLiteral("task_owner"), owner}};
}

// Builds NotificationOpening on a signed-in state with a fake channel, and with refresh ports that
// do no work but append their name to one list. Tests compare that list whole, so a missing, extra
// or reordered refresh fails them.
class NotificationOpenTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        state = &initialisedState();
        signIn(QStringLiteral("u1"));

        NotificationOpenPorts ports;
        ports.channel = channel;
        ports.parseHint = parseTestHint;
        // This port takes the payload, so it can't come from note below; the entry shows that it
        // was called, not with what.
        ports.rememberHint = [this](const QVariant&) { started << QStringLiteral("remember"); };
        // The inner lambda copies the pointer and not the text. That holds because the names
        // passed below are string literals, which live as long as the program.
        const auto note = [this](const char* name) { return [this, name] { started << QString::fromLatin1(name); }; };
        ports.markInboxRefreshPending = note("inbox");
        ports.resetSyncBackoff = note("backoff");
        ports.refreshLocalUnreadHints = note("hints");
        ports.syncMessagesAfterPush = note("sync");
        ports.syncCallSignals = note("calls");
        ports.refreshGroups = note("groups");
        ports.refreshContacts = note("contacts");
        ports.refreshPushRegistration = note("push");
        ports.reconcileModuleNotifications = note("modules");
        // The ports are moved away here, but the fixture keeps its own shared pointer to the
        // channel, so a test can still change answers, missing and hold afterwards.
        opening = std::make_unique<NotificationOpening>(*state, std::move(ports));
    }
    void TearDown() override
    {
        // The opening was built on *state, so it is destroyed before the base class tears its part
        // down.
        opening.reset();
        AppStateTest::TearDown();
    }

    void signIn(const QString& userId)
    {
        // Writes the session fields directly and leaves the authentication counter alone. Signing
        // u1 in again this way still counts as the same sign-in, which the tests with kept targets
        // depend on.
        state->session().token = QStringLiteral("tok-") + userId;
        state->session().user = user(userId);
    }
    // A sign-out and a sign-in of another account: a new authentication.
    void switchAccount(const QString& userId)
    {
        state->session().token.reset();
        state->session().user.reset();
        // This step is what makes the switch a new authentication; changing the token and the user
        // alone would look like signIn.
        ++state->session().authentication;
        signIn(userId);
    }
    // Sets what the native side hands over and runs the call to its end, so requests, pending
    // targets and started can be read on the next line. The answer stays set for later calls.
    void take(const QVariant& payload)
    {
        channel->answers[QStringLiteral("takePendingNotificationOpen")] = payload;
        runSync(opening->takePendingNotificationOpen());
    }

    AppState* state = nullptr;
    std::shared_ptr<FakeNotificationsChannel> channel = std::make_shared<FakeNotificationsChannel>();
    std::unique_ptr<NotificationOpening> opening;
    // Filled in call order across the whole test; the table tests empty it before each case.
    QStringList started;
};

// One opening serves the whole table, so each case clears what the last one left and compares
// counters by their change and not by a fixed value.
TEST_F(NotificationOpenTest, EachKindOfPendingOpenGivesItsRequestAndRefreshes)
{
    struct Case {
        const char* name;
        QVariant payload;
        std::optional<QString> conversation;
        std::optional<QString> task;
        std::optional<QString> other; // contact requests, group invitations or activity, by their owner or id
        QStringList refreshes;
    };
    // The same five refreshes are expected for a good message, for one whose conversation id can't
    // be used and for a bare true: a lost target doesn't cancel the fetching of the new message.
    const QStringList messageRefreshes{QStringLiteral("remember"), QStringLiteral("inbox"), QStringLiteral("hints"),
                                       QStringLiteral("sync"), QStringLiteral("groups")};
    // The refused cases differ from an accepted one in a single detail: "bob/x" has a slash, "evt
    // 1" a space, one task belongs to u2. An unknown string still starts hints, sync and groups,
    // while the number 7 starts nothing.
    const std::vector<Case> cases{
        {"message", messagePayload(QStringLiteral("bob"), QStringLiteral("m1")), QStringLiteral("bob"), {}, {},
         messageRefreshes},
        {"message without a usable hint", messagePayload(QStringLiteral("bob/x"), QStringLiteral("m1")), {}, {}, {},
         messageRefreshes},
        {"bare true", QVariant(true), {}, {}, {}, messageRefreshes},
        {"group invitation", QStringLiteral("group_invitation"), {}, {}, QStringLiteral("u1"), {QStringLiteral("groups")}},
        {"contact request", QStringLiteral("contact_request"), {}, {}, QStringLiteral("u1"), {QStringLiteral("contacts")}},
        {"social activity", QStringLiteral("social_activity:evt-1"), {}, {}, QStringLiteral("evt-1"), {}},
        {"social activity with a bad id", QStringLiteral("social_activity:evt 1"), {}, {}, {}, {}},
        {"direct task", taskPayload(kTaskId, QStringLiteral("direct:bob:u1"), QStringLiteral("u1")),
         QStringLiteral("bob"), kTaskId, {}, {}},
        {"group task", taskPayload(kTaskId, QStringLiteral("group:g1"), QStringLiteral("u1")),
         QStringLiteral("group:g1"), kTaskId, {}, {}},
        {"task of another user", taskPayload(kTaskId, QStringLiteral("group:g1"), QStringLiteral("u2")), {}, {}, {}, {}},
        {"task with a short id", taskPayload(QStringLiteral("short"), QStringLiteral("group:g1"), QStringLiteral("u1")),
         {}, {}, {}, {}},
        {"incoming call", QStringLiteral("incoming_encrypted_call"), {}, {}, {}, {QStringLiteral("calls")}},
        {"showcase update", QStringLiteral("showcase_update"), {}, {}, {}, {QStringLiteral("contacts")}},
        {"unknown kind", QStringLiteral("something_new"), {}, {}, {}, {QStringLiteral("hints"), QStringLiteral("sync"),
                                                                   QStringLiteral("groups")}},
        {"a number", QVariant(7), {}, {}, {}, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Without the clearing, a target from the case before could satisfy or spoil the checks of
        // this one.
        opening->clearPendingNotificationTargets();
        started.clear();
        // Read after the clearing and before the take, so the comparison below sees just this
        // case's step: one up when a conversation opens, unchanged when none does.
        const int serial = opening->requests().conversationSerial;
        take(item.payload);
        const NotificationOpenRequests& requests = opening->requests();
        EXPECT_EQ(requests.conversationId, item.conversation);
        EXPECT_EQ(requests.taskId, item.task);
        EXPECT_EQ(requests.conversationSerial, serial + (item.conversation ? 1 : 0));
        if (item.conversation) {
            EXPECT_EQ(requests.conversationOwner, std::optional<QString>(QStringLiteral("u1")));
        }
        // Folds three requests into one value, the first that is set winning. An invitation gives
        // its owner "u1", an activity its id "evt-1". A case that expects nothing needs all three
        // empty.
        const std::optional<QString> other = requests.contactRequestsFor  ? requests.contactRequestsFor
                                             : requests.groupInvitationsFor ? requests.groupInvitationsFor
                                                                            : requests.socialActivityId;
        EXPECT_EQ(other, item.other);
        EXPECT_EQ(started, item.refreshes);
    }
}

// The message arrives with the lock closed and no session, so it can only be kept; it opens once
// both are back.
TEST_F(NotificationOpenTest, AMessageTakenWhileLockedWaitsForTheUnlockedSession)
{
    // The authentication counter isn't raised, so the later signIn continues the same sign-in and
    // the kept message still belongs to it.
    state->session().token.reset();
    state->session().user.reset();
    // Locked takes both flags: the app lock switched on and unlocked false.
    state->lock().appLockEnabled = true;
    state->lock().unlocked = false;
    take(messagePayload(QStringLiteral("bob"), QStringLiteral("m1")));
    EXPECT_TRUE(opening->pending().message.has_value());
    EXPECT_FALSE(opening->requests().conversationId.has_value());
    // Locked: nothing of the account is refreshed.
    EXPECT_FALSE(started.contains(QStringLiteral("sync")));

    state->lock().unlocked = true;
    signIn(QStringLiteral("u1"));
    // Resolving is asked for explicitly here. True means that a kept target became a request, and
    // the pending slot is emptied along with it, so the same message can't open twice.
    EXPECT_TRUE(opening->resolveColdNotificationTarget());
    EXPECT_EQ(opening->requests().conversationId, std::optional<QString>(QStringLiteral("bob")));
    EXPECT_EQ(opening->requests().conversationOwner, std::optional<QString>(QStringLiteral("u1")));
    EXPECT_FALSE(opening->pending().message.has_value());
}

TEST_F(NotificationOpenTest, AClickInTheBackgroundIsResolvedOnTheReturnToTheForeground)
{
    // In the background the click is kept in pending and no request is made yet.
    state->lock().foreground = false;
    opening->openConversationFromDesktopNotification(QStringLiteral("bob"), QStringLiteral("m1"));
    EXPECT_TRUE(opening->pending().message.has_value());
    EXPECT_FALSE(opening->requests().conversationId.has_value());

    state->lock().foreground = true;
    channel->missing = true; // the desktop has no native side for the channel
    // The call to the native side fails as missing, yet the kept click must still be resolved. An
    // early return on that failure would leave bob unopened.
    runSync(opening->takePendingNotificationOpen());
    EXPECT_EQ(opening->requests().conversationId, std::optional<QString>(QStringLiteral("bob")));
    // A serial of 1 shows that the click led to one opening, none of it in the background.
    EXPECT_EQ(opening->requests().conversationSerial, 1);
}

TEST_F(NotificationOpenTest, AClickWithAnUnsafeConversationIdIsIgnored)
{
    // The line break and the path characters make the id unusable. It is refused before anything
    // is kept or refreshed, unlike a pending message with a bad id, which still starts its
    // refreshes.
    opening->openConversationFromDesktopNotification(QStringLiteral("bob\n../x"), QStringLiteral("m1"));
    EXPECT_FALSE(opening->pending().message.has_value());
    EXPECT_FALSE(opening->requests().conversationId.has_value());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(NotificationOpenTest, ATargetOfAnotherSignInIsDroppedAndOpensNothing)
{
    state->lock().foreground = false;
    opening->openConversationFromDesktopNotification(QStringLiteral("bob"), QStringLiteral("m1"));
    // The click was kept under u1's sign-in, and the new authentication makes it foreign.
    switchAccount(QStringLiteral("u2"));
    state->lock().foreground = true;
    EXPECT_FALSE(opening->resolveColdNotificationTarget());
    // The refused target is also removed, so a later return of u1 wouldn't open it.
    EXPECT_FALSE(opening->pending().message.has_value());
    EXPECT_FALSE(opening->requests().conversationId.has_value());
}

TEST_F(NotificationOpenTest, AnAnswerThatArrivesAfterAnAccountSwitchIsDropped)
{
    Gate gate;
    // The fake holds its answer at the gate, which leaves the call suspended while the account
    // changes.
    channel->hold = &gate;
    channel->answers[QStringLiteral("takePendingNotificationOpen")] = messagePayload(QStringLiteral("bob"), QStringLiteral("m1"));
    bool done = false;
    // The lambda takes pointers as parameters instead of capturing. Parameters are copied into the
    // coroutine's frame, while captures live in the temporary lambda, which is gone by the time
    // the suspended coroutine resumes.
    fireAndForget([](NotificationOpening* opening, bool* done) -> QCoro::Task<void> {
        co_await opening->takePendingNotificationOpen();
        *done = true;
    }(opening.get(), &done), "take");
    switchAccount(QStringLiteral("u2"));
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(opening->pending().message.has_value());
    EXPECT_FALSE(opening->requests().conversationId.has_value());
    // Not even the refreshes may start, since the answer was asked for under u1 and would now act
    // on u2.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(NotificationOpenTest, TheLaterOfTwoNotificationsWins)
{
    state->lock().foreground = false;
    opening->openConversationFromDesktopNotification(QStringLiteral("bob"), QStringLiteral("m1"));
    // The second click replaces the first one in the pending slot; they don't queue up.
    opening->openConversationFromDesktopNotification(QStringLiteral("carol"), QStringLiteral("m2"));
    state->lock().foreground = true;
    EXPECT_TRUE(opening->resolveColdNotificationTarget());
    EXPECT_EQ(opening->requests().conversationId, std::optional<QString>(QStringLiteral("carol")));
    // Two clicks but a serial of 1: bob was not opened on the way to carol.
    EXPECT_EQ(opening->requests().conversationSerial, 1);
}

TEST_F(NotificationOpenTest, ASignedOutStateKeepsAValidInvitationUntilASignIn)
{
    take(QStringLiteral("group_invitation"));
    // The first take has already made this request. It is emptied so that the value checked at the
    // end can come only from the second take.
    opening->requests().groupInvitationsFor.reset();
    // Only the token goes; the user stays in the session. That is enough for the invitation to be
    // kept and not requested.
    state->session().token.reset();
    take(QStringLiteral("group_invitation"));
    EXPECT_TRUE(opening->pending().groupInvitation.has_value());
    signIn(QStringLiteral("u1"));
    EXPECT_TRUE(opening->resolveColdNotificationTarget());
    EXPECT_EQ(opening->requests().groupInvitationsFor, std::optional<QString>(QStringLiteral("u1")));
}

// A push that arrives while the program runs starts refreshes but opens nothing. Its message list
// begins with the backoff reset and has no groups, unlike the list for an opened notification.
TEST_F(NotificationOpenTest, PushesWhileRunningStartTheirRefreshes)
{
    struct Case {
        const char* name;
        std::optional<QString> type;
        bool locked;
        QStringList refreshes;
    };
    // While locked, a message gets as far as backoff, remember and inbox; the hints and the sync
    // are held back. A push without a type still starts a sync.
    const std::vector<Case> cases{
        {"message", QStringLiteral("encrypted_message"), false,
         {QStringLiteral("backoff"), QStringLiteral("remember"), QStringLiteral("inbox"), QStringLiteral("hints"),
          QStringLiteral("sync")}},
        {"message while locked", QStringLiteral("encrypted_message"), true,
         {QStringLiteral("backoff"), QStringLiteral("remember"), QStringLiteral("inbox")}},
        {"social activity", QStringLiteral("social_activity"), false, {QStringLiteral("modules")}},
        {"task due", QStringLiteral("task_due"), false, {}},
        {"contact request", QStringLiteral("contact_request"), false, {QStringLiteral("contacts")}},
        {"group invitation", QStringLiteral("group_invitation"), false, {QStringLiteral("groups")}},
        {"incoming call", QStringLiteral("incoming_encrypted_call"), false, {QStringLiteral("calls")}},
        {"no type", std::nullopt, false, {QStringLiteral("sync")}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        started.clear();
        // Both flags are set in each case, so the cases after the locked one run unlocked again.
        state->lock().appLockEnabled = item.locked;
        state->lock().unlocked = !item.locked;
        const int revision = opening->requests().socialActivityRevision;
        // The payload is a message in all the cases, so the differences between them come from the
        // type argument.
        opening->handlePushDeliveryEvent(messagePayload(QStringLiteral("bob"), QStringLiteral("m1")), item.type);
        EXPECT_EQ(started, item.refreshes);
        // An activity push raises the revision by one and leaves it to the viewer of requests to
        // notice; other types leave it as it was.
        EXPECT_EQ(opening->requests().socialActivityRevision, revision + (item.type == u"social_activity" ? 1 : 0));
    }
}

TEST_F(NotificationOpenTest, BridgeCallsReachTheirHandlers)
{
    runSync(opening->handleNotificationBridgeCall(QStringLiteral("pushTokenChanged"), QVariant()));
    runSync(opening->handleNotificationBridgeCall(
        QStringLiteral("pushReceived"), QVariantMap{{QStringLiteral("type"), QStringLiteral("contact_request")}}));
    // A type that is not a string adds nothing to the list. It isn't treated as a push without a
    // type, which would have added "sync".
    runSync(opening->handleNotificationBridgeCall(QStringLiteral("pushReceived"),
                                                  QVariantMap{{QStringLiteral("type"), 5}}));
    channel->answers[QStringLiteral("takePendingNotificationOpen")] = QStringLiteral("showcase_update");
    runSync(opening->handleNotificationBridgeCall(QStringLiteral("notificationOpened"), QVariant()));
    // In order: push from the changed token, contacts from the contact request, contacts from the
    // opened showcase update.
    EXPECT_EQ(started, (QStringList{QStringLiteral("push"), QStringLiteral("contacts"), QStringLiteral("contacts")}));
}

TEST_F(NotificationOpenTest, AResolvedActivityIsForgotten)
{
    take(QStringLiteral("social_activity:evt-1"));
    ASSERT_EQ(opening->requests().socialActivityId, std::optional<QString>(QStringLiteral("evt-1")));
    // Another id must leave the open request alone, or settling one activity would close a
    // different one.
    opening->discardResolvedSocialNotification(QStringLiteral("evt-2"));
    EXPECT_TRUE(opening->requests().socialActivityId.has_value());
    opening->discardResolvedSocialNotification(QStringLiteral("evt-1"));
    EXPECT_FALSE(opening->requests().socialActivityId.has_value());
    EXPECT_FALSE(opening->requests().socialActivityOwner.has_value());
    // Forgetting clears the id and the owner but not the serial, which still counts the one
    // opening.
    EXPECT_EQ(opening->requests().socialActivitySerial, 1);
}

TEST_F(NotificationOpenTest, ContactRequestNotificationsAreClearedOncePerIdWithoutANativeSideMattering)
{
    // With nothing but empty ids left, the native side isn't called at all.
    runSync(opening->clearContactRequestNotifications({QString(), QString()}));
    EXPECT_TRUE(channel->calls.isEmpty());
    // Empty ids are dropped and a repeated one keeps its first place: r2, empty, r1, r2 becomes
    // r2, r1.
    runSync(opening->clearContactRequestNotifications({QStringLiteral("r2"), QString(), QStringLiteral("r1"), QStringLiteral("r2")}));
    ASSERT_EQ(channel->sent.size(), 1);
    EXPECT_EQ(channel->sent[0].toMap().value(QStringLiteral("requestIds")).toStringList(),
              (QStringList{QStringLiteral("r2"), QStringLiteral("r1")}));
    channel->missing = true;
    // failureOf gives "no failure" when the task ends normally, so the missing native side was
    // swallowed.
    EXPECT_EQ(failureOf(opening->clearContactRequestNotifications({QStringLiteral("r3")})), "no failure");
}

} // namespace
} // namespace kavo::test
