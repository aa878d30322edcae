// A signed-in linked computer over the fake server: AppState, its session lifecycle, the crypto service,
// the local store and the controller, plus a test phone with its own keys.
#pragma once

#include "base/bytes.h"
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_service.h"
#include "crypto/device_envelope_cipher.h"
#include "linked/linked_device_controller.h"
#include "model/chat_message.h"
#include "net/app_config.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/linked/test_device.h"

#include <QNetworkAccessManager>

namespace kavo::test {

// Forwards the session's end to the controller made after the lifecycle.
struct ControllerPort final : LinkedDeviceSessionPort {
    LinkedDeviceController* controller = nullptr;
    QCoro::Task<void> endSession() override { return controller->endSession(); }
    QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config) override
    {
        return controller->revokeThisComputer(std::move(token), std::move(config));
    }
};

class LinkedTest : public AppStateTest {
protected:
    static inline const QString kMe = QStringLiteral("me");
    static inline const QString kPeer = QStringLiteral("peer");
    static inline const QString kSession = QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab");
    static inline const QString kOtherComputer = QStringLiteral("d:1b7e7a4c-3c1d-4a2b-9f10-1234567890ab");

    void SetUp() override
    {
        AppStateTest::SetUp();
        markInstalled();
        AppState& state = makeState();
        runSync(state.init());
        state.saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        cryptoService = std::make_unique<crypto::CryptoService>(*secrets);
        store::LocalStore::Services storeServices;
        storeServices.folders = folders();
        storeServices.crypto = cryptoService.get();
        storeServices.cipher = cryptoService.get();
        store = std::make_shared<store::LocalStore>(storeServices, clock);
        SessionLifecyclePorts ports;
        ports.linkedDevices = port;
        ports.accountStore = localStoreAccounts(store);
        ports.apiTransport = &http;
        lifecycle = std::make_unique<SessionLifecycle>(state, std::move(ports));
        LinkedDeviceHooks hooks;
        hooks.messageArrived = [this](const ChatMessage& message) { arrived.append(message.id); };
        hooks.removeRecalled = [this](ChatMessage message) { return removeRow(message.id); };
        hooks.hostName = [] { return QStringLiteral("desk"); };
        hooks.recordDiagnostic = [this](const QString& line) { diagnostics.append(line); };
        controller = std::make_unique<LinkedDeviceController>(state, *lifecycle, *cryptoService, *store, hooks);
        port->controller = controller.get();
        routes.computerEndpoint = QStringLiteral("d:") + kSession;
        routes.expiresAt = clock.now().plusMicros(300'000'000).toIso();
        state_ = &state;
        QObject::connect(&state, &AppState::changed, [this] { ++changes; });
    }

    void TearDown() override
    {
        // Requests still in flight end by their time-outs before the transport goes.
        if (controller) runSync(controller->endSession());
        clock.advance(std::chrono::seconds(60));
        QCoreApplication::processEvents();
        controller.reset();
        lifecycle.reset();
        AppStateTest::TearDown();
    }

    QCoro::Task<void> removeRow(QString id)
    {
        auto db = co_await store->database();
        store::SqlParams params = {id};
        co_await db->execute(QStringLiteral("DELETE FROM messages WHERE id = ?"), std::move(params));
        store->messagesChanged({id}, std::nullopt);
    }

    // The signed-in computer: token with claims, the account bound, the session started.
    void signIn(std::int64_t secondsLeft = 30 * 86400)
    {
        ownKey = runSync(cryptoService->ensurePublicKey());
        token = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + secondsLeft);
        state_->session().token = token;
        state_->session().user = user(kMe);
        runSync(lifecycle->bindLocalAccount(user(kMe)));
        state_->session().localSessionStarted = true;
        publishDirectories();
    }

    void publishDirectories(bool peerMultiDevice = true)
    {
        routes.directories[kMe] = Json{{"user_id", "me"}, {"version", "v1"}, {"multi_device", true},
                                       {"endpoints", Json::array({endpointJson("p", phone.publicKey()),
                                                                  endpointJson("d:" + kSession, ownKey)})}};
        routes.directories[kPeer] = Json{{"user_id", "peer"}, {"version", "v7"}, {"multi_device", peerMultiDevice},
                                         {"endpoints", Json::array({endpointJson("p", peerPhone.publicKey()),
                                                                    endpointJson(kOtherComputer, peerComputer.publicKey())})}};
    }

    static Json endpointJson(const QString& name, const QString& key)
    {
        return Json{{"endpoint", name.toStdString()}, {"public_key", key.toStdString()}, {"platform", "windows"}};
    }

    // A copy sealed by a device of the peer (or of the user) for this computer.
    Json copyFrom(const TestDevice& device, const QString& senderId, const QString& senderEndpoint, const QString& relayId,
                  const QString& messageId, const QString& body, const QString& relation = QStringLiteral("peer"))
    {
        CopyRoute route{senderId, senderEndpoint, kMe, QStringLiteral("d:") + kSession, ownKey, relation, kPeer};
        return sealedCopy(device, route, relayId, messageId, body);
    }

    // The own phone opening its copy of a text this computer sent to the peer.
    crypto::DeviceEnvelopeContent openAsPhone(const Json& copy, const QString& clientMessageId)
    {
        crypto::DeviceEnvelopeBinding binding;
        binding.messageId = clientMessageId;
        binding.senderId = kMe;
        binding.senderEndpoint = QStringLiteral("d:") + kSession;
        binding.recipientId = kMe;
        binding.recipientEndpoint = QStringLiteral("p");
        binding.peerId = kPeer;
        binding.type = QStringLiteral("text");
        return crypto::DeviceEnvelopeCipher::openNow(
            phone.secretWith(ownKey), QString::fromStdString(copy["ciphertext"].get<std::string>()), binding);
    }

    // Moves the clock on and runs the event loop until the controller reports what followed: a status
    // poll answered and handled, with the next one set on the clock.
    [[nodiscard]] bool advanceAndSettle(std::chrono::seconds step)
    {
        const int seen = changes;
        clock.advance(step);
        return pumpUntil([&] { return changes > seen; });
    }

    // Fires the next timer on the clock and answers how many seconds away it was.
    [[nodiscard]] std::int64_t secondsToNextTimer()
    {
        const std::int64_t before = clock.monotonicMicros();
        EXPECT_TRUE(clock.advanceToNextTimer());
        return (clock.monotonicMicros() - before) / 1'000'000;
    }

    [[nodiscard]] store::MessageRecord stored(const QString& id) { return runSync(store->messages().loadMessageById(id)); }

    FakeServer server;
    FakeLinkedRoutes routes{server};
    QNetworkAccessManager http;
    std::unique_ptr<crypto::CryptoService> cryptoService;
    std::shared_ptr<store::LocalStore> store;
    std::shared_ptr<ControllerPort> port = std::make_shared<ControllerPort>();
    std::unique_ptr<SessionLifecycle> lifecycle;
    std::unique_ptr<LinkedDeviceController> controller;
    AppState* state_ = nullptr;
    QString token;
    QString ownKey;
    TestDevice phone, peerPhone, peerComputer;
    QStringList arrived;
    QStringList diagnostics; // the send log's lines
    int changes = 0;
};

} // namespace kavo::test
