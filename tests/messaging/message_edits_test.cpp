// Edits and recalls of sent messages against the fake server: within and past their limits, directly and
// through the device relay, session changes and server refusals.
#include "base/api_exception.h"
#include "tests/messaging/message_change_fixture.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Edits run through the editor of the fixture, and each outcome is checked on both sides: the
// bodies the fake routes received and the row in the local store.
class MessageEditsTest : public MessageChangeTest {
protected:
    QString opened(const Json& envelope)
    {
        // Decrypts as the peer, with the sender's public key from SetUp, so a match shows that the
        // receiver can read what was posted.
        return runSync(peerCrypto.decryptFrom(QString::fromStdString(envelope.get<std::string>()), ownKey));
    }
};

TEST_F(MessageEditsTest, AnEditWithinTheLimitPostsTheNewEnvelopeAndStoresTheTrimmedText)
{
    // 47 hours is still within the edit limit, while the 49 hours in the refusal cases below are
    // past it.
    const ChatMessage message = storedSent(QStringLiteral("m1"), 47h);
    const ChatMessage edited = runSync(editor->editTextMessage(message, QStringLiteral("  new text \n")));

    EXPECT_EQ(edited.body(), QStringLiteral("new text"));
    EXPECT_EQ(edited.editVersion, 1);
    // The edit time is the one the fake routes hold, not the time of the local clock.
    EXPECT_EQ(edited.editedAt, Timestamp::tryParse(edits.editedAt));
    const auto posted = edits.bodies(FakeEditRoutes::editPath);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["message_id"], "m1");
    EXPECT_EQ(posted[0]["peer_id"], "bob");
    EXPECT_EQ(opened(posted[0]["ciphertext"]), QStringLiteral("new text"));
    const store::MessageRecord row = stored(QStringLiteral("m1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->body(), QStringLiteral("new text"));
    EXPECT_EQ(row->editVersion, 1);
}

TEST_F(MessageEditsTest, AnEditKeepsTheReplyBoundInTheEnvelopeAndTheStoredBody)
{
    // Built by hand because storedSent has no parameter for a reply. The last argument binds the
    // message to m0, and -3'600'000'000 microseconds makes it one hour old.
    ChatMessage message(QStringLiteral("m2"), QStringLiteral("bob"), true, QStringLiteral("hello"),
                        clock.now().plusMicros(-3'600'000'000), QStringLiteral("sent"), false, QStringLiteral("m0"));
    runSync(localStore->messages().saveMessage(message));
    runSync(editor->editTextMessage(message, QStringLiteral("again")));

    const store::MessageRecord row = stored(QStringLiteral("m2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->body(), QStringLiteral("again"));
    // The edit replaces the text but must not lose the link to m0, which is no part of the text
    // passed to the editor.
    EXPECT_EQ(row->replyToId(), std::optional<QString>(QStringLiteral("m0")));
}

TEST_F(MessageEditsTest, EditsOutsideTheRulesAreRefusedBeforeAnyRequest)
{
    // Exactly as many characters as an edit may have. It serves twice: with a space on each side
    // as a refused case, and alone as the longest accepted text.
    const QString longest(int(MessageEdits::maxEditLength), u'x');
    struct Case {
        const char* name;
        std::chrono::microseconds age;
        QString status;
        bool fromMe;
        QString text;
    };
    // Each row breaks one rule and keeps the others. The negative age puts the creation one minute
    // ahead of the clock. The last row has maxEditLength + 2 characters, and although trimming
    // would bring it back to the limit, it is refused, so the length is taken before the trim.
    const std::vector<Case> cases{
        {"49 hours old", 49h, QStringLiteral("sent"), true, QStringLiteral("fine")},
        {"dated in the future", -1min, QStringLiteral("sent"), true, QStringLiteral("fine")},
        {"still sending", 1h, QStringLiteral("sending"), true, QStringLiteral("fine")},
        {"incoming", 1h, QStringLiteral("sent"), false, QStringLiteral("fine")},
        {"only spaces", 1h, QStringLiteral("sent"), true, QStringLiteral("   ")},
        {"limit counts the untrimmed text", 1h, QStringLiteral("sent"), true, QStringLiteral(" ") + longest + u' '},
    };
    for (const Case& item : cases) {
        // All cases fail with the same error text, so the trace is what names the row that went
        // wrong.
        SCOPED_TRACE(item.name);
        const ChatMessage message(QStringLiteral("m1"), QStringLiteral("bob"), item.fromMe, QStringLiteral("hello"),
                                  clock.now().plusMicros(-item.age.count()), item.status, false);
        EXPECT_EQ(failureOf(editor->editTextMessage(message, item.text)), "StateError: Message cannot be edited");
    }
    EXPECT_TRUE(edits.bodies(FakeEditRoutes::editPath).empty());

    // The limit itself is allowed. This also shows that the refusals above came from the rows and
    // not from an editor that refuses everything.
    const ChatMessage atLimit = storedSent(QStringLiteral("m9"), 1h);
    EXPECT_EQ(runSync(editor->editTextMessage(atLimit, longest)).body(), longest);
}

TEST_F(MessageEditsTest, OnALinkedComputerTheEditGoesThroughTheRelayWithTheSameEnvelope)
{
    // Signing in with this token is the only change from the direct edit: the same editor now
    // takes the relay route.
    signIn(linkedComputerToken());
    const ChatMessage message = storedSent(QStringLiteral("m1"), 2h);
    const ChatMessage edited = runSync(editor->editTextMessage(message, QStringLiteral("relayed")));

    EXPECT_EQ(edited.editVersion, 1);
    EXPECT_TRUE(edits.bodies(FakeEditRoutes::editPath).empty());
    const auto posted = edits.bodies(FakeEditRoutes::relayEditPath);
    ASSERT_EQ(posted.size(), 1u);
    // The first envelope is the encrypted one that the peer opens. The second carries the new text
    // in a text field.
    EXPECT_EQ(opened(posted[0]["envelopes"][0]["ciphertext"]), QStringLiteral("relayed"));
    EXPECT_EQ(posted[0]["envelopes"][1]["text"], "relayed");
    EXPECT_EQ(stored(QStringLiteral("m1"))->body(), QStringLiteral("relayed"));
}

TEST_F(MessageEditsTest, ARefusedEditChangesNothingHere)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 2h);
    // The refusal is set for the next request on this route. Its text comes back in the
    // ApiException, and the row must keep the old text because the store is written only after the
    // server has accepted.
    edits.refuseNext(FakeEditRoutes::editPath, 403, "Message cannot be edited");
    EXPECT_EQ(failureOf(editor->editTextMessage(message, QStringLiteral("no"))),
              "ApiException: Message cannot be edited");
    EXPECT_EQ(stored(QStringLiteral("m1"))->body(), QStringLiteral("hello"));
}

TEST_F(MessageEditsTest, AnEditTheServerTookForAMessageGoneHereSaysSo)
{
    // This message is never saved, so the store has no row for it. The editor finds that out only
    // after the post: one request is counted below, although the call ends in an error.
    const ChatMessage message(QStringLiteral("gone"), QStringLiteral("bob"), true, QStringLiteral("hello"),
                              clock.now().plusMicros(-60'000'000), QStringLiteral("sent"), false);
    EXPECT_EQ(failureOf(editor->editTextMessage(message, QStringLiteral("late"))),
              "StateError: Message is no longer available locally");
    EXPECT_EQ(edits.bodies(FakeEditRoutes::editPath).size(), 1u);
}

TEST_F(MessageEditsTest, ASessionChangeDuringTheEditLeavesTheStoredTextAlone)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 2h);
    // The hold has to be in place before the edit starts, or the answer could arrive before the
    // session changes.
    server.hold("POST", FakeEditRoutes::editPath);
    const auto outcome = started(editor->editTextMessage(message, QStringLiteral("changed")));
    // Waiting for the request to be counted makes sure that the edit has passed its first checks
    // and is now waiting for the server when the session changes.
    waitFor([&] { return server.count("POST", FakeEditRoutes::editPath) == 1; });
    signIn(QStringLiteral("tok-other"));
    // The server now accepts an edit that was begun in the old session. The editor must notice the
    // change after the wait and leave the row alone.
    server.releaseHeld();
    waitFor([&] { return outcome->done; });

    EXPECT_EQ(outcome->error, "StateError: Send session is no longer active");
    EXPECT_EQ(stored(QStringLiteral("m1"))->body(), QStringLiteral("hello"));
}

TEST_F(MessageEditsTest, AnEditWhoseOwnerEndsDuringTheWaitLandsNothing)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 2h);
    server.hold("POST", FakeEditRoutes::editPath);
    const auto outcome = started(editor->editTextMessage(message, QStringLiteral("changed")));
    waitFor([&] { return server.count("POST", FakeEditRoutes::editPath) == 1; });
    // Destroys the editor while its task is still suspended on the answer. The task must not touch
    // the dead object when it resumes, and it ends with the same error as after a session change.
    editor.reset();
    server.releaseHeld();
    waitFor([&] { return outcome->done; });

    EXPECT_EQ(outcome->error, "StateError: Send session is no longer active");
    EXPECT_EQ(stored(QStringLiteral("m1"))->body(), QStringLiteral("hello"));
}

