// A signed-in primary session over the fake inbox routes with the account's store, the real crypto of
// both sides, the read state and the synchronisation loop; the neighbours' ports are recording fakes.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "messaging/inbox_ports.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_read_state.h"
#include "messaging/messaging_setup.h"
#include "model/media_attachment.h"
#include "net/api_client.h"
#include "platform/memory_secret_store.h"
#include "session/contact_key_pins.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "tests/messaging/messaging_fakes.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_inbox_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QNetworkAccessManager>

#include <map>
#include <optional>

namespace kavo::test {

// Hints and badge: consume reports reach the fake server as the badge service would send them.
class FakeBadge final : public InboxBadgePort {
public:
    explicit FakeBadge(std::function<ApiClient()> api) : api_(std::move(api)) {}
    QCoro::Task<bool> reloadMessageHints(bool) override
    {
        ++hintReloads;
        co_return hintsChange;
    }
    [[nodiscard]] std::optional<std::uint64_t> hintsReadCounter() const override { return std::nullopt; }
    void refreshLocalUnreadHints() override { ++localHintRefreshes; }
    QCoro::Task<void> syncMessageNotificationBadge(QStringList readMessageIds, bool) override
    {
        ++badgeSyncs;
        readIds << readMessageIds;
        co_return;
    }
    QCoro::Task<void> queueUnreadState(QStringList consumeIds) override
    {
        if (consumeIds.isEmpty()) co_return;
        Json ids = Json::array();
        for (const QString& id : consumeIds) ids.push_back(id.toStdString());
        Json body = Json::object();
        body["message_ids"] = std::move(ids);
        const ApiClient client = api_();
        QCoro::Task<Json> posting = client.post(QStringLiteral("/messages/consume"), std::move(body));
        co_await std::move(posting);
    }
    QCoro::Task<void> reconcileUnreadInbox(QString, std::function<QCoro::Task<bool>()> pass) override
    {
        QCoro::Task<bool> running = pass();
        const bool complete = co_await std::move(running);
        passes.push_back(complete);
    }
    bool hintsChange = false;
    int hintReloads = 0;
    int localHintRefreshes = 0;
    int badgeSyncs = 0;
    QStringList readIds;
    std::vector<bool> passes;

private:
    std::function<ApiClient()> api_;
};

class FakeInboxMedia final : public InboxMediaPort {
public:
    void invalidateMedia(const QSet<QString>& ids) override { invalidated.unite(ids); }
    void queueMediaPrefetch(const ChatMessage& message) override
    {
        if (message.hasMediaAttachment()) prefetch << message.id;
    }
    void startMediaPrefetch() override { ++prefetchStarts; }
    QSet<QString> invalidated;
    QStringList prefetch;
    int prefetchStarts = 0;
};

// Members' pinned keys by group and sender.
class FakeInboxGroups final : public InboxGroupsPort {
public:
    [[nodiscard]] bool destructiveActionRunning() const override { return destructive; }
    void refreshGroups() override { ++refreshes; }
    QCoro::Task<std::optional<QString>> memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                        std::function<bool()>) override
    {
        const auto pinned = memberKeys.find({groupId, senderId});
        if (pinned == memberKeys.end() || pinned->second != presentedKey) co_return std::optional<QString>();
        co_return std::optional<QString>(pinned->second);
    }
    bool destructive = false;
    int refreshes = 0;
    std::map<std::pair<QString, QString>, QString> memberKeys;
};

class FakeInboxCalls final : public InboxCallsPort {
public:
    [[nodiscard]] bool callSignalingActive() const override { return active || pending; }
    [[nodiscard]] bool callActive() const override { return active; }
    [[nodiscard]] bool systemCallPending() const override { return pending; }
    void updateCallSignalTimer() override {}
    QCoro::Task<void> syncCallSignalsSafely() override
    {
        ++signalPolls;
        co_return;
    }
    QCoro::Task<void> syncSignals() override
    {
        ++signalPolls;
        co_return;
    }
    void syncSystemCalls() override {}
    void refreshGroupVideo() override {}
    bool active = false;
    bool pending = false;
    int signalPolls = 0;
};

// A contacts refresh completes at once and records its time, as the contact book does.
class FakeInboxRefresh final : public InboxRefreshPort {
public:
    explicit FakeInboxRefresh(AppState& state) : state_(state) {}
    void refreshContacts() override
    {
        ++contacts;
        state_.contacts().refreshedAt = state_.clock().now();
    }
    void refreshLinkedDeviceProfile() override { ++profiles; }
    void refreshPushRegistration(bool) override { ++pushes; }
    void registerDocumentCapability() override {}
    int contacts = 0;
    int profiles = 0;
    int pushes = 0;

private:
    AppState& state_;
};

class FakeInboxLinked final : public InboxLinkedPort {
public:
    void ensureDesktopLoop() override { ++loopChecks; }
    QCoro::Task<void> syncDevices() override
    {
        ++relaySyncs;
        co_return;
    }
    int loopChecks = 0;
    int relaySyncs = 0;
};

class InboxTest : public AppStateTest {
protected:
    static constexpr const char* kToken = "tok-u1";

