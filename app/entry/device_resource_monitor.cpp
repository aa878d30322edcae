// The device resource monitor.
#include "entry/device_resource_monitor.h"

namespace kavo {

// Stores a snapshot before emitting changed(), so slots already see the new value in latest().
DeviceResourceMonitor::DeviceResourceMonitor(Reader reader, QObject* parent) : QObject(parent), reader_(std::move(reader))
{
}

void DeviceResourceMonitor::refresh()
{
    if (!reader_) return;
    const std::optional<DeviceResourceSnapshot> read = reader_();
    // An empty or equal read leaves latest_ untouched and emits nothing.
    if (!read || *read == latest_) return;
    latest_ = *read;
    emit changed();
}

} // namespace kavo
