// The text send to a group through the outbox with real crypto, the member keys, and the group actions.
#include "base/api_exception.h"
#include "base/json.h"
#include "model/incoming_checks.h"
#include "tests/groups/groups_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using GroupSend = GroupsTest;
using GroupActions = GroupsTest;
using GroupMembers = GroupsTest;

// A missing key reads as an empty string, so a comparison with real text fails instead of
// throwing. A key that is present but holds something other than a string still throws.
QString textOf(const Json& json, const char* key)
{
    return QString::fromStdString(json.value(key, std::string()));
}

// Runs the task to its end and turns the outcome into text a test can compare. Only a KavoError is
// caught: another exception leaves the helper and fails the test by itself, and a task that
// succeeds yields "no failure", which matches none of the expected messages.
std::string failureOf(QCoro::Task<ChatMessage> task)
{
    try {
        (void)runSync(std::move(task));
    } catch (const KavoError& error) {
        return error.message();
    }
    return "no failure";
}

TEST_F(GroupSend, EachMemberOpensOnlyItsOwnCopyAndTheStoredBodyNamesNoRecipient)
{
    // The group exists on the server first and reaches the client only through the refresh.
    // Without that refresh the client has no g1 to send to.
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    const auto entry = queueGroupText(QStringLiteral("hello all"));
    // The outbox drops an entry when it is finished with it, so a null lookup marks the end of the
    // send. The test's own handle stays readable after that and is used again below for the client
    // message id.
    waitFor([&] { return outbox->entry(entry->key()) == nullptr; });

    ASSERT_EQ(routes.sendRequests(), 1);
    const Json body = routes.sendBodies().front();
    EXPECT_EQ(body["revision"], 1);
    // Three members give two envelopes, one for b and one for c. The sender a gets none, and both
    // travel in the single request counted above.
    EXPECT_EQ(body["envelopes"].size(), 2u);
    const std::vector<Json> forB = routes.deliveriesFor(QStringLiteral("b"));
    const std::vector<Json> forC = routes.deliveriesFor(QStringLiteral("c"));
    ASSERT_EQ(forB.size(), 1u);
    ASSERT_EQ(forC.size(), 1u);
    // Opening takes the receiver's crypto together with the sender's public key, which is ownKey
    // here.
    const QString openedByB = runSync(bCrypto.decryptFrom(textOf(forB[0], "ciphertext"), ownKey));
    const Json envelope = validateGroupEnvelope(forB[0], openedByB);
    EXPECT_EQ(textOf(envelope, "body"), QStringLiteral("hello all"));
    EXPECT_EQ(textOf(envelope, "sender_name"), QStringLiteral("alice"));
    // A plain text that answers nothing leaves these keys out of the envelope altogether; they are
    // not sent as empty values.
    EXPECT_FALSE(envelope.contains("reply_to"));
    EXPECT_FALSE(envelope.contains("type"));
    (void)validateGroupEnvelope(forC[0], runSync(cCrypto.decryptFrom(textOf(forC[0], "ciphertext"), ownKey)));
    // The crossed pairs use the same sender key as the successful opens above, so the receiver's
    // own secret is the only thing that differs and the only reason these two can fail.
    EXPECT_ANY_THROW((void)runSync(cCrypto.decryptFrom(textOf(forB[0], "ciphertext"), ownKey)));
    EXPECT_ANY_THROW((void)runSync(bCrypto.decryptFrom(textOf(forC[0], "ciphertext"), ownKey)));

    const auto stored = storedGroupMessages();
    ASSERT_EQ(stored.size(), 1u);
    // The sender keeps one message for the whole group, not one per envelope. Its body therefore
    // names no recipient, and its message_id is the client id that the queued operation already
    // carried.
    const Json storedBody = parseJson(stored.front().body());
    EXPECT_FALSE(storedBody.contains("recipient_id"));
    EXPECT_EQ(textOf(storedBody, "message_id"), entry->text->clientMessageId);
}

