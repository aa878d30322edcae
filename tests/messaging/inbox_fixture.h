// A signed-in primary session over the fake inbox routes with the account's store, the real crypto of
// both sides, the read state, the synchronisation loop and the real unread badge over the fake push
// routes; the other neighbours' ports are recording fakes.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "messaging/inbox_ports.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_read_state.h"
#include "messaging/messaging_setup.h"
#include "messaging/unread_badge_service.h"
#include "model/media_attachment.h"
#include "net/api_client.h"
#include "platform/memory_secret_store.h"
#include "session/contact_key_pins.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "tests/messaging/messaging_fakes.h"
#include "tests/session/app_state_fakes.h"
#include "server/inbox_routes.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_push_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QNetworkAccessManager>

#include <map>
#include <optional>

namespace kavo::test {

// Hints are counted here; consumptions and the inbox checkpoint go to the real unread badge, so the
// server hears of a consumption only when the badge would report it.
class FakeBadge final : public InboxBadgePort {
public:
    // Keeps a reference only, so the real badge must outlive this one; TearDown releases them in
    // that order.
    explicit FakeBadge(UnreadBadgeService& badge) : badge_(badge) {}
    QCoro::Task<bool> reloadMessageHints(bool notify) override
    {
        // Counted before the wait, so hintReloads already includes a reload still standing at the
        // gate. Reloads that do not notify pass straight through.
        ++hintReloads;
        if (notify && holdNotifyingReloads) co_await reloadGate.wait();
        co_return hintsChange;
    }
    [[nodiscard]] std::optional<std::uint64_t> hintsReadCounter() const override { return std::nullopt; }
    void refreshLocalUnreadHints() override { ++localHintRefreshes; }
    QCoro::Task<void> syncMessageNotificationBadge(QStringList readMessageIds, bool) override
    {
        ++badgeSyncs;
        // Ids pile up over all synchronisations, repeats included, so a test can see an id
        // reported twice.
        readIds << readMessageIds;
        co_return;
    }
    QCoro::Task<void> queueUnreadState(QStringList consumeIds) override
    {
        // The ids are handed over and this returns without waiting for the server. Tests that look
        // at the result settle the badge first, as syncNow does.
        badge_.queueUnreadState(std::move(consumeIds));
        co_return;
    }
    QCoro::Task<void> reconcileUnreadInbox(QString token, std::function<QCoro::Task<bool>()> pass) override
    {
        // The pass is wrapped, not run, here: the real badge decides when to call it, and the
        // wrapper notes how it ended.
        std::function<QCoro::Task<bool>()> recorded = [this, pass] { return recordPass(pass); };
        QCoro::Task<void> reconciling = badge_.reconcileUnreadInbox(std::move(token), std::move(recorded));
        co_await std::move(reconciling);
    }
    bool hintsChange = false;
    // Reloads that notify wait at the gate until the test opens it.
    bool holdNotifyingReloads = false;
    Gate reloadGate;
    int hintReloads = 0;
    int localHintRefreshes = 0;
    int badgeSyncs = 0;
    QStringList readIds;
    std::vector<bool> passes;

private:
    QCoro::Task<bool> recordPass(std::function<QCoro::Task<bool>()> pass)
    {
        // The parameter is taken by value and so lives in this coroutine's frame. A pass that is a
        // lambda coroutine needs its captures alive until the await below has finished.
        QCoro::Task<bool> running = pass();
        const bool complete = co_await std::move(running);
        // Reached only when the pass returns: a complete pass adds true, an incomplete one false,
        // and one that throws adds nothing.
        passes.push_back(complete);
        co_return complete;
    }

    UnreadBadgeService& badge_;
};

class FakeInboxMedia final : public InboxMediaPort {
public:
    // A set, so invalidating the same id twice leaves one entry, whereas prefetch below keeps
    // repeats and their order.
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
    [[nodiscard]] bool invitationAnswerAwaited() const override { return answerAwaited; }
    QCoro::Task<std::optional<QString>> memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                        std::function<bool()>, std::shared_ptr<GroupListRefreshOnce>) override
    {
        // Thrown inside the coroutine, so the caller meets it when awaiting the task and not at
        // the call itself.
        if (plainFailure) throw std::logic_error("member list is broken");
        const auto pinned = memberKeys.find({groupId, senderId});
        // The presented key must equal the pinned one. With K1 pinned for a member, presenting K1
        // returns K1, while K2 or an unknown member gives an empty optional, which is an answer
        // and not an error.
        if (pinned == memberKeys.end() || pinned->second != presentedKey) co_return std::optional<QString>();
        co_return std::optional<QString>(pinned->second);
    }
    bool destructive = false;
    bool answerAwaited = false;
    // Lookups fail with an exception that is no KavoError.
    bool plainFailure = false;
    int refreshes = 0;
    // The key is the pair of group id and sender id, so one sender can have different keys in two
    // groups.
    std::map<std::pair<QString, QString>, QString> memberKeys;
};