class MessageRecallTest : public MessageChangeTest {};

TEST_F(MessageRecallTest, ARecallWhoseOwnerEndsDuringTheWaitSendsAndDeletesNothing)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 1h);
    // The gate stops the recall while it waits for the relay's plan, before anything has gone to
    // the server.
    Gate plans;
    relay->holdPlans = &plans;
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing and takes the task and the flag as parameters. Parameters live
    // in the coroutine's frame, while captures would go with the temporary lambda at the end of
    // this statement. The shared flag is set after the try block, so an error and a normal end
    // both count.
    fireAndForget(
        [](QCoro::Task<void> recall, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
            try {
                co_await std::move(recall);
            } catch (...) {
                // Only its end counts here.
            }
            *ended = true;
        }(recaller->recallMessage(message), done),
        "a recall");
    // Checked without waiting: the recall is expected to stand at the gate by the time
    // fireAndForget returns.
    ASSERT_EQ(plans.waiters(), 1u);
    recaller.reset();
    // Cleared before the gate opens, so no later plan request waits on this local object.
    relay->holdPlans = nullptr;
    plans.open();
    waitFor([&] { return *done; });

    EXPECT_TRUE(edits.bodies(FakeEditRoutes::recallPath).empty());
    EXPECT_TRUE(stored(QStringLiteral("m1")));
}