// A member id that JSON must escape (a quote, a backslash, a line break) or that is not ASCII reaches its
// copy's inner envelope as the same text, and the copy opens as that member's.
TEST_F(GroupSend, EachCopyNamesItsRecipientExactlyWhateverTheIdHolds)
{
    server::GroupRoutes::Group group = threeMembers();
    const QString odd = QStringLiteral("b \"quoted\" \\ \n\u00e9\u00df");
    // Only the id changes. The member keeps b's public key, which is why bCrypto can still open
    // the copy addressed to the odd id.
    group.members[1].id = odd;
    routes.addGroup(group);
    runSync(groups->refreshGroups(true));
    const auto entry = queueGroupText(QStringLiteral("hello all"));
    waitFor([&] { return outbox->entry(entry->key()) == nullptr; });

    // Each id is paired with the crypto that holds the matching secret. The plain id c runs
    // through the same checks, so a failure for the odd id alone points at its characters.
    for (const auto& [id, crypto] : {std::pair{odd, &bCrypto}, std::pair{QStringLiteral("c"), &cCrypto}}) {
        const std::vector<Json> copies = routes.deliveriesFor(id);
        ASSERT_EQ(copies.size(), 1u) << id.toStdString();
        const Json envelope = validateGroupEnvelope(copies[0], runSync(crypto->decryptFrom(textOf(copies[0], "ciphertext"), ownKey)));
        // The id is compared after the envelope has been decrypted and parsed, so escaping must
        // survive the full way: written into JSON, sealed, opened and read back as the same text.
        EXPECT_EQ(textOf(envelope, "recipient_id"), id);
    }
}

TEST_F(GroupSend, RecipientRulesAndKeyFailures)
{
    // With b only invited and c marked unreachable by "0", the sole member left is the sender, who
    // is no recipient. The send has to stop before a request goes out.
    server::GroupRoutes::Group group = threeMembers();
    group.members[1].status = QStringLiteral("invited");
    group.members[2].reachable = "0";
    routes.addGroup(group);
    runSync(groups->refreshGroups(true));
    // Each attempt gets a new operation, so the second send does not reuse one that has already
    // failed.
    const auto operation = [] { return std::make_shared<TextSendOperation>(QStringLiteral("x"), false); };
    EXPECT_EQ(failureOf(groups->sendGroupText(*groups->activeGroup(QStringLiteral("g1")), operation())),
              "No available members. Invite a contact first.");
    EXPECT_EQ(routes.sendRequests(), 0);

    // The group changes on the server alone, and the test calls no refresh. That the next send
    // fails with another message shows that sendGroupText works from the current list and not from
    // what the client loaded earlier. The flag also counts as set when spelled "TRUE".
    routes.group(QStringLiteral("g1")).members[1].status = QStringLiteral("active");
    routes.group(QStringLiteral("g1")).members[2].reachable = "TRUE";
    routes.group(QStringLiteral("g1")).members[2].publicKey.clear();
    // Member b could be served now, yet the missing key of c stops the send for both: the request
    // count stays at 0. A changed key is treated differently, as the member is then left out and
    // the others are served.
    EXPECT_EQ(failureOf(groups->sendGroupText(*groups->activeGroup(QStringLiteral("g1")), operation())),
              "User key is unavailable");
    EXPECT_EQ(routes.sendRequests(), 0);
}

TEST_F(GroupSend, ARecalledAnswerStoresNothingAndANewRevisionIsTaken)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    // This copy is taken before the server moves on, so it still carries revision 1 while the
    // server goes to 5. The request must say 5, which means the revision comes from the refreshed
    // group and not from the argument.
    const ChatGroup old = *groups->activeGroup(QStringLiteral("g1"));
    routes.group(QStringLiteral("g1")).revision = 5;
    routes.answerRecalled = true;
    const ChatMessage sent = runSync(groups->sendGroupText(old, std::make_shared<TextSendOperation>(QStringLiteral("x"), false)));
    // The caller still gets a message back, with the status from the server's answer, but a
    // message recalled by the time it is accepted must not enter the local store.
    EXPECT_EQ(sent.status, QStringLiteral("recalled"));
    EXPECT_EQ(routes.sendBodies().front()["revision"], 5);
    EXPECT_TRUE(storedGroupMessages().empty());
}

