// The plug-in registrar: named services (C++ interfaces) that the host offers to the application program.
#pragma once

#include <QtCore/qcontainerfwd.h>

#include <memory>

class QString;

namespace kavo::engine {

// Base of every service interface handed out by name (secure store, file dialog, players, ...).
class PluginService {
public:
    virtual ~PluginService() = default;
};

class PluginRegistrar {
public:
    // Offers `service` under `name`. Throws ArgumentError for an empty name, a null service or a
    // name that is already taken.
    virtual void registerService(const QString& name, std::shared_ptr<PluginService> service) = 0;
    // The service of that name, or null when none is registered.
    [[nodiscard]] virtual std::shared_ptr<PluginService> service(const QString& name) const = 0;
    [[nodiscard]] virtual QStringList serviceNames() const = 0;

    // The service of that name as interface T, or null when there is none or it is not a T.
    template <typename T> [[nodiscard]] std::shared_ptr<T> serviceAs(const QString& name) const
    {
        return std::dynamic_pointer_cast<T>(service(name));
    }

protected:
    ~PluginRegistrar() = default;
};

} // namespace kavo::engine
