// The engine's own plug-in registrar: a table of services by name.
#pragma once

#include "engine/plugin_registrar.h"

#include <QString>

#include <map>

namespace kavo::engine {

class PluginRegistry final : public PluginRegistrar {
public:
    void registerService(const QString& name, std::shared_ptr<PluginService> service) override;
    [[nodiscard]] std::shared_ptr<PluginService> service(const QString& name) const override;
    [[nodiscard]] QStringList serviceNames() const override;

private:
    std::map<QString, std::shared_ptr<PluginService>> services_;
};

} // namespace kavo::engine