TEST_F(GroupSend, AHistoryClearDuringAHeldSendLeavesNothingStored)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    // Holding the route keeps the send unanswered, so the clear can begin between the server
    // receiving the text and the client storing it.
    server.hold("POST", QStringLiteral("/groups/g1/send"));
    const auto outcome = std::make_shared<std::string>();
    bool done = false;
    // The lambda captures nothing and takes its state as parameters, because those are copied into
    // the coroutine frame while the lambda object itself is gone after this statement. A capture
    // would dangle at the first resume. The pointer to `done` refers to this test's stack, so the
    // test must not return before the wait for it below.
    fireAndForget([](QCoro::Task<ChatMessage> send, std::shared_ptr<std::string> out, bool* finished) -> QCoro::Task<void> {
        try {
            (void)co_await std::move(send);
        } catch (const KavoError& error) {
            *out = error.message();
        }
        *finished = true;
    }(groups->sendGroupText(*groups->activeGroup(QStringLiteral("g1")), std::make_shared<TextSendOperation>(QStringLiteral("x"), false)),
      outcome, &done),
                  "t");
    // The send has reached the server and waits there; the client may have refreshed the list first.
    waitFor([&] { return routes.sendRequests() == 1 && server.openHeld() == 1; });
    // A QCoro task starts running when it is created, so the clear is already under way while the
    // send is still held. Awaiting it only after the release gives the order this test needs:
    // send, clear, answer.
    auto clearing = groups->groupAction(*groups->activeGroup(QStringLiteral("g1")), QStringLiteral("clear"), Json::object());
    server.unhold("POST", QStringLiteral("/groups/g1/send"));
    server.releaseHeld();
    EXPECT_TRUE(runSync(std::move(clearing)));
    // The send may end with a message or with a KavoError; both set the flag. What counts is that
    // its late answer writes nothing into the cleared history.
    waitFor([&] { return done; });
    EXPECT_TRUE(storedGroupMessages().empty());
}

TEST_F(GroupSend, AnAcceptedTextWhoseStoreFailsAcrossALockIsStoredOnceTheLockHasPassed)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    // The app locks and unlocks while the accepted text is written; that write fails.
    bool failed = false;
    // Returning true makes this one seal fail. The marker text picks out the message among other
    // sealed data, and `failed` is set before the lock and unlock so that neither a seal they
    // cause nor the later attempt to store the text is refused again.
    cipher.failSeal = [&](const QString& text) {
        if (failed || !text.contains(QStringLiteral("kept across a lock"))) return false;
        failed = true;
        lockWithPassword();
        unlock();
        return true;
    };
    const ChatMessage sent = runSync(groups->sendGroupText(
        *groups->activeGroup(QStringLiteral("g1")), std::make_shared<TextSendOperation>(QStringLiteral("kept across a lock"), false)));
    // Proves that the hook really fired. Otherwise the text could have been stored at the first
    // attempt and the checks below would pass without testing anything.
    EXPECT_TRUE(failed);
    // The text was already accepted, so only the local write is repeated. A second request would
    // deliver it to the members twice.
    EXPECT_EQ(routes.sendRequests(), 1);
    const std::vector<ChatMessage> stored = storedGroupMessages();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, sent.id);
}

TEST_F(GroupMembers, ASwappedKeyGetsNoCopyUntilTheUserConfirmsIt)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    // A second secret store gives the second crypto service a key pair of its own, which stands
    // for c turning up with another key. The store is declared first because the service works on
    // it and must be destroyed before it.
    MemorySecretStore otherSecrets;
    crypto::CryptoService swapped(otherSecrets);
    const QString swappedKey = runSync(swapped.ensurePublicKey());
    // The refresh above has already pinned cKey for c, so the key the server now lists conflicts
    // with the pin.
    routes.rotateKey(QStringLiteral("g1"), QStringLiteral("c"), swappedKey);

    const ChatMessage first = runSync(groups->sendGroupText(*groups->activeGroup(QStringLiteral("g1")),
                                                           std::make_shared<TextSendOperation>(QStringLiteral("one"), false)));
    // The send does not fail as a whole: b is served, c is skipped, the notice is raised and
    // partialSends records under the message id who was left out. The pin stays at cKey, since a
    // send may not accept a new key by itself.
    EXPECT_EQ(routes.deliveriesFor(QStringLiteral("b")).size(), 1u);
    EXPECT_TRUE(routes.deliveriesFor(QStringLiteral("c")).empty());
    EXPECT_TRUE(state_->keyNotices().groupKeyChanged);
    EXPECT_EQ(groups->slice().partialSends.at(first.id), QStringList{QStringLiteral("c")});
    EXPECT_EQ(groups->slice().keyPins.at(QStringLiteral("g1:c")), cKey);

    // Confirming replaces the pin with the key the server lists now, and only then does c count as
    // a recipient again.
    runSync(groups->trustGroupKeys(*groups->activeGroup(QStringLiteral("g1"))));
    (void)runSync(groups->sendGroupText(*groups->activeGroup(QStringLiteral("g1")),
                                        std::make_shared<TextSendOperation>(QStringLiteral("two"), false)));
    // One delivery means only "two" arrived. The text skipped earlier is not sent to c afterwards.
    const std::vector<Json> forC = routes.deliveriesFor(QStringLiteral("c"));
    ASSERT_EQ(forC.size(), 1u);
    (void)validateGroupEnvelope(forC[0], runSync(swapped.decryptFrom(textOf(forC[0], "ciphertext"), ownKey)));
}