class FakeInboxCalls final : public InboxCallsPort {
public:
    // A system call still pending counts as signalling although callActive() stays false, so a
    // test can tell the two states apart by setting pending alone.
    [[nodiscard]] bool callSignalingActive() const override { return active || pending; }
    [[nodiscard]] bool callActive() const override { return active; }
    [[nodiscard]] bool systemCallPending() const override { return pending; }
    void updateCallSignalTimer() override {}
    QCoro::Task<void> syncCallSignalsSafely() override
    {
        // Counted before the failure, so failed polls count too: with plainFailures at 2, three
        // calls throw, throw and succeed, and signalPolls is 3.
        ++signalPolls;
        if (plainFailures > 0) {
            --plainFailures;
            throw std::logic_error("call state is broken");
        }
        co_return;
    }
    QCoro::Task<void> syncSignals() override
    {
        // Shares its counter with the safe variant but never uses up a planned failure.
        ++signalPolls;
        co_return;
    }
    void syncSystemCalls() override {}
    void refreshGroupVideo() override {}
    bool active = false;
    bool pending = false;
    // The next polls fail with an exception that is no KavoError.
    int plainFailures = 0;
    int signalPolls = 0;
};

// A contacts refresh completes at once and records its time, as the contact book does.
class FakeInboxRefresh final : public InboxRefreshPort {
public:
    explicit FakeInboxRefresh(AppState& state) : state_(state) {}
    void refreshContacts() override
    {
        ++contacts;
        // Uses the state's own clock, so the age of the contact list follows the test's time and
        // not the wall clock.
        state_.contacts().refreshedAt = state_.clock().now();
    }
    void refreshLinkedDeviceProfile() override { ++profiles; }
    void refreshPushRegistration(bool) override { ++pushes; }
    void registerDocumentCapability() override {}
    [[nodiscard]] bool contactAnswerAwaited() const override { return answerAwaited; }
    int contacts = 0;
    int profiles = 0;
    int pushes = 0;
    bool answerAwaited = false;

private:
    AppState& state_;
};

// Both calls are only counted; a device synchronisation finishes at once and brings nothing in.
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

