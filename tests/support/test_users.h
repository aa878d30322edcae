// Several signed-in users on one fake server, each a primary session of its own: an AppState over its own
// folder and preferences, its own secure store and real crypto, its own account database, and the
// messaging engine's send gate, outbox, media send and inbox loop. Every user is a contact of every other
// with the key pinned; a text to a contact goes the direct road (the fresh-key gate over the user's pins,
// the server's key directory) into the receiver's sync queue. A feature joins a user through the user's
// group link (the outbox's and the inbox's group ports). The users' standard folders are below the given
// folder; each database is a file of its own account there.
#pragma once

#include "base/worker_pools.h"
#include "crypto/crypto_service.h"
#include "crypto/media_file_cipher.h"
#include "messaging/group_link.h"
#include "messaging/task_cards_link.h"
#include "messaging/media_ports.h"
#include "messaging/messaging_ports.h"
#include "messaging/messaging_setup.h"
#include "model/chat_message.h"
#include "net/closing_transport.h"
#include "platform/memory_secret_store.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace kavo {
class AppState;
class ContactKeyPins;
class ContactMediaSend;
class FreshKeyGate;
class SessionLifecycle;
namespace store {
class LocalStore;
}
} // namespace kavo

namespace kavo::server {
class InboxRoutes;
class MessageRoutes;
} // namespace kavo::server

namespace kavo::test {

class FakeServer;
class VirtualClock;

// The delivery road of a primary session: no device relay, every text goes the direct road.
class PrimaryDeliveryRelay final : public DeliveryRelay {
public:
    QCoro::Task<std::shared_ptr<const RelayPlan>> deliveryPlan(QString) override;
    QCoro::Task<Json> send(RelayTextSend, std::shared_ptr<const RelayPlan>) override;
};

// The media routes of a primary session.
class PrimaryMediaRoad final : public MediaRoadPort {
public:
    [[nodiscard]] QString mediaPath(const QString& mediaId) const override { return QStringLiteral("/media/") + mediaId; }
    [[nodiscard]] QString mediaPreparePath() const override { return QStringLiteral("/media/prepare"); }
    QCoro::Task<void> requireReachablePeer(QString) override { co_return; }
};

struct TestUser {
    TestUser() = default;
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;
    ~TestUser();

    QString id;
    // "tok-" and the id.
    QByteArray token;
    QString folder;
    // The user's own worker pools, handed to its state and store; gone last.
    std::shared_ptr<WorkerPools> workers = std::make_shared<WorkerPools>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::unique_ptr<crypto::CryptoService> crypto;
    QString publicKey;
    std::unique_ptr<AppState> state;
    // Closed at the end: what a send asks after that ends as aborted instead of waiting.
    ClosingTransport http;
    std::unique_ptr<SessionLifecycle> lifecycle;
    std::unique_ptr<store::LocalStore> store;
    std::unique_ptr<ContactKeyPins> keyPins;
    std::unique_ptr<FreshKeyGate> freshKeys;
    // The groups of this user join here.
    std::shared_ptr<GroupLink> groups = std::make_shared<GroupLink>();
    // The tasks of this user join the inbox's task-card port here.
    std::shared_ptr<TaskCardsLink> taskCards = std::make_shared<TaskCardsLink>();
    crypto::MediaFileCipher mediaCipher{*workers};
    std::shared_ptr<ContactMediaSend> mediaSend;
    Messaging messaging;
    Inbox inbox;

    // Queues a text to another user, a contact since introduce(); the outbox sends it.
    void sendText(const QString& to, const QString& body);
    // One pass of the user's own inbox loop.
    void syncInbox();
    // The messages stored under a conversation, oldest first.
    [[nodiscard]] std::vector<ChatMessage> stored(const QString& conversationId);
};

class TestUsers final {
public:
    TestUsers(FakeServer& server, server::InboxRoutes& inbox, VirtualClock& clock, QString folder);
    ~TestUsers();
    TestUsers(const TestUsers&) = delete;
    TestUsers& operator=(const TestUsers&) = delete;

    // A signed-in user with its own token queue on the inbox routes; contacts come with introduce().
    TestUser& add(const QString& id);
    // Every user a contact of every other, with the other's key pinned in the store.
    void introduce();
    [[nodiscard]] TestUser& operator[](const QString& id) const { return *users_.at(id); }
    // The direct send and the key directory of these users.
    [[nodiscard]] server::MessageRoutes& messageRoutes() const { return *messages_; }

private:
    FakeServer& server_;
    server::InboxRoutes& inbox_;
    VirtualClock& clock_;
    QString folder_;
    std::unique_ptr<server::MessageRoutes> messages_;
    std::map<QString, std::unique_ptr<TestUser>> users_;
};

} // namespace kavo::test
