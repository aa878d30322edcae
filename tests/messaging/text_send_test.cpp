// The text send to a contact against the fake server: the direct road's one envelope kept across tries,
// the reply's id and time, reply targets, key checks, session changes and session errors, the sent sound,
// and the relay road of a linked computer.
#include "base/api_exception.h"
#include "tests/messaging/messaging_fixture.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Builds a linked computer's session token in the shape of a JWT: three parts joined by dots, with
// the claims in the middle as base64url without padding. For the server to accept it, a test must
// register it with addSession first.
QString linkedToken()
{
    const QByteArray claims =
        R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8c2a4e-5b6d-4c7e-9a1b-2c3d4e5f6a7b","did":"d1","exp":4102444800})";
    return QStringLiteral("h.")
           + QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig");
}

// Sends go to bob. sendNow lets an exception end the test, while failureOfSend turns it into text
// of the form "Type: message", which the tests compare whole.
class TextSendTest : public MessagingTest {
protected:
    ChatMessage sendNow(const std::shared_ptr<TextSendOperation>& operation)
    {
        return runSync(textSend->sendMessage(contact(QStringLiteral("bob")), operation));
    }
    std::string failureOfSend(const std::shared_ptr<TextSendOperation>& operation)
    {
        return failureOf(textSend->sendMessage(contact(QStringLiteral("bob")), operation));
    }
    // Matching by the end of the path picks up both roads, "/messages/send" and
    // "/devices/messages/send". The requests are copied, so a list taken earlier does not grow
    // with later posts.
    std::vector<FakeRequest> posts() const
    {
        std::vector<FakeRequest> out;
        for (const FakeRequest& request : server.requests())
            if (request.path.endsWith(QStringLiteral("/messages/send"))) out.push_back(request);
        return out;
    }
};

TEST_F(TextSendTest, ARetriedDirectSendPostsTheSameEnvelopeReceiverAndId)
{
    // The first post reaches the server but gets no answer, so the attempt ends at its time limit.
    // The hold is lifted before the clock moves, or the second post would be held as well.
    server.hold("POST", QStringLiteral("/messages/send"));
    const auto entry = queueText(QStringLiteral("hello"));
    waitFor([&] { return posts().size() == 1; });
    server.unhold("POST", QStringLiteral("/messages/send"));
    clock.advance(10s); // the request's time limit
    // The retry's timer must be pending before the clock moves on: an advance made earlier would
    // not count towards a delay that has not begun, and the retry would not come.
    waitFor([&] { return clock.pendingTimers() > 0 && entry->sending; });
    clock.advance(700ms);
    waitFor([&] { return outbox->entries().empty(); });

    const auto sent = posts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(parseJson(sent[0].body), parseJson(sent[1].body));
    const Json body = parseJson(sent[1].body);
    QStringList members;
    for (const auto& item : body.items()) members << QString::fromStdString(item.key());
    // Comparing the full list pins the members' order as well, and a further member would fail it.
    EXPECT_EQ(members, (QStringList{QStringLiteral("receiver_id"), QStringLiteral("client_message_id"),
                                    QStringLiteral("ciphertext"), QStringLiteral("burn_after_read")}));
    EXPECT_EQ(body["receiver_id"], "bob");
    EXPECT_EQ(body["client_message_id"].get<QString>(), entry->text->clientMessageId);
    EXPECT_EQ(keys->lookups, 1) << "no new key lookup or envelope once one was made";
    EXPECT_EQ(routes.messages().size(), 1u);
}