// SetUp builds upwards from the state through the store, the lifecycle, the key pins and the badge
// to the loop, and each layer holds pointers or references to those below. A new service therefore
// needs its place both there and in the reverse order of TearDown.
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
        // The routes and the session get the same token, and the user and the bound account are
        // both u1. The session is put together by hand, without a login request, so these values
        // have to agree.
        routes.setToken(kToken);
        state.session().token = QString::fromLatin1(kToken);
        state.session().user = user(QStringLiteral("u1"));
        state.session().boundAccountId = QStringLiteral("u1");
        state.session().localSessionStarted = true;

        store::LocalStore::Services storeServices;

        storeServices.folders = folders();
        storeServices.cipher = &cipher;
        localStore = std::make_unique<store::LocalStore>(std::move(storeServices), clock);
        // The account is selected before the services that read its store are built.
        runSync(localStore->selectAccount(QStringLiteral("u1"), false));

        SessionLifecyclePorts ports;
        ports.apiTransport = &http;
        lifecycle = std::make_unique<SessionLifecycle>(state, std::move(ports));
        keyPins = std::make_unique<ContactKeyPins>(state, *lifecycle, *localStore, ContactKeyPins::Ports{});
        // Both key pairs exist before any test body runs, because fromBob() seals for ownKey and
        // presents bobKey.
        ownKey = runSync(ownCrypto.ensurePublicKey());
        bobKey = runSync(bobCrypto.ensurePublicKey());

        UnreadBadgeServices badgeServices;
        badgeServices.store = localStore.get();
        badgeServices.session = lifecycle.get();
        unreadBadge = std::make_unique<UnreadBadgeService>(state, std::move(badgeServices));
        // The counter is read at each request, so a test can set it at any time: with 2, two
        // consumptions get 503 and the third reaches the push routes.
        routes.answerConsumeWith([this](const FakeRequest& request) {
            if (refusedConsumes > 0) {
                --refusedConsumes;
                return FakeReply::json(R"({"detail":"Service unavailable"})", 503);
            }
            return push.publish(request);
        });
        badge = std::make_shared<FakeBadge>(*unreadBadge);
        refresh = std::make_shared<FakeInboxRefresh>(state);
        // badge and refresh need the state and are made in SetUp; the other fakes exist from
        // construction. All ports must be filled before install() reads them.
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
        // A test that swaps a port in ports_ has to call this again, since the running loop keeps
        // the ports it was given. The new read state and loop then replace the old ones.
        InboxServices services;
        services.store = localStore.get();
        services.crypto = &ownCrypto;
        services.session = lifecycle.get();
        services.keyPins = keyPins.get();
        // The ports are shared pointers, so the copy leads to the same fakes and their counters
        // stay readable through the fixture.
        services.ports = ports_;
        Inbox inbox = installInbox(*state_, std::move(services));
        readState = std::move(inbox.readState);
        sync = std::move(inbox.sync);
    }

    void TearDown() override
    {
        // The loop and the read state go first, as they were given plain pointers to the store,
        // the lifecycle and the key pins.
        sync.reset();
        readState.reset();
        // Badge work still running uses the store and the session, so it is finished while both
        // exist. The check covers a SetUp that stopped before the badge was made.
        if (unreadBadge) runSync(unreadBadge->settle());
        badge.reset();
        unreadBadge.reset();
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
        // Sealed with the key pair whose public half is presented above, so the item can really be
        // opened with ownCrypto.
        item["ciphertext"] = runSync(bobCrypto.encryptFor(text, ownKey));
        item["message_type"] = "text";
        item["burn_after_read"] = false;
        // Calls that pass no time all carry the same one, so a test about order has to give its
        // own.
        item["sent_at"] = sentAt.toIso();
        return item;
    }

    // The manifest of a small picture, as a sender seals it.
    static MediaAttachment pictureManifest(const QString& mediaId)
    {
        // Only the media id varies; there is no local file and no group envelope, so two manifests
        // differ in nothing else.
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
        // The list handed over holds just this contact. Pinning a second user this way does not
        // carry the first one along in it.
        Contact contact;
        contact.id = userId;
        contact.username = userId;
        contact.publicKey = key;
        runSync(localStore->contacts().replaceContacts({contact}));
    }

    // One run and the badge synchronisations it started.
    void syncNow(bool silent = false)
    {
        runSync(sync->syncMessages(silent));
        runSync(unreadBadge->settle());
    }

    [[nodiscard]] store::MessageRecord stored(const QString& id) { return runSync(localStore->messages().loadMessageById(id)); }

    [[nodiscard]] QStringList storedIds()
    {
        auto db = runSync(localStore->database());
        QStringList ids;
        // The id breaks ties between equal creation times and keeps the result stable.
        for (const auto& row : runSync(db->query(QStringLiteral("SELECT id FROM messages ORDER BY created_at, id"))))
            ids << *row.text(u"id");
        return ids;
    }

    void lock()
    {
        state_->lock().appLockEnabled = true;
        state_->lock().unlocked = false;
        // Work that began while unlocked can notice the lock by the changed generation, even if
        // unlock() has set the flag back by then.
        state_->lockGeneration().advance();
    }
    // Only the flag changes: the app lock stays enabled and the generation does not go back.
    void unlock() { state_->lock().unlocked = true; }

    // Runs the loop until done; whenever the work waits on the virtual clock, moves it to the next timer.
    void drive(const std::function<bool()>& done, int maxTimers = 50)
    {
        for (int fired = 0; fired <= maxTimers; ++fired) {
            // The wait ends when the work is done or a timer is pending; neither means it hangs on
            // something time cannot solve. A failed assertion leaves only this function, and the
            // test body goes on.
            ASSERT_TRUE(pumpUntil([&] { return done() || clock.pendingTimers() > 0; })) << "work stalled";
            // Checked again before the clock moves, so finished work with a timer still pending
            // does not push time forward.
            if (done()) return;
            clock.advanceToNextTimer();
        }
        ADD_FAILURE() << "not done after " << maxTimers << " timers";
    }

    // Declared before the routes built on it, and so destroyed after them.
    FakeServer server;
    FakePushRoutes push{server};
    // Made after the push routes: its "/messages/consume" takes the items off the queue.
    ScriptedInboxRoutes routes{server};
    // The next consumptions are refused with 503.
    int refusedConsumes = 0;
    QNetworkAccessManager http;
    // Separate secret stores give the two sides separate keys. They stand before the crypto
    // services that refer to them.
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
    std::unique_ptr<UnreadBadgeService> unreadBadge;
    std::shared_ptr<FakeBadge> badge;
    std::shared_ptr<FakeInboxMedia> media = std::make_shared<FakeInboxMedia>();
    std::shared_ptr<FakeInboxGroups> groups = std::make_shared<FakeInboxGroups>();
    std::shared_ptr<FakeInboxCalls> calls = std::make_shared<FakeInboxCalls>();
    std::shared_ptr<FakeInboxRefresh> refresh;
    InboxPorts ports_;
    std::shared_ptr<MessageReadState> readState;
    std::shared_ptr<InboxSync> sync;
    // Not owned: points to the state that makeState() returned by reference, and is set in SetUp
    // before anything uses it.
    AppState* state_ = nullptr;
};

} // namespace kavo::test
