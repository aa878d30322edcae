// The device resource monitor as the root needs it: the latest power snapshot, read at start and on every
// return to the front, and a change signal. The platform read is a port; the Windows runner serves none,
// so production keeps the initial, unconstrained snapshot.
#pragma once

#include "session/device_resource_snapshot.h"

#include <QObject>

#include <functional>
#include <optional>

namespace kavo {

class DeviceResourceMonitor final : public QObject {
    Q_OBJECT
public:
    // Reads the device's state; none when the platform does not answer.
    using Reader = std::function<std::optional<DeviceResourceSnapshot>()>;

    explicit DeviceResourceMonitor(Reader reader = {}, QObject* parent = nullptr);

    void start() { refresh(); }
    // Reads again; emits changed() when the snapshot differs.
    void refresh();
    [[nodiscard]] const DeviceResourceSnapshot& latest() const { return latest_; }

signals:
    void changed();

private:
    Reader reader_;
    DeviceResourceSnapshot latest_;
};

} // namespace kavo
