// The engine's own plug-in registrar: a table of services by name.
#include "engine/plugin_registry.h"

#include "base/errors.h"

#include <QStringList>

namespace kavo::engine {

// Keeps services in an ordered map and shares ownership of them with callers; registration makes
// its checks before it inserts, so a refused call leaves the table as it was, and no method here
// replaces or removes an entry.
void PluginRegistry::registerService(const QString& name, std::shared_ptr<PluginService> service)
{
    if (name.isEmpty()) throw ArgumentError("Plug-in registrar: a service needs a name");
    if (!service) throw ArgumentError("Plug-in registrar: no service given for " + name.toStdString());
    if (services_.count(name))
        throw ArgumentError("Plug-in registrar: a service named " + name.toStdString() + " is already registered");
    services_.emplace(name, std::move(service));
}

std::shared_ptr<PluginService> PluginRegistry::service(const QString& name) const
{
    const auto found = services_.find(name);
    return found == services_.end() ? nullptr : found->second;
}

QStringList PluginRegistry::serviceNames() const
{
    QStringList names;
    // The map iterates in key order, so names come out sorted, not in order of registration.
    for (const auto& [name, service] : services_) names.append(name);
    return names;
}

} // namespace kavo::engine
