// The calls module: the call network configuration over the session's server client and the WebRTC media
// stack, made on first use, and the app's side of one-to-one calls (the engine with its hooks, the signal
// timer, placing and accepting) over them, and the app's side of group video beside it.
#pragma once

#include "calls/call_ice_servers.h"
#include "calls/call_integration.h"
#include "calls/group_call_integration.h"
#include "session/app_module.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace kavo {

class CallMediaStack;
class CallNetwork;
struct AppKernel;

struct CallsNeighbours {
    // Makes the media stack; none: calls have no media.
    std::function<std::unique_ptr<CallMediaStack>()> mediaStack;
    CallNetworkSettings network;
    // What the integration reaches of the neighbours: the key check, the contacts, the key pins, group
    // video, the voice transcripts and the sync timers. The module adds the session's client, the crypto
    // service, the records and the media stack.
    CallIntegrationServices integration;
    // What group video reaches of the neighbours: the groups, the room client, the media hand-off, the
    // notifications channel and the recorder. The module adds the session's client, the crypto service
    // and the one-to-one engine.
    GroupVideoServices groupVideo;
};

class CallsModule final : public AppModule {
public:
    CallsModule(const AppKernel& kernel, CallsNeighbours neighbours);
    ~CallsModule() override;

    [[nodiscard]] CallNetwork& network() const { return *network_; }
    // Made at the first call; none without a factory.
    [[nodiscard]] CallMediaStack* mediaStack();
    [[nodiscard]] CallIntegration& integration() const { return *integration_; }
    [[nodiscard]] GroupVideoIntegration& groupVideo() const { return *groupVideo_; }

    void sessionStarted() override;
    void foregroundChanged(bool foreground) override;
    // Nothing cached of the call network outlives the session.
    void sessionForgotten() override;
    QCoro::Task<void> shutdown() override;

private:
    std::function<std::unique_ptr<CallMediaStack>()> makeStack_;
    std::unique_ptr<CallMediaStack> stack_;
    std::unique_ptr<CallNetwork> network_;
    // A child of the state; goes with this module or with the state, whichever goes first.
    QPointer<CallIntegration> integration_;
    QPointer<GroupVideoIntegration> groupVideo_;
};

[[nodiscard]] std::unique_ptr<CallsModule> installCallsModule(const AppKernel& kernel, CallsNeighbours neighbours);

} // namespace kavo
