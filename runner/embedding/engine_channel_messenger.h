// The runner's channel messenger on the engine's own messenger, coded by the engine's standard codec.
#pragma once

#include "runner/common/channel_messenger.h"

namespace kavo::engine {
class BinaryMessenger;
}

namespace kavo::runner {

class EngineChannelMessenger final : public ChannelMessenger {
public:
    // `messenger` is the host's end and must outlive this object and every handler set through it.
    explicit EngineChannelMessenger(engine::BinaryMessenger& messenger) : messenger_(messenger) {}

    void setMethodCallHandler(const std::string& channel, CallHandler handler) override;
    void sendMethodCall(const std::string& channel, const ChannelCall& call) override;

private:
    engine::BinaryMessenger& messenger_;
};

} // namespace kavo::runner
