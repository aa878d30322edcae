// A signed-in AppState over the fake server with the account's store, the send gate, the text send and
// the outbox. The outbox's text road can be given scripted failures ahead of the real send.
#pragma once

#include "crypto/crypto_service.h"
#include "messaging/chat_outbox.h"
#include "messaging/messaging_setup.h"
#include "messaging/send_gate.h"
#include "messaging/text_send.h"
#include "model/send_diagnostics.h"
#include "net/closing_transport.h"
#include "platform/memory_secret_store.h"
#include "session/session_lifecycle.h"
#include "session/session_lifecycle_ports.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "tests/messaging/messaging_fakes.h"
#include "tests/session/app_state_fakes.h"
#include "server/message_routes.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <deque>
#include <optional>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kavo::test {

// The end of a task started in the background: its message or the text of its failure.
struct Outcome {
    bool done = false;
    std::optional<ChatMessage> message;
    std::string error;
};

inline QCoro::Task<void> record(QCoro::Task<ChatMessage> task, std::shared_ptr<Outcome> outcome)
{
    try {
        outcome->message.emplace(co_await std::move(task));
    } catch (const KavoError& error) {
        outcome->error = error.describe();
    }
    outcome->done = true;
}

inline std::shared_ptr<Outcome> started(QCoro::Task<ChatMessage> task)
{
    auto outcome = std::make_shared<Outcome>();
    fireAndForget(record(std::move(task), outcome), "test task");
    return outcome;
}

class MessagingTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        markInstalled();
        AppState& state = makeState();
        runSync(state.init());
        state.saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        state_ = &state;
        routes.addSession("tok-u1", QStringLiteral("u1"));
        peerKey = runSync(peerCrypto.ensurePublicKey());
        routes.setPublicKey(QStringLiteral("bob"), peerKey);
        routes.setPublicKey(QStringLiteral("carol"), peerKey);
        signIn(QStringLiteral("tok-u1"));

        store::LocalStore::Services storeServices;

        storeServices.folders = folders();
        storeServices.cipher = &cipher;
        storeServices.workers = workers;
        localStore = std::make_unique<store::LocalStore>(std::move(storeServices), clock);
        runSync(localStore->selectAccount(QStringLiteral("u1"), false));
        makeEngine();
        runSync(outbox->ensureLoaded());
    }

    // A new run of the program over the same database: a fresh engine that loads the stored rows.
    void restart()
    {
        outbox->dispose();
        makeEngine();
        state_->notifyFeatureChange(StateSlice::session);
        runSync(outbox->ensureLoaded());
    }

    void lock()
    {
        state_->lock().appLockEnabled = true;
        state_->lock().unlocked = false;
        state_->lockGeneration().advance();
        state_->notifyFeatureChange(StateSlice::lock);
    }
    void unlock()
    {
        state_->lock().unlocked = true;
        state_->notifyFeatureChange(StateSlice::lock);
    }

    void TearDown() override
    {
        endRequestsInFlight();
        if (outbox) outbox->dispose();
        outbox.reset();
        textSend.reset();
        lifecycle.reset();
        localStore.reset();
        AppStateTest::TearDown();
    }

    // A request still on its way ends now, while the objects that wait on it are alive.
    void endRequestsInFlight()
    {
        closeTransport(&http);
        QCoreApplication::processEvents();
    }

    void signIn(const QString& token)
    {
        state_->session().token = token;
        state_->session().user = user(QStringLiteral("u1"));
        state_->session().boundAccountId = QStringLiteral("u1");
    }

    void makeEngine()
    {
        SessionLifecyclePorts ports;
        ports.apiTransport = &http;
        lifecycle = std::make_unique<SessionLifecycle>(*state_, std::move(ports));
        gate = std::make_shared<SendGate>(*state_);
        auto api = [this] { return lifecycle->api(); };
        keys = std::make_shared<FakeKeyGate>(api);
        relay = std::make_shared<FakeRelay>([this] { return state_->session().token; }, api);

        TextSendServices text;
        text.relay = relay;
        text.keys = keys;
        text.crypto = &ownCrypto;
        text.store = localStore.get();
        text.session = lifecycle.get();
        progress = std::make_shared<OutboxProgressLink>();
        text.accepted = OutboxProgressLink::port(progress);
        text.sounds = sounds;
        text.callActive = [this] { return callActive; };
        text.checkpoint = [this](std::string_view step, const QString& id) { steps << QString::fromLatin1(step) + u' ' + id; };
        textSend = std::make_shared<ContactTextSend>(*state_, *gate, std::move(text));

        OutboxServices services;
        services.store = localStore.get();
        services.cipher = &cipher;
        services.diagnostics = &diagnostics;
        services.gate = gate;
        services.sendText = [this](Contact contact, std::shared_ptr<TextSendOperation> operation) {
            return scriptedOrReal(std::move(contact), std::move(operation));
        };
        services.groups = groups;
        services.checkpoint = [this](std::string_view step, const QString& key) { steps << QString::fromLatin1(step) + u' ' + key; };
        configureOutbox(services);
        outbox = std::make_shared<ChatOutbox>(*state_, std::move(services));
        progress->bind(outbox);
        outboxMade();
    }

    // A derived fixture adds its own services to every outbox made (also after a restart).
    virtual void configureOutbox(OutboxServices&) {}
    virtual void outboxMade() {}

    // A scripted failure is thrown at the send's turn in the queue; with none left the real road runs.
    QCoro::Task<ChatMessage> scriptedOrReal(Contact contact, std::shared_ptr<TextSendOperation> operation)
    {
        ++textAttempts;
        tryTimes.push_back(clock.now());
        if (!scripted.empty() && (!scriptedFor || *scriptedFor == contact.id)) {
            std::exception_ptr next = scripted.front();
            scripted.pop_front();
            SendFunction fail = [next](std::shared_ptr<const SendAbort>) -> QCoro::Task<ChatMessage> {
                std::rethrow_exception(next);
            };
            QCoro::Task<ChatMessage> queued = gate->serializeSend(contact.id, operation, std::move(fail));
            co_return co_await std::move(queued);
        }
        QCoro::Task<ChatMessage> real = textSend->sendMessage(std::move(contact), std::move(operation));
        co_return co_await std::move(real);
    }

    [[nodiscard]] static Contact contact(const QString& id)
    {
        Contact person;
        person.id = id;
        person.username = id;
        return person;
    }

    std::shared_ptr<OutboxEntry> queueText(const QString& body, const QString& peer = QStringLiteral("bob"))
    {
        return outbox->enqueueText(peer, std::make_shared<TextSendOperation>(body, false), contact(peer));
    }

    // Runs the event loop until the condition holds; a broken test fails here instead of hanging.
    static void waitFor(const std::function<bool()>& condition)
    {
        ASSERT_TRUE(pumpUntil(condition)) << "condition never held";
    }

    // Runs the loop until done; whenever the work waits on the virtual clock, moves it to the next timer.
    void drive(const std::function<bool()>& done, int maxTimers = 50)
    {
        for (int fired = 0; fired <= maxTimers; ++fired) {
            ASSERT_TRUE(pumpUntil([&] { return done() || clock.pendingTimers() > 0; })) << "work stalled";
            if (done()) return;
            clock.advanceToNextTimer();
        }
        ADD_FAILURE() << "not done after " << maxTimers << " timers";
    }

    // True once the entry's attempt has ended (it failed, was held, or left the outbox).
    [[nodiscard]] bool settled(const std::shared_ptr<OutboxEntry>& entry) const
    {
        return !entry->sending && (entry->failure || outbox->entry(entry->key()) != entry);
    }

    [[nodiscard]] QStringList bodiesSent() const
    {
        QStringList out;
        for (const auto& message : routes.messages()) out << message.ciphertext;
        return out;
    }

    [[nodiscard]] int storedRows()
    {
        auto db = runSync(localStore->database());
        runSync(db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_outbox(id TEXT PRIMARY KEY, peer_id TEXT "
                                           "NOT NULL, seq INTEGER NOT NULL, body_local TEXT NOT NULL)")));
        return int(runSync(db->query(QStringLiteral("SELECT id FROM chat_outbox"))).size());
    }

    [[nodiscard]] std::vector<QString> savedMessageIds()
    {
        auto db = runSync(localStore->database());
        std::vector<QString> ids;
        for (const auto& row : runSync(db->query(QStringLiteral("SELECT id FROM messages ORDER BY id"))))
            ids.push_back(*row.text(u"id"));
        return ids;
    }

    FakeServer server;
    ScriptedMessageRoutes routes{server};
    QNetworkAccessManager http;
    MemorySecretStore ownSecrets;
    MemorySecretStore peerSecrets;
    crypto::CryptoService ownCrypto{ownSecrets};
    crypto::CryptoService peerCrypto{peerSecrets};
    QString peerKey;
    ScriptedCipher cipher;
    SendDiagnostics diagnostics{clock};
    std::unique_ptr<store::LocalStore> localStore;
    std::unique_ptr<SessionLifecycle> lifecycle;
    std::shared_ptr<SendGate> gate;
    std::shared_ptr<FakeKeyGate> keys;
    std::shared_ptr<FakeRelay> relay;
    std::shared_ptr<FakeGroups> groups = std::make_shared<FakeGroups>();
    std::shared_ptr<FakeSounds> sounds = std::make_shared<FakeSounds>();
    bool callActive = false;
    std::shared_ptr<ContactTextSend> textSend;
    std::shared_ptr<OutboxProgressLink> progress;
    std::shared_ptr<ChatOutbox> outbox;
    std::deque<std::exception_ptr> scripted;
    // When set, only sends to this contact take the scripted failures (conversations drain in any order).
    std::optional<QString> scriptedFor;
    int textAttempts = 0;
    // The virtual time of every text try, in order.
    std::vector<Timestamp> tryTimes;
    QStringList steps;
    AppState* state_ = nullptr;
};

} // namespace kavo::test
