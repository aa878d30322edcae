// A signed-in user "a" over the fake server with the account's store, the send gate, the outbox joined to
// the group state, and the real crypto of members "b" and "c", who read the copies sealed for them.
#pragma once

#include "crypto/crypto_service.h"
#include "crypto/media_file_cipher.h"
#include "groups/group_ports.h"
#include "groups/group_texts.h"
#include "groups/groups.h"
#include "messaging/chat_outbox.h"
#include "messaging/media_ports.h"
#include "messaging/media_send.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "model/send_diagnostics.h"
#include "net/closing_transport.h"
#include "platform/memory_secret_store.h"
#include "platform/notifications_channel.h"
#include "session/session_lifecycle.h"
#include "session/session_lifecycle_ports.h"
#include "store/local_store.h"
#include "store/message_repository.h"
#include "tests/messaging/messaging_fakes.h"
#include "tests/session/app_state_fakes.h"
#include "server/group_routes.h"
#include "server/media_routes.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/test_users.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace kavo::test {

// Records what the groups ask of the notifications' channel; it has no native side.
class RecordingNotifications final : public NotificationsChannel {
public:
    // Both arguments are taken by value, so they live in the coroutine's frame.
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        // One entry is the method, a space and the ids joined by commas, such as "name g1,g2".
        // Without groupIds the entry ends in the space.
        calls << method + u' ' + arguments.toMap().value(QStringLiteral("groupIds")).toStringList().join(u',');
        throw MissingPluginError("No implementation");
        // Never reached, but this keyword makes the function a coroutine, so the error travels in
        // the task and shows when it is awaited instead of at the call.
        co_return QVariant();
    }
    QStringList calls;
};