TEST_F(MessageRecallTest, ARecallOfTheSharedPinWithdrawsItAndRemovesTheMessage)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 47h);
    // The pin of the conversation names the recalled message itself, which is the case that needs
    // a withdrawal and a flush.
    pins->pins[QStringLiteral("bob")] = QStringLiteral("m1");
    state_->setStatusText(QStringLiteral("earlier status"));
    runSync(recaller->recallMessage(message));

    const auto posted = edits.bodies(FakeEditRoutes::recallPath);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Json{{"message_id", "m1"}, {"peer_id", "bob"}}));
    EXPECT_FALSE(stored(QStringLiteral("m1")));
    EXPECT_FALSE(pins->pins.contains(QStringLiteral("bob")));
    EXPECT_EQ(pins->flushes, 1);
    // The order counts: the media and the deadline of m1 go first, then the hints reload, and the
    // badge comes last. The empty part after "badge " shows that no value was passed with it.
    EXPECT_EQ(effects->calls, (QStringList{QStringLiteral("media m1"), QStringLiteral("deadlines m1"),
                                           QStringLiteral("hints"), QStringLiteral("badge ")}));
    // A recall that runs to its end clears the status text that was there before.
    EXPECT_TRUE(state_->status().isEmpty());
}

TEST_F(MessageRecallTest, ARecallOfAnotherMessageOnlyClearsItsLocalPins)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 1h);
    // Bob's pin names a different message, so there is nothing to withdraw and no flush. Carol's
    // pin names m1 and is removed, although m1 belongs to bob's conversation: the local clearing
    // goes by message id.
    pins->pins[QStringLiteral("bob")] = QStringLiteral("m0");
    pins->pins[QStringLiteral("carol")] = QStringLiteral("m1");
    runSync(recaller->recallMessage(message));

    EXPECT_EQ(pins->flushes, 0);
    EXPECT_EQ(pins->pins.value(QStringLiteral("bob")), QStringLiteral("m0"));
    EXPECT_FALSE(pins->pins.contains(QStringLiteral("carol")));
}

