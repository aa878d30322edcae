// The call screens on the real root: a call placed and ringing, a video call connected with both videos,
// a call that failed for want of the microphone, the minimised window of a voice and of a video call, and
// the banner of a ringing video call. The other party is a call engine of its own on the loopback fake
// server's call routes; both media stacks are the scriptable ones, whose renderers show a pattern.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/calls_module.h"
#include "crypto/crypto_service.h"
#include "calls/screens/call_overlays_link.h"
#include "entry/kavo_private_chat_app.h"
#include "net/api_client.h"
#include "platform/memory_secret_store.h"
#include "session/app_state.h"
#include "tests/support/fake_call_media_stack.h"
#include "server/call_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_navigator.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <memory>

namespace app_screens {

using namespace kavo;

namespace {

// The other party: Noor Haddad (contact c0) with a call engine of her own.
struct CallPeerSide {
    test::FakeServer server;
    test::VirtualClock clock;
    kavo::server::CallRoutes routes{server, clock};
    MemorySecretStore secrets;
    crypto::CryptoService crypto{secrets};
    test::FakeCallMediaStack stack;
    QNetworkAccessManager http;
    QString key;
    QString rootKey;
    std::unique_ptr<KavoCallController> calls;

    ApiClient client()
    {
        ApiClient::Options options;
        options.config = AppConfig(server.origin().toString(), AppLanguage::en);
        options.tokenSource = [] { return std::optional<QString>(QStringLiteral("tok-noor")); };
        options.httpClient = &http;
        options.clock = &clock;
        return ApiClient(std::move(options));
    }

    void bind()
    {
        KavoCallHooks hooks;
        hooks.getJson = [this](QString path) { return getWith(client(), std::move(path)); };
        hooks.postJson = [this](QString path, Json body) { return postWith(client(), std::move(path), std::move(body)); };
        hooks.encryptFor = [this](QString text, QString peer) { return crypto.encryptFor(std::move(text), std::move(peer)); };
        hooks.decryptFrom = [this](QString text, QString peer) { return crypto.decryptFrom(std::move(text), std::move(peer)); };
        hooks.resolvePeer = [this](QString) -> QCoro::Task<std::optional<CallPeer>> {
            co_return CallPeer{QStringLiteral("me"), QStringLiteral("Mei Lin"), rootKey, 0, std::nullopt};
        };
        hooks.recordCompletedCall = [](CallRecord) -> QCoro::Task<void> { co_return; };
        hooks.recordMissedCall = [](CallRecord) -> QCoro::Task<void> { co_return; };
        hooks.callRecorded = [](QString) -> QCoro::Task<bool> { co_return false; };
        hooks.noteKeyMismatch = [](QString, QString, QString) {};
        hooks.mediaAllowed = [] { return true; };
        hooks.groupVideoBusy = [] { return false; };
        hooks.defaultBurnAfterRead = [] { return false; };
        calls = std::make_unique<KavoCallController>(clock, stack, std::move(hooks));
    }

