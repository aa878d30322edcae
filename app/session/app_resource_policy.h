// The resource policy: frees the registered caches on memory pressure and after 30 s in the background,
// and switches energy saving from the device's power state (image budget, media prefetch).
#pragma once

#include "base/clock.h"
#include "session/app_lifecycle.h"
#include "session/device_resource_snapshot.h"

#include <chrono>
#include <functional>
#include <vector>

namespace kavo {

class AppState;

class AppResourcePolicy final {
public:
    static constexpr std::chrono::seconds kBackgroundGrace{30};

    AppResourcePolicy(AppState& state, Clock& clock);

    // Sets the toolkit's decoded-image budget for a mode (normal at false); the root fills it in.
    void setImageCacheBudget(std::function<void(bool conserveEnergy)> configure);
    // Told of every change of the energy-saving flag, after the flag changed (group video, prefetch).
    void addEnergyListener(std::function<void(bool conserveEnergy)> listener);

    // Back in front cancels the pending release; the first move to the background arms it.
    void updateResourceLifecycle(AppLifecycleState lifecycle);
    // Empties every registered cache and the media prefetch queue; nothing once the state is disposed.
    void releaseMemoryPressureResources();
    // Switches energy saving when the snapshot's verdict differs from the current flag, then notifies.
    void applyEnergyPolicy(const DeviceResourceSnapshot& snapshot);
    // Cancels the pending release.
    void stop();

    [[nodiscard]] bool releasePending() const { return releaseTimer_.isActive(); }

private:
    AppState& state_;
    ClockTimer releaseTimer_;
    std::function<void(bool)> configureImageCacheBudget_;
    std::vector<std::function<void(bool)>> energyListeners_;
};

} // namespace kavo
