// The media stack as the host program offers it. The stack's packaged build cannot go into a shared
// library, so the host links it and hands the application program a maker through its plug-in registrar.
#pragma once

#include "engine/plugin_registrar.h"
#include "platform/call_media_stack.h"

#include <QString>

#include <functional>
#include <memory>

namespace kavo {

inline constexpr char kCallMediaStackService[] = "kavo.calls/media_stack";

using CallMediaStackFactory = std::function<std::unique_ptr<CallMediaStack>()>;

class CallMediaStackService : public engine::PluginService {
public:
    // A fresh stack; it works as long as the host runs.
    [[nodiscard]] virtual std::unique_ptr<CallMediaStack> createStack() = 0;
};

// The maker of the stack the host offers; none when it offers no stack.
[[nodiscard]] inline CallMediaStackFactory offeredCallMediaStack(const engine::PluginRegistrar& registrar)
{
    auto service = registrar.serviceAs<CallMediaStackService>(QString::fromLatin1(kCallMediaStackService));
    if (!service) return {};
    return [service] { return service->createStack(); };
}

} // namespace kavo
