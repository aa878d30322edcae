// The device's power state as the resource monitor reports it to the energy policy.
#pragma once

#include <optional>

namespace kavo {

struct DeviceResourceSnapshot {
    bool lowPower = false;
    int thermalLevel = 0;
    std::optional<bool> charging;
    std::optional<int> batteryPercent;

    friend bool operator==(const DeviceResourceSnapshot&, const DeviceResourceSnapshot&) = default;
};

// Energy saving: the system asks for it, the device is warm, or the battery is low and not charging.
[[nodiscard]] constexpr bool shouldConserveEnergy(const DeviceResourceSnapshot& snapshot)
{
    const bool lowBattery = snapshot.charging == false && snapshot.batteryPercent && *snapshot.batteryPercent < 21;
    return snapshot.lowPower || snapshot.thermalLevel > 0 || lowBattery;
}

} // namespace kavo