TEST_F(MessageRecallTest, MessagesThatCannotBeRecalledSendNothingAndStay)
{
    struct Case {
        const char* name;
        QString id;
        std::chrono::microseconds age;
        QString status;
    };
    // One reason per row: age, unfinished sending, the form of the id, and a status that says the
    // recall has already happened.
    const std::vector<Case> cases{
        {"49 hours old", QStringLiteral("old"), 49h, QStringLiteral("sent")},
        {"still sending", QStringLiteral("sending"), 1h, QStringLiteral("sending")},
        {"pending id", QStringLiteral("pending-1"), 1h, QStringLiteral("sent")},
        {"already recalled", QStringLiteral("recalled"), 1h, QStringLiteral("recalled")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ChatMessage message = storedSent(item.id, item.age);
        // Only the copy passed to the recaller gets the new status, while the stored row stays
        // "sent". The refusal of these rows therefore rests on the message handed in.
        message.status = item.status;
        // Unlike a refused edit, a refused recall ends without an error, so the proof is in what
        // did not happen: the row stays, and no request and no effect is recorded.
        runSync(recaller->recallMessage(message));
        EXPECT_TRUE(stored(item.id));
    }
    EXPECT_TRUE(edits.bodies(FakeEditRoutes::recallPath).empty());
    EXPECT_TRUE(effects->calls.isEmpty());
}

TEST_F(MessageRecallTest, OnALinkedComputerTheRecallGoesThroughTheRelay)
{
    signIn(linkedComputerToken());
    const ChatMessage message = storedSent(QStringLiteral("m1"), 1h);
    runSync(recaller->recallMessage(message));

    EXPECT_TRUE(edits.bodies(FakeEditRoutes::recallPath).empty());
    // The relay replaces the direct request and does not add to it. The local deletion is the same
    // on both routes.
    EXPECT_EQ(edits.bodies(FakeEditRoutes::relayRecallPath).size(), 1u);
    EXPECT_FALSE(stored(QStringLiteral("m1")));
}

TEST_F(MessageRecallTest, ARefusedRecallKeepsTheMessageAndASessionErrorEndsTheSession)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 1h);
    // An ordinary refusal reaches the caller and leaves both the message and the session as they
    // were, so the same message can be tried again below.
    edits.refuseNext(FakeEditRoutes::recallPath, 409, "Recall window closed");
    EXPECT_EQ(failureOf(recaller->recallMessage(message)), "ApiException: Recall window closed");
    EXPECT_TRUE(stored(QStringLiteral("m1")));
    EXPECT_TRUE(state_->session().token.has_value());

    // A 401 answer also ends the session: the token is gone afterwards, while the caller still
    // gets the server's error.
    edits.refuseNext(FakeEditRoutes::recallPath, 401, "Invalid token");
    EXPECT_EQ(failureOf(recaller->recallMessage(message)), "ApiException: Invalid token");
    EXPECT_FALSE(state_->session().token.has_value());
}

TEST_F(MessageRecallTest, ARecallWhoseSessionEndsWhileTheHintsReloadGetsNoBadgeSyncAndNoStatus)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 1h);
    state_->setStatusText(QStringLiteral("earlier status"));
    Gate hints;
    // Stops the recall in its hints step, which comes after the server request and the local
    // deletion but before the badge and the status.
    effects->hintsHold = &hints;
    const SharedTask<void> running(recaller->recallMessage(message));
    waitFor([&] { return hints.waiters() == 1; });
    // The new session begins while the old recall is waiting. The deletion is already done and
    // stays, but the badge and the status now belong to the new session and must not be touched.
    signIn(QStringLiteral("tok-2"));
    hints.open();
    waitFor([&] { return running.isDone(); });

    EXPECT_FALSE(stored(QStringLiteral("m1")));
    EXPECT_EQ(effects->calls.last(), QStringLiteral("hints"));
    EXPECT_EQ(state_->status(), QStringLiteral("earlier status"));
}

TEST_F(MessageRecallTest, ARecallWhoseOwnerIsDestroyedDuringTheServerRequestKeepsTheMessage)
{
    const ChatMessage message = storedSent(QStringLiteral("m1"), 1h);
    // Here the owner goes during the server request itself, one step later than in the test that
    // holds the plan. The server accepts the recall, yet without its owner the task may neither
    // delete the row nor start an effect.
    server.hold("POST", FakeEditRoutes::recallPath);
    const SharedTask<void> running(recaller->recallMessage(message));
    waitFor([&] { return server.count("POST", FakeEditRoutes::recallPath) == 1; });
    recaller.reset();
    server.releaseHeld();
    waitFor([&] { return running.isDone(); });

    EXPECT_TRUE(stored(QStringLiteral("m1")));
    EXPECT_TRUE(effects->calls.isEmpty());
}

} // namespace
} // namespace kavo::test
