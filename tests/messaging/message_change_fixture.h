// The messaging fixture with the edit, recall and deletion operations over the fake server's edit routes,
// the relay's edit and recall, and fakes of the leftovers and pins.
#pragma once

#include "messaging/history_clear.h"
#include "messaging/message_edits.h"
#include "messaging/message_recall.h"
#include "tests/messaging/message_change_fakes.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/support/fake_edit_routes.h"

#include <chrono>

namespace kavo::test {

// A linked-computer token of u1.
inline QString linkedComputerToken()
{
    // The claims mark the token as one of a linked computer of u1. The tests sign in with it to
    // send edits and recalls through the relay instead of the direct routes.
    const QByteArray claims =
        R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8c2a4e-5b6d-4c7e-9a1b-2c3d4e5f6a7b","did":"d1","exp":4102444800})";
    // The claims go into the middle of three parts joined by dots, in base64url without padding.
    // The outer parts are fixed text and carry no JSON.
    return QStringLiteral("h.") +
           QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".sig");
}

class MessageChangeTest : public MessagingTest {
protected:
    void SetUp() override
    {
        // The base comes first because the services below take lifecycle, localStore and outbox
        // from it.
        MessagingTest::SetUp();
        edits.addSession("tok-u1");
        edits.addSession(linkedComputerToken().toUtf8());
        routes.addSession(linkedComputerToken().toUtf8(), QStringLiteral("u1"));
        state_->contacts().contacts = {contact(QStringLiteral("bob")), contact(QStringLiteral("carol"))};
        ownKey = runSync(ownCrypto.ensurePublicKey());

        MessageChangeServices services;
        services.relay = relay;
        // The relay gets a function and not an api object, so it can ask lifecycle for the current
        // one, also after a test signs in again.
        services.changes = std::make_shared<FakeChangeRelay>([this] { return lifecycle->api(); });
        services.keys = keys;
        services.crypto = &ownCrypto;
        services.store = localStore.get();
        services.gate = gate;
        services.session = lifecycle.get();
        services.effects = effects;
        services.pins = pins;
        services.discardConversation = [this](QString conversation) { return outbox->discardConversation(conversation); };
        editor = std::make_unique<MessageEdits>(*state_, services);
        history = std::make_unique<HistoryClear>(*state_, services);
        // The recaller takes a reference to history, so history is built before it and TearDown
        // resets it after it.
        recaller = std::make_unique<MessageRecall>(*state_, services, *history);
    }

    void TearDown() override
    {
        // Requests end before their owners go. The resets do nothing for an editor or recaller
        // that a test has already destroyed.
        endRequestsInFlight();
        recaller.reset();
        history.reset();
        editor.reset();
        MessagingTest::TearDown();
    }

    // A sent text of bob's conversation, stored, created `age` ago.
    ChatMessage storedSent(const QString& id, std::chrono::microseconds age, const QString& peer = QStringLiteral("bob"))
    {
        // The age is subtracted from the virtual clock: 47h becomes -169'200'000'000 microseconds.
        ChatMessage message(id, peer, true, QStringLiteral("hello"), clock.now().plusMicros(-age.count()), QStringLiteral("sent"), false);
        runSync(localStore->messages().saveMessage(message));
        return message;
    }

    [[nodiscard]] store::MessageRecord stored(const QString& id) { return runSync(localStore->messages().loadMessageById(id)); }

    FakeEditRoutes edits{server};
    QString ownKey;
    std::shared_ptr<FakeChangeEffects> effects = std::make_shared<FakeChangeEffects>();
    std::shared_ptr<FakePins> pins = std::make_shared<FakePins>();
    std::unique_ptr<MessageEdits> editor;
    std::unique_ptr<HistoryClear> history;
    std::unique_ptr<MessageRecall> recaller;
};

} // namespace kavo::test