    void SetUp() override
    {
        AppStateTest::SetUp();
        markInstalled();
        AppState& state = makeState();
        runSync(state.init());
        state.saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        state_ = &state;
        routes.setToken(kToken);
        state.session().token = QString::fromLatin1(kToken);
        state.session().user = user(QStringLiteral("u1"));
        state.session().boundAccountId = QStringLiteral("u1");
        state.session().localSessionStarted = true;

        store::LocalStore::Services storeServices;
        storeServices.cipher = &cipher;
        localStore = std::make_unique<store::LocalStore>(std::move(storeServices), clock);
        runSync(localStore->selectAccount(QStringLiteral("u1"), false));

        SessionLifecyclePorts ports;
        ports.apiTransport = &http;
        lifecycle = std::make_unique<SessionLifecycle>(state, std::move(ports));
        keyPins = std::make_unique<ContactKeyPins>(state, *lifecycle, *localStore, ContactKeyPins::Ports{});
        ownKey = runSync(ownCrypto.ensurePublicKey());
        bobKey = runSync(bobCrypto.ensurePublicKey());

        badge = std::make_shared<FakeBadge>([this] { return lifecycle->api(); });
        refresh = std::make_shared<FakeInboxRefresh>(state);
        ports_.badge = badge;
        ports_.media = media;
        ports_.groups = groups;
        ports_.calls = calls;
        ports_.refresh = refresh;
        install();
    }

    // The read state and the loop as the application root installs them, over the current ports.
    void install()
    {
        InboxServices services;
        services.store = localStore.get();
        services.crypto = &ownCrypto;
        services.session = lifecycle.get();
        services.keyPins = keyPins.get();
        services.ports = ports_;
        Inbox inbox = installInbox(*state_, std::move(services));
        readState = std::move(inbox.readState);
        sync = std::move(inbox.sync);
    }

    void TearDown() override
    {
        state_->features().inboxSync.reset();
        state_->features().messageReadState.reset();
        sync.reset();
        readState.reset();
        keyPins.reset();
        lifecycle.reset();
        localStore.reset();
        AppStateTest::TearDown();
    }

    [[nodiscard]] AppState& state() const { return *state_; }

    // A delivery from bob to u1, sealed by bob's real crypto for u1's key.
    Json fromBob(const QString& id, const QString& text, Timestamp sentAt = Timestamp::fromMicros(1'000'000))
    {
        Json item = Json::object();
        item["id"] = id;
        item["sender_id"] = "bob";
        item["sender_public_key"] = bobKey;
        item["ciphertext"] = runSync(bobCrypto.encryptFor(text, ownKey));
        item["message_type"] = "text";
        item["burn_after_read"] = false;
        item["sent_at"] = sentAt.toIso();
        return item;
    }

    // The manifest of a small picture, as a sender seals it.
    static MediaAttachment pictureManifest(const QString& mediaId)
    {
        return MediaAttachment{.mediaId = mediaId,
                               .kind = MessageKind::image,
                               .mimeType = QStringLiteral("image/png"),
                               .key = QStringLiteral("AAAA"),
                               .noncePrefix = QStringLiteral("AAAA"),
                               .plaintextSize = 10,
                               .encryptedSize = 40,
                               .encryptedSha256 = QString(64, u'0'),
                               .durationMs = std::nullopt,
                               .encryptedLocalPath = std::nullopt,
                               .groupEnvelope = nullptr,
                               .aspect = std::nullopt};
    }

    // Pins a contact's key as the contact list does.
    void pinKey(const QString& userId, const QString& key)
    {
        Contact contact;
        contact.id = userId;
        contact.username = userId;
        contact.publicKey = key;
        runSync(localStore->replaceContacts({contact}));
    }

    void syncNow(bool silent = false) { runSync(sync->syncMessages(silent)); }

    [[nodiscard]] store::MessageRecord stored(const QString& id) { return runSync(localStore->loadMessageById(id)); }

    [[nodiscard]] QStringList storedIds()
    {
        auto db = runSync(localStore->database());
        QStringList ids;
        for (const auto& row : runSync(db->query(QStringLiteral("SELECT id FROM messages ORDER BY created_at, id"))))
            ids << *row.text(u"id");
        return ids;
    }

    void lock()
    {
        state_->lock().appLockEnabled = true;
        state_->lock().unlocked = false;
        state_->lockGeneration().advance();
    }
    void unlock() { state_->lock().unlocked = true; }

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

    FakeServer server;
    FakeInboxRoutes routes{server};
    QNetworkAccessManager http;
    MemorySecretStore ownSecrets;
    MemorySecretStore bobSecrets;
    crypto::CryptoService ownCrypto{ownSecrets};
    crypto::CryptoService bobCrypto{bobSecrets};
    QString ownKey;
    QString bobKey;
    ScriptedCipher cipher;
    std::unique_ptr<store::LocalStore> localStore;
    std::unique_ptr<SessionLifecycle> lifecycle;
    std::unique_ptr<ContactKeyPins> keyPins;
    std::shared_ptr<FakeBadge> badge;
    std::shared_ptr<FakeInboxMedia> media = std::make_shared<FakeInboxMedia>();
    std::shared_ptr<FakeInboxGroups> groups = std::make_shared<FakeInboxGroups>();
    std::shared_ptr<FakeInboxCalls> calls = std::make_shared<FakeInboxCalls>();
    std::shared_ptr<FakeInboxRefresh> refresh;
    InboxPorts ports_;
    std::shared_ptr<MessageReadState> readState;
    std::shared_ptr<InboxSync> sync;
    AppState* state_ = nullptr;
};

} // namespace kavo::test
