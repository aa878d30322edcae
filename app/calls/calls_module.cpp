// The calls module.
#include "calls/calls_module.h"

#include "base/async.h"
#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_network.h"
#include "crypto/crypto_service.h"
#include "net/api_client.h"
#include "platform/call_media_stack.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/session_client.h"

#include <QUrl>

namespace kavo {

namespace {

// The token is read when the request is made, so a hook kept for long still uses the session of
// that moment. The client is a local of the coroutine and lives until the request is done.
QCoro::Task<Json> sessionGet(AppState* state, SessionClient* session, QString path, std::chrono::milliseconds timeout)
{
    const ApiClient client = session->sessionApi(state->session().token);
    auto request = client.jsonRequest("GET", client.uri(path), std::nullopt, timeout);
    co_return co_await std::move(request);
}

} // namespace

CallsModule::CallsModule(const AppKernel& kernel, CallsNeighbours neighbours)
    : makeStack_(std::move(neighbours.mediaStack))
{
    // The hooks below capture pointers to the kernel's services, which must therefore outlive the
    // objects made here.
    AppState* state = &kernel.state;
    SessionClient* session = &kernel.session;
    CallNetworkHooks hooks;
    hooks.get = [state, session](QString path, std::chrono::milliseconds timeout) {
        return sessionGet(state, session, std::move(path), timeout);
    };
    hooks.disposed = [state] { return state->disposed(); };
    hooks.callActive = [] { return false; };
    // neighbours.network is passed without a move, because the services of the call integration
    // take it further down.
    network_ = std::make_unique<CallNetwork>(kernel.clock, neighbours.network, std::move(hooks));

    GroupVideoServices video = std::move(neighbours.groupVideo);
    video.sessionApi = [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); };
    crypto::CryptoService* videoCrypto = &kernel.crypto;
    video.encryptFor = [videoCrypto](QString plaintext, QString key) {
        return videoCrypto->encryptFor(std::move(plaintext), std::move(key));
    };
    video.decryptFrom = [videoCrypto](QString ciphertext, QString key) {
        return videoCrypto->decryptFrom(std::move(ciphertext), std::move(key));
    };
    // The group video is made before the call integration, so these hooks must cope with its
    // absence: until it exists, no call is active or pending.
    video.oneToOneCallActive = [this] { return integration_ && integration_->callActive(); };
    video.systemCallPending = [this] { return integration_ && integration_->systemCalls().pendingCallId().has_value(); };
    video.notifyCallPolicyChanged = [this] {
        // existingCalls may give null, and then there is nobody to tell.
        if (KavoCallController* calls = integration_ ? integration_->existingCalls() : nullptr) calls->notifyCallPolicyChanged();
    };
    // A channel handed in by the neighbours is kept; this one only fills the gap.
    if (!video.screenAwake)
        video.screenAwake = callMethodChannel(kernel.messenger, QString::fromLatin1(callScreenAwakeChannelName));
    groupVideo_ = new GroupVideoIntegration(kernel.state, kernel.clock, std::move(video));

    CallIntegrationServices services = std::move(neighbours.integration);
    services.groupVideoBusy = [this] { return groupVideo_ && groupVideo_->groupVideoBusy(); };
    services.syncGroupVideoBoundary = [this] {
        if (groupVideo_) groupVideo_->syncGroupVideoBoundary();
    };
    // The stack is not made here but on the first request that comes through this hook.
    services.mediaStack = [this] { return mediaStack(); };
    services.sessionApi = [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); };
    crypto::CryptoService* crypto = &kernel.crypto;
    services.encryptFor = [crypto](QString plaintext, QString key) { return crypto->encryptFor(std::move(plaintext), std::move(key)); };
    services.decryptFrom = [crypto](QString ciphertext, QString key) {
        return crypto->decryptFrom(std::move(ciphertext), std::move(key));
    };
    services.records.state = state;
    services.records.store = &kernel.store;
    services.network = std::move(neighbours.network);
    services.screenAwake = callMethodChannel(kernel.messenger, QString::fromLatin1(callScreenAwakeChannelName));
    integration_ = new CallIntegration(kernel.state, kernel.clock, std::move(services));
}

CallsModule::~CallsModule()
{
    // The engine goes before the stack it runs on.
    delete groupVideo_.data();
    delete integration_.data();
}

CallMediaStack* CallsModule::mediaStack()
{
    // Made once and then kept. Without a factory the result is null; if the factory itself gives
    // null, the next call tries again.
    if (!stack_ && makeStack_) stack_ = makeStack_();
    return stack_.get();
}

void CallsModule::sessionStarted()
{
    // The inbox loop's start-up work polls the call signals; the signal timer follows the session.
    integration_->updateCallSignalTimer();
}

void CallsModule::foregroundChanged(bool foreground)
{
    // Only the return to the foreground needs work here; going to the background changes nothing
    // in this module.
    if (foreground) integration_->syncSystemCalls();
}

void CallsModule::sessionForgotten()
{
    // Both integrations stay in place for a next session; the cached network data, the floating
    // call and the group video state are reset.
    network_->invalidateNetworkCache();
    integration_->setCallFloating(false);
    if (groupVideo_) groupVideo_->resetGroupVideo();
}

QCoro::Task<void> CallsModule::shutdown()
{
    // Disposing ends the work but frees nothing: the destructor deletes both objects later, the
    // group video first there too. Nothing is awaited, so the task is complete as soon as both
    // calls return.
    if (groupVideo_) groupVideo_->dispose();
    integration_->dispose();
    co_return;
}

std::unique_ptr<CallsModule> installCallsModule(const AppKernel& kernel, CallsNeighbours neighbours)
{
    return std::make_unique<CallsModule>(kernel, std::move(neighbours));
}

} // namespace kavo