TEST_F(GroupMembers, TheInboxGetsThePinOnlyForTheKeyItPinned)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    // The last check of the three matters as much as the first two: the pinned key of b is
    // returned, another key offered for b gives nothing and raises the notice, and z, who is no
    // member, gets nothing either.
    EXPECT_EQ(runSync(groups->memberSenderKey(QStringLiteral("g1"), QStringLiteral("b"), bKey, {})), bKey);
    EXPECT_FALSE(runSync(groups->memberSenderKey(QStringLiteral("g1"), QStringLiteral("b"), cKey, {})).has_value());
    EXPECT_TRUE(state_->keyNotices().groupKeyChanged);
    EXPECT_FALSE(runSync(groups->memberSenderKey(QStringLiteral("g1"), QStringLiteral("z"), cKey, {})).has_value());
}

TEST_F(GroupMembers, TrustPinsAnEmptyKeyForAnInvitedMemberWithoutOne)
{
    server::GroupRoutes::Group group = threeMembers();
    // Member d is invited and has no key yet, so there is nothing to pin but an empty string.
    group.members.push_back({QStringLiteral("d"), QStringLiteral("invited"), QString()});
    routes.addGroup(group);
    runSync(groups->refreshGroups(true));
    runSync(groups->trustGroupKeys(*groups->activeGroup(QStringLiteral("g1"))));
    // An empty pin is not the same as no pin: it records that the user trusted d before a key
    // existed. It must be present both in memory and in the saved secrets to outlast a restart.
    EXPECT_EQ(groups->slice().keyPins.at(QStringLiteral("g1:d")), QString());
    EXPECT_TRUE(parseJson(*secrets->read(QStringLiteral("groups:a")))["keys"].contains("g1:d"));
}

TEST_F(GroupActions, LeaveDropsTheGroupAndAnOlderRefreshCannotBringItBack)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    server.hold("GET", QStringLiteral("/groups"));
    clock.advance(std::chrono::seconds(5));
    bool refreshed = false;
    fireAndForget([](GroupState* g, bool* done) -> QCoro::Task<void> { co_await g->refreshGroups(); *done = true; }(groups.get(), &refreshed), "t");
    // The first request is the opening refresh and the second is the held one. Waiting for both
    // ensures that the older refresh is on its way before the leave begins.
    waitFor([&] { return server.requests().size() == 2; });
    EXPECT_TRUE(runSync(groups->groupAction(*groups->activeGroup(QStringLiteral("g1")), QStringLiteral("leave"), Json::object())));
    server.unhold("GET", QStringLiteral("/groups"));
    server.releaseHeld();
    // The list answer arrives now, after the leave has completed. It belongs to a refresh begun
    // while the user was still a member, so it may not restore the group, its pins or the saved
    // entry.
    waitFor([&] { return refreshed; });
    EXPECT_TRUE(groups->slice().groups.isEmpty());
    EXPECT_FALSE(groups->slice().keyPins.contains(QStringLiteral("g1:b")));
    EXPECT_TRUE(parseJson(*secrets->read(QStringLiteral("groups:a")))["groups"].empty());
}

TEST_F(GroupActions, ArchivedGroupsClearLocallyAndRefuseTheRest)
{
    server::GroupRoutes::Group group = threeMembers();
    group.archived = true;
    routes.addGroup(group);
    // The test never refreshes, so the client's list has no g1 to look up and the group is built
    // by hand. The archived status in this object is what the action has to go by.
    ChatGroup archived = ChatGroup::fromJson(parseJson(QByteArray(
        R"({"id":"g1","title":"Trip","owner_id":"a","status":"archived","revision":1,"members":[]})")));
    // groupAction yields a bool while failureOf takes a task for a message, so this coroutine
    // adapts one to the other. The placeholder message is reached only if the rename is not
    // refused, and the result would then read "no failure".
    EXPECT_EQ(failureOf([](GroupState* g, ChatGroup c) -> QCoro::Task<ChatMessage> {
                  (void)co_await g->groupAction(c, QStringLiteral("rename"), Json::object());
                  co_return ChatMessage(QString(), QString(), true, QString(), Timestamp(), QString(), false);
              }(groups.get(), archived)),
              "Archived group is read-only");
    // Clearing touches only the local history, so it is allowed for an archived group and sends no
    // action to the server. It still counts as a clear, from 0 to 1.
    EXPECT_TRUE(runSync(groups->groupAction(archived, QStringLiteral("clear"), Json::object())));
    EXPECT_TRUE(routes.actions().isEmpty());
    EXPECT_EQ(groups->slice().historyClearsOf(QStringLiteral("g1")), 1u);
}