TEST_F(TextSendTest, TheReplyGivesIdAndTimeAndAReplyWithoutIdStoresNothing)
{
    struct Case {
        const char* name;
        QByteArray reply;
        std::optional<Timestamp> createdAt; // none: the attempt fails
    };
    // A missing or unreadable time falls back to the local clock. The test does not advance it, so
    // the now() taken for the table still equals the one used by the send.
    const Case cases[] = {
        {"id and time", R"({"message_id":"s1","sent_at":"2026-02-03T04:05:06.5Z"})", Timestamp::parse(u"2026-02-03T04:05:06.5Z")},
        {"no time", R"({"message_id":"s2"})", clock.now()},
        {"time not a time", R"({"message_id":"s3","sent_at":"yesterday"})", clock.now()},
        {"no id", R"({"sent_at":"2026-02-03T04:05:06Z"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes.replyShape = [&](const server::MessageRoutes::Stored&) { return c.reply; };
        const auto operation = std::make_shared<TextSendOperation>(QStringLiteral("hi"), true);
        if (!c.createdAt) {
            EXPECT_EQ(failureOfSend(operation), "FormatError: Send reply has no message_id");
            // With accepted still false a later attempt would post again; once it is true, an
            // attempt just stores the message.
            EXPECT_FALSE(operation->accepted);
            continue;
        }
        const ChatMessage message = sendNow(operation);
        EXPECT_EQ(message.createdAt, *c.createdAt);
        EXPECT_TRUE(message.fromMe);
        EXPECT_TRUE(message.burnAfterRead);
        EXPECT_EQ(message.peerId, QStringLiteral("bob"));
        EXPECT_EQ(message.status, QStringLiteral("sent"));
    }
    EXPECT_EQ(savedMessageIds(), (std::vector<QString>{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")}))
        << "the reply without an id stored nothing";
}

TEST_F(TextSendTest, AReplyTargetIsSealedAndStoredAndAnInvalidOneFailsBeforePosting)
{
    const auto reply = std::make_shared<TextSendOperation>(QStringLiteral("sure"), false, std::nullopt, QStringLiteral("srv-0"));
    const ChatMessage message = sendNow(reply);
    EXPECT_EQ(message.replyToId(), QStringLiteral("srv-0"));
    // Opened as bob would, with the sender's public key. The reply target is found in the
    // plaintext, so it travels under the seal.
    const QString opened =
        runSync(peerCrypto.decryptFrom(routes.messages()[0].ciphertext, runSync(ownCrypto.ensurePublicKey())));
    EXPECT_TRUE(opened.contains(QStringLiteral("srv-0"))) << opened.toStdString();

    const auto tooLong = std::make_shared<TextSendOperation>(QStringLiteral("x"), false, std::nullopt, QString(257, u'r'));
    EXPECT_EQ(failureOfSend(tooLong), "ArgumentError: Invalid reply ID");
    // The one request is the valid reply's; the 257-character id was refused before anything was
    // posted.
    EXPECT_EQ(routes.sendRequests(), 1);
}

// The cases build on each other: the session switch leaves tok-2 signed in, which the last case
// needs, and that one signs the user out.
TEST_F(TextSendTest, KeyChangesSessionChangesAndSessionErrorsEndTheAttempt)
{
    keys->pinned[QStringLiteral("bob")] = QStringLiteral("an older key");
    EXPECT_EQ(failureOfSend(std::make_shared<TextSendOperation>(QStringLiteral("x"), false)),
              "SafetyKeyChangedException: Safety key changed");
    keys->pinned.clear();

    // Switches the session in the middle of an attempt, after the key lookup and before the post,
    // so the send has to notice after the wait that its session is gone.
    keys->afterLookup = [this] {
        signIn(QStringLiteral("tok-2"));
        state_->sessionGeneration().advance();
    };
    EXPECT_EQ(failureOfSend(std::make_shared<TextSendOperation>(QStringLiteral("x"), false)),
              "StateError: Send session is no longer active");
    keys->afterLookup = nullptr;
    EXPECT_EQ(routes.sendRequests(), 0);

    // tok-2 is unknown to the server: "Invalid token" ends the session and the error passes on unchanged.
    EXPECT_EQ(failureOfSend(std::make_shared<TextSendOperation>(QStringLiteral("x"), false)),
              "ApiException: Invalid token");
    EXPECT_FALSE(state_->signedIn());
    EXPECT_EQ(state_->status(), state_->t().error(ApiException("Invalid token", 401)));
}

TEST_F(TextSendTest, TheSentSoundPlaysOncePerOperationAndOnlyInTheForeground)
{
    const auto operation = std::make_shared<TextSendOperation>(QStringLiteral("x"), false);
    sendNow(operation);
    // A later attempt of the same operation only stores the accepted message and plays nothing.
    (void)runSync(textSend->sendMessageNow(contact(QStringLiteral("bob")), operation, nullptr));
    EXPECT_EQ(sounds->played, 1);
    EXPECT_EQ(routes.sendRequests(), 1);

    // Both silent sends use new operations, since a repeat of the first would be silent anyway.
    // The background blocks y and the call blocks z, so the count stays at the 1 from x.
    state_->lock().foreground = false;
    sendNow(std::make_shared<TextSendOperation>(QStringLiteral("y"), false));
    state_->lock().foreground = true;
    callActive = true;
    sendNow(std::make_shared<TextSendOperation>(QStringLiteral("z"), false));
    EXPECT_EQ(sounds->played, 1);
}

TEST_F(TextSendTest, AnOperationGivesAtMostOneSoundEvenWhenItsFirstAttemptWasSilent)
{
    struct Case {
        const char* name;
        bool foreground;
        bool locked;
        bool inCall;
    };
    // Each row breaks one of the three conditions for the sound and leaves the other two met.
    const Case silentFirst[] = {
        {"in the background", false, false, false},
        {"while locked", true, true, false},
        {"in a call", true, false, true},
    };
    for (const Case& c : silentFirst) {
        SCOPED_TRACE(c.name);
        sounds->played = 0;
        TextSendOperation operation(QStringLiteral("x"), false);
        state_->lock().foreground = c.foreground;
        state_->lock().appLockEnabled = c.locked;
        state_->lock().unlocked = !c.locked;
        const std::function<bool()> call = [&c] { return c.inCall; };
        // Silent, yet this call uses up the operation's one sound, which is why the next call
        // stays at 0 with all conditions met.
        playSentFeedback(*state_, operation, sounds.get(), call);
        EXPECT_EQ(sounds->played, 0);
        // The retry comes when nothing stands in the way any more, and is silent all the same.
        state_->lock().foreground = true;
        state_->lock().appLockEnabled = false;
        state_->lock().unlocked = true;
        playSentFeedback(*state_, operation, sounds.get(), {});
        EXPECT_EQ(sounds->played, 0);
        // A new operation does sound under the same conditions, so the silence before came from
        // the used operation. Its second call adds nothing.
        TextSendOperation fresh(QStringLiteral("y"), false);
        playSentFeedback(*state_, fresh, sounds.get(), {});
        playSentFeedback(*state_, fresh, sounds.get(), {});
        EXPECT_EQ(sounds->played, 1);
    }
}

TEST_F(TextSendTest, ALinkedComputerSendsOneCopyPerDeviceThroughTheRelay)
{
    routes.addSession(linkedToken().toUtf8(), QStringLiteral("u1"));
    // The device-auth-v2 claims in the token make this session a linked computer, which moves the
    // send from the direct road to the relay.
    signIn(linkedToken());
    const auto operation = std::make_shared<TextSendOperation>(QStringLiteral("from the desk"), false);
    const ChatMessage message = sendNow(operation);
    EXPECT_EQ(message.id, QStringLiteral("srv-1"));
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].path, QStringLiteral("/devices/messages/send"));
    const Json body = parseJson(posts()[0].body);
    EXPECT_EQ(body["envelopes"].size(), 2u);
    EXPECT_EQ(body["message_type"], "text");
    EXPECT_EQ(runSync(peerCrypto.decryptFrom(routes.messages()[0].ciphertext, runSync(ownCrypto.ensurePublicKey()))),
              QStringLiteral("from the desk"));
}

TEST_F(TextSendTest, ASenderDestroyedDuringThePostTouchesNothingOfItAndItsQueuedSendNeverRuns)
{
    server.hold("POST", QStringLiteral("/messages/send"));
    const auto posted = std::make_shared<TextSendOperation>(QStringLiteral("in flight"), false);
    const auto queued = std::make_shared<TextSendOperation>(QStringLiteral("waiting its turn"), false);
    const auto first = started(textSend->sendMessage(contact(QStringLiteral("bob")), posted));
    // Waits behind the first send, which is held at the server; that is why a single post is
    // enough to go on.
    const auto second = started(textSend->sendMessage(contact(QStringLiteral("bob")), queued));
    waitFor([&] { return posts().size() == 1; });
    // Destroyed while both sends are unfinished. The reply is released afterwards, so the first
    // send resumes with its sender gone.
    textSend.reset();
    server.releaseHeld();
    waitFor([&] { return first->done && second->done; });

    EXPECT_EQ(first->error, "StateError: Queued send is no longer active");
    EXPECT_EQ(second->error, "StateError: Queued send is no longer active");
    // The server took the first: a later attempt only stores it. The second was never posted.
    EXPECT_TRUE(posted->accepted);
    EXPECT_FALSE(queued->accepted);
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_TRUE(steps.isEmpty());
    // Nothing is stored locally although the server has the message. The accepted mark sits on the
    // shared operation, which outlives the sender, and keeps a later attempt from posting it
    // again.
    EXPECT_TRUE(savedMessageIds().empty());
}

} // namespace
} // namespace kavo::test