    static QCoro::Task<Json> getWith(ApiClient client, QString path) { co_return co_await client.get(std::move(path)); }
    static QCoro::Task<Json> postWith(ApiClient client, QString path, Json body)
    {
        co_return co_await client.post(std::move(path), std::move(body));
    }
};

// One peer per screen; the previous screen's root is gone when the next one makes its own.
std::unique_ptr<CallPeerSide>& currentPeer()
{
    static std::unique_ptr<CallPeerSide> peer;
    return peer;
}

CallIntegration& callsOf(KavoPrivateChatApp& root)
{
    return *CallIntegration::of(root.state());
}

void pumpFor(int turns)
{
    for (int i = 0; i < turns; ++i) settle();
}

// The root signed in against the peer's server, with Noor's key known.
CallPeerSide& meet(KavoPrivateChatApp& root)
{
    if (currentPeer() && currentPeer()->calls) currentPeer()->calls->dispose();
    currentPeer() = std::make_unique<CallPeerSide>();
    CallPeerSide& peer = *currentPeer();
    signIn(root, false);
    root.state().saveConfig(AppConfig(peer.server.origin().toString(), AppLanguage::en));
    peer.key = QCoro::waitFor(peer.crypto.ensurePublicKey());
    peer.rootKey = QCoro::waitFor(root.features()->kernel().crypto.ensurePublicKey());
    peer.routes.addUser("primary-token", QStringLiteral("me"), peer.rootKey);
    peer.routes.addUser("tok-noor", QStringLiteral("c0"), peer.key);
    root.state().contacts().contacts[0].publicKey = peer.key;
    root.state().session().localSessionStarted = true;
    peer.bind();
    return peer;
}

// Polls both sides a few rounds, letting each poll's sends go out.
void exchange(KavoPrivateChatApp& root, CallPeerSide& peer)
{
    for (int round = 0; round < 6; ++round) {
        try {
            QCoro::waitFor(peer.calls->syncSignals());
        } catch (const std::exception&) {
        }
        pumpFor(2);
        QCoro::waitFor(callsOf(root).syncCallSignalsSafely());
        pumpFor(2);
    }
}

// Noor calls; the root's poll rings.
void ringRoot(KavoPrivateChatApp& root, CallPeerSide& peer, bool video)
{
    (void)callsOf(root).calls();
    fireAndForget(peer.calls->startOutgoing(CallPeer{QStringLiteral("me"), QStringLiteral("Mei Lin"), peer.rootKey, 0, std::nullopt}, video),
                  "the peer's call");
    // The invitation reaches the server once the peer's offer is made, which may take more than a few
    // turns: the root polls until it rings, a bounded number of times.
    const auto ringing = [&root] {
        const KavoCallController* controller = callsOf(root).existingCalls();
        return controller && controller->phase() == KavoCallPhase::incomingRinging;
    };
    for (int round = 0; round < 20 && !ringing(); ++round) {
        pumpFor(3);
        QCoro::waitFor(callsOf(root).syncCallSignalsSafely());
        pumpFor(2);
    }
}

void connectRoot(KavoPrivateChatApp& root, CallPeerSide& peer, bool video, bool floating)
{
    ringRoot(root, peer, video);
    if (floating) callsOf(root).setCallFloating(true);
    QCoro::waitFor(callsOf(root).acceptIncomingCall());
    pumpFor(4);
    exchange(root, peer);
    // Noor's video reaches the root's connection.
    if (auto* stack = dynamic_cast<test::FakeCallMediaStack*>(root.features()->calls().mediaStack()); video && stack && !stack->connections.empty())
        stack->connections.back()->deliverRemoteVideo();
    if (root.navigator()) root.navigator()->finishTransition();
    pumpFor(4);
}

void placeFromRoot(KavoPrivateChatApp& root, CallPeerSide& peer, bool failPermission)
{
    CallIntegration& calls = callsOf(root);
    KavoCallController* controller = calls.calls();
    if (!controller) return;
    if (failPermission) {
        // The scriptable stack refuses the microphone as a system without access would.
        if (auto* stack = dynamic_cast<test::FakeCallMediaStack*>(root.features()->calls().mediaStack()))
            stack->script().fail(QStringLiteral("getUserMedia"), QStringLiteral("NotAllowedError: Permission denied"));
    }
    fireAndForget(controller->startOutgoing(CallPeer{QStringLiteral("c0"), QStringLiteral("Noor Haddad"), peer.key, 0, std::nullopt}, false),
                  "the placed call");
    pumpFor(6);
    if (root.navigator()) {
        CallOverlaysLink::openCallScreen(calls, *root.navigator());
        root.navigator()->finishTransition();
    }
    pumpFor(4);
}

void withFakeStack(KavoPrivateChatApp::Setup& setup)
{
    if (setup.features) setup.features->callMediaStack = [] { return std::make_unique<test::FakeCallMediaStack>(); };
}

} // namespace

void addCallScreens(std::map<QString, Fixture>& fixtures)
{
    const QSize phone(420, 820);
    const auto add = [&fixtures, phone](const QString& name, std::function<void(KavoPrivateChatApp&)> drive) {
        Fixture fixture{phone, std::move(drive)};
        fixture.prepare = withFakeStack;
        fixtures.emplace(name, std::move(fixture));
    };
    add(QStringLiteral("call-voice-calling"), [](KavoPrivateChatApp& root) { placeFromRoot(root, meet(root), false); });
    add(QStringLiteral("call-failed-permission"), [](KavoPrivateChatApp& root) { placeFromRoot(root, meet(root), true); });
    add(QStringLiteral("call-video-connected"), [](KavoPrivateChatApp& root) { connectRoot(root, meet(root), true, false); });
    add(QStringLiteral("call-minimized-voice"), [](KavoPrivateChatApp& root) {
        openContact(root, 0);
        connectRoot(root, meet(root), false, true);
    });
    add(QStringLiteral("call-minimized-video"), [](KavoPrivateChatApp& root) {
        openContact(root, 0);
        connectRoot(root, meet(root), true, true);
    });
    add(QStringLiteral("call-incoming-overlay"), [](KavoPrivateChatApp& root) { ringRoot(root, meet(root), true); });
}

} // namespace app_screens