// SetUp builds the services in the order they need one another, and TearDown takes them apart from
// the users down to what they use. Many are handed over as plain pointers to members of this
// fixture, so that order must hold when a service is added. A derived fixture has to call both
// methods.
class GroupsTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        markInstalled();
        AppState& state = makeState();
        runSync(state.init());
        state.saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        state_ = &state;
        // The session is filled in by hand, with no sign-in request. The token must be the one
        // given to routes.addUser below, or the server would not know the user.
        state.session().token = QStringLiteral("tok-a");
        UserAccount own = user(QStringLiteral("a"));
        own.username = QStringLiteral("alice");
        state.session().user = own;
        state.session().boundAccountId = QStringLiteral("a");
        routes.addUser("tok-a", QStringLiteral("a"));
        // The keys are made before any group is, because threeMembers and the derived fixtures
        // copy them into the members.
        ownKey = runSync(ownCrypto.ensurePublicKey());
        bKey = runSync(bCrypto.ensurePublicKey());
        cKey = runSync(cCrypto.ensurePublicKey());

        SessionLifecyclePorts ports;
        ports.apiTransport = &http;
        lifecycle = std::make_unique<SessionLifecycle>(state, std::move(ports));
        store::LocalStore::Services storeServices;
        storeServices.folders = folders();
        storeServices.cipher = &cipher;
        storeServices.workers = workers;
        localStore = std::make_unique<store::LocalStore>(std::move(storeServices), clock);
        // The account is chosen before makeOutbox at the end, which loads the stored rows of that
        // account.
        runSync(localStore->selectAccount(QStringLiteral("a"), false));
        // Media sends, groups and the outbox all get this one gate, so they share its state.
        gate = std::make_shared<SendGate>(state);

        MediaSendServices media;
        media.road = std::make_shared<PrimaryMediaRoad>();
        media.crypto = &ownCrypto;
        media.cipher = &mediaCipher;
        media.store = localStore.get();
        media.session = lifecycle.get();
        media.documentsFolder = [this] { return file(QStringLiteral("documents")); };
        mediaSend = std::make_shared<ContactMediaSend>(state, *gate, std::move(media));

        GroupServices services;
        services.media = mediaSend.get();
        services.texts = readGroupTexts();
        services.session = lifecycle.get();
        services.secrets = secrets.get();
        services.crypto = &ownCrypto;
        services.store = localStore.get();
        services.gate = gate;
        services.notifications = notifications;
        services.unreadCount = [this](const QString& peer) { return unread.value(peer); };
        services.resyncBadge = [this] { ++badgeResyncs; };
        // Reads outbox at the time of the call, because the groups are built before it. While
        // there is none, the call does nothing.
        services.discardConversation = [this](QString peer) -> QCoro::Task<void> {
            if (outbox) {
                auto discarding = outbox->discardConversation(std::move(peer));
                co_await std::move(discarding);
            }
        };
        groups = std::make_shared<GroupState>(state, std::move(services));
        // The other half of the link: the groups reach the outbox through the callback above, and
        // the outbox reaches the groups through these ports.
        ports_ = std::make_shared<GroupPorts>(groups);

        makeOutbox();
    }

    // The outbox over the account's stored rows, as a start of the program makes it.
    void makeOutbox()
    {
        OutboxServices outboxServices;
        outboxServices.store = localStore.get();
        outboxServices.cipher = &cipher;
        outboxServices.diagnostics = &diagnostics;
        outboxServices.gate = gate;
        outboxServices.groups = ports_;
        outboxServices.media = mediaSend;
        outbox = std::make_shared<ChatOutbox>(*state_, std::move(outboxServices));
        // The outbox holds mediaSend, and mediaSend holds the callback. A strong pointer here
        // would close that circle and keep both alive after TearDown lets go of them.
        const std::weak_ptr<ChatOutbox> progress = outbox;
        // Each call replaces the callback, so after a repeated start progress goes to the newest
        // outbox.
        mediaSend->services().noteProgress = [progress](const std::shared_ptr<SendOperation>& operation) {
            if (const auto live = progress.lock()) live->noteProgress(operation);
        };
        runSync(outbox->ensureLoaded());
    }

    void TearDown() override
    {
        // What still waits on the server ends now, while its objects are alive.
        closeTransport(&http);
        // Work left on the workers (a file's encryption) ends, and what it asks next ends as aborted.
        drainWorkersAndLoop({workers.get()});
        // The outbox goes first, as it holds the ports, the media sends and a plain pointer to the
        // store. It may be null if a test has let go of it already.
        if (outbox) outbox->dispose();
        outbox.reset();
        ports_.reset();
        // The groups keep plain pointers to mediaSend, the lifecycle and the store, so they go
        // before those three.
        groups.reset();
        mediaSend.reset();
        lifecycle.reset();
        localStore.reset();
        // The base goes last, because the services above were built over the state it made.
        AppStateTest::TearDown();
    }

    // Group "g1" of a, b and c, all active with their keys.
    server::GroupRoutes::Group threeMembers()
    {
        server::GroupRoutes::Group group;
        group.id = QStringLiteral("g1");
        group.title = QStringLiteral("Trip");
        group.ownerId = QStringLiteral("a");
        // No status is set on the members, so they are active through the default of
        // server::GroupRoutes::Member.
        for (const auto& [id, key] : {std::pair{QStringLiteral("a"), ownKey}, std::pair{QStringLiteral("b"), bKey},
                                      std::pair{QStringLiteral("c"), cKey}}) {
            server::GroupRoutes::Member member;
            member.id = id;
            member.publicKey = key;
            group.members.push_back(member);
        }
        return group;
    }

    void lockWithPassword()
    {
        state_->lock().appLockEnabled = true;
        state_->lock().unlocked = false;
        // The generation moves on after the flags are set and before the groups are told, so
        // appLocked sees the finished locked state.
        state_->lockGeneration().advance();
        groups->appLocked();
    }
    // Turns back only the one flag: the lock stays enabled and the generation keeps its new value.
    void unlock() { state_->lock().unlocked = true; }

    static void waitFor(const std::function<bool()>& condition)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller runs
        // on and must check a pointer it waited for.
        ASSERT_TRUE(pumpUntil(condition)) << "condition never held";
    }

    // g1 has to be listed and active beforehand; otherwise an empty group goes to the outbox.
    std::shared_ptr<OutboxEntry> queueGroupText(const QString& body)
    {
        const std::optional<OutboxGroup> group = ports_->activeGroup(QStringLiteral("g1"));
        return outbox->enqueueText(QStringLiteral("group:g1"), std::make_shared<TextSendOperation>(body, false),
                                   std::nullopt, group);
    }

    // The messages stored under the group's conversation, oldest first.
    [[nodiscard]] std::vector<ChatMessage> storedGroupMessages()
    {
        const store::MessageWindow window = runSync(localStore->messages().loadMessages(QStringLiteral("group:g1"), {}));
        std::vector<ChatMessage> out;
        // Copies the messages, so the result does not depend on the loaded window.
        for (const auto& record : *window) out.push_back(*record);
        return out;
    }

    // The routes below are built on the server, so it has to be declared before them.
    FakeServer server;
    ScriptedGroupRoutes routes{server};
    server::MediaRoutes mediaRoutes{server, file(QStringLiteral("server-media"))};
    crypto::MediaFileCipher mediaCipher{*workers};
    std::shared_ptr<ContactMediaSend> mediaSend;
    // Closed at the end: what a send or refresh asks after that ends as aborted instead of waiting.
    ClosingTransport http;
    // A store for each user keeps their keys apart. The stores stand before the crypto services
    // that are built on them.
    MemorySecretStore ownSecrets;
    MemorySecretStore bSecrets;
    MemorySecretStore cSecrets;
    crypto::CryptoService ownCrypto{ownSecrets};
    crypto::CryptoService bCrypto{bSecrets};
    crypto::CryptoService cCrypto{cSecrets};
    QString ownKey;
    QString bKey;
    QString cKey;
    ScriptedCipher cipher;
    SendDiagnostics diagnostics{clock};
    std::unique_ptr<SessionLifecycle> lifecycle;
    std::unique_ptr<store::LocalStore> localStore;
    std::shared_ptr<SendGate> gate;
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    // Unread counts by peer; a peer without an entry counts as 0.
    QMap<QString, int> unread;
    int badgeResyncs = 0;
    std::shared_ptr<GroupState> groups;
    std::shared_ptr<GroupPorts> ports_;
    std::shared_ptr<ChatOutbox> outbox;
    // Not owned here; null until SetUp has made the state.
    AppState* state_ = nullptr;
};

} // namespace kavo::test
