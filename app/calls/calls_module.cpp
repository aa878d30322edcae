// The calls module.
#include "calls/calls_module.h"

#include "base/json.h"
#include "calls/call_network.h"
#include "net/api_client.h"
#include "platform/call_media_stack.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/session_client.h"

#include <QUrl>

namespace kavo {

namespace {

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
    AppState* state = &kernel.state;
    SessionClient* session = &kernel.session;
    CallNetworkHooks hooks;
    hooks.get = [state, session](QString path, std::chrono::milliseconds timeout) {
        return sessionGet(state, session, std::move(path), timeout);
    };
    hooks.disposed = [state] { return state->disposed(); };
    hooks.callActive = [] { return false; };
    network_ = std::make_unique<CallNetwork>(kernel.clock, std::move(neighbours.network), std::move(hooks));
}

CallsModule::~CallsModule() = default;

CallMediaStack* CallsModule::mediaStack()
{
    if (!stack_ && makeStack_) stack_ = makeStack_();
    return stack_.get();
}

void CallsModule::sessionForgotten()
{
    network_->invalidateNetworkCache();
}

std::unique_ptr<CallsModule> installCallsModule(const AppKernel& kernel, CallsNeighbours neighbours)
{
    return std::make_unique<CallsModule>(kernel, std::move(neighbours));
}

} // namespace kavo