TEST_F(GroupActions, ARefusedLeaveKeepsTheQueuedTextsAndAnAcceptedOneDiscardsThem)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    // The refusal is prepared before the leave starts and the leave is then held, so the texts can
    // be queued while its outcome is still open.
    routes.refuseNext(403, "Not allowed");
    server.hold("POST", QStringLiteral("/groups/g1/leave"));
    auto leaving = groups->groupAction(*groups->activeGroup(QStringLiteral("g1")), QStringLiteral("leave"), Json::object());
    bool refused = false;
    fireAndForget([](QCoro::Task<bool> action, bool* done) -> QCoro::Task<void> {
        try {
            (void)co_await std::move(action);
        } catch (const ApiException&) {
            *done = true;
        }
    }(std::move(leaving), &refused),
                  "t");
    waitFor([&] { return server.openHeld() == 1; });
    queueGroupText(QStringLiteral("one"));
    queueGroupText(QStringLiteral("two"));
    // Both texts wait behind the pending leave. Sending them now would be wrong if the leave were
    // accepted, and dropping them would be wrong if it were refused.
    EXPECT_EQ(routes.sendRequests(), 0);
    server.unhold("POST", QStringLiteral("/groups/g1/leave"));
    server.releaseHeld();
    waitFor([&] { return refused; });
    // The refusal sets the waiting texts free: the request count goes from 0 to 2 and both are
    // stored.
    waitFor([&] { return storedGroupMessages().size() == 2; });
    EXPECT_EQ(routes.sendRequests(), 2);

    server.hold("POST", QStringLiteral("/groups/g1/leave"));
    auto accepted = groups->groupAction(*groups->activeGroup(QStringLiteral("g1")), QStringLiteral("leave"), Json::object());
    bool left = false;
    fireAndForget([](QCoro::Task<bool> action, bool* done) -> QCoro::Task<void> { *done = co_await std::move(action); }(
                      std::move(accepted), &left),
                  "t");
    waitFor([&] { return server.openHeld() == 1; });
    queueGroupText(QStringLiteral("three"));
    server.unhold("POST", QStringLiteral("/groups/g1/leave"));
    server.releaseHeld();
    waitFor([&] { return left; });
    // An empty outbox alone is not enough, because the conversation could still be held in the
    // gate's queue. Both must be clear before the final counts can be trusted.
    waitFor([&] { return outbox->entries().empty() && !gate->queue().holdsConversation(QStringLiteral("group:g1")); });
    // The count is still 2, so "three" was discarded without reaching the server. The two texts
    // stored earlier are gone as well, since an accepted leave removes the group's history.
    EXPECT_EQ(routes.sendRequests(), 2);
    EXPECT_TRUE(storedGroupMessages().empty());
}

TEST_F(GroupActions, AcceptRefreshesAndCreateTrimsTheTitle)
{
    server::GroupRoutes::Group group = threeMembers();
    group.members[0].status = QStringLiteral("invited");
    routes.addGroup(group);
    runSync(groups->refreshGroups(true));
    // Taken straight from the list, because the user's own membership, members[0], is still only
    // an invitation.
    const ChatGroup invited = groups->slice().groups.front();
    EXPECT_TRUE(runSync(groups->groupAction(invited, QStringLiteral("accept"), Json::object())));
    // The test does not refresh after accepting, so the group can be active here only if the
    // action brought the new status in itself.
    EXPECT_TRUE(groups->activeGroup(QStringLiteral("g1")).has_value());

    runSync(groups->createGroup(QStringLiteral("  Book club  ")));
    ASSERT_EQ(routes.created().size(), 1u);
    EXPECT_EQ(textOf(routes.created().front(), "title"), QStringLiteral("Book club"));
    const QString id = textOf(routes.created().front(), "id");
    // The id is part of the create request, so the client makes it up. An id such as g-12-7 fits
    // the pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^g-\\d+-\\d+$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(groups->activeGroup(id).has_value());
}

} // namespace
} // namespace kavo::test
