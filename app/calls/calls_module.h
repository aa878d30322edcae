// The calls module: the call network configuration over the session's server client and the WebRTC media
// stack, made on first use. The call engine that decides when each step runs is built over these.
#pragma once

#include "calls/call_ice_servers.h"
#include "session/app_module.h"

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
};

class CallsModule final : public AppModule {
public:
    CallsModule(const AppKernel& kernel, CallsNeighbours neighbours);
    ~CallsModule() override;

    [[nodiscard]] CallNetwork& network() const { return *network_; }
    // Made at the first call; none without a factory.
    [[nodiscard]] CallMediaStack* mediaStack();

    // Nothing cached of the call network outlives the session.
    void sessionForgotten() override;

private:
    std::function<std::unique_ptr<CallMediaStack>()> makeStack_;
    std::unique_ptr<CallMediaStack> stack_;
    std::unique_ptr<CallNetwork> network_;
};

[[nodiscard]] std::unique_ptr<CallsModule> installCallsModule(const AppKernel& kernel, CallsNeighbours neighbours);

} // namespace kavo
