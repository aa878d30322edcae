// The resource policy of AppState.
#include "session/app_resource_policy.h"

#include "session/app_state.h"

namespace kavo {

AppResourcePolicy::AppResourcePolicy(AppState& state, Clock& clock) : state_(state), releaseTimer_(clock) {}

void AppResourcePolicy::setImageCacheBudget(std::function<void(bool)> configure)
{
    configureImageCacheBudget_ = std::move(configure);
}

void AppResourcePolicy::addEnergyListener(std::function<void(bool)> listener)
{
    energyListeners_.push_back(std::move(listener));
}

void AppResourcePolicy::updateResourceLifecycle(AppLifecycleState lifecycle)
{
    if (lifecycle == AppLifecycleState::resumed) {
        releaseTimer_.stop();
        return;
    }
    // A second background state while the grace period runs does not restart it.
    if (!isBackgroundLifecycle(lifecycle) || releaseTimer_.isActive()) return;
    releaseTimer_.start(kBackgroundGrace, [this] {
        if (!state_.lock().foreground) releaseMemoryPressureResources();
    });
}

void AppResourcePolicy::releaseMemoryPressureResources()
{
    if (state_.disposed()) return;
    state_.clearableCaches().clearAll();
    state_.resources().mediaPrefetchQueue.clear();
}

void AppResourcePolicy::applyEnergyPolicy(const DeviceResourceSnapshot& snapshot)
{
    if (state_.disposed()) return;
    const bool conserve = shouldConserveEnergy(snapshot);
    if (conserve == state_.resources().conserveEnergy) return;
    state_.resources().conserveEnergy = conserve;
    if (configureImageCacheBudget_) configureImageCacheBudget_(conserve);
    if (conserve) state_.resources().mediaPrefetchQueue.clear();
    for (const auto& listener : energyListeners_) listener(conserve);
    state_.notifyFeatureChange(StateSlice::resources);
}

void AppResourcePolicy::stop()
{
    releaseTimer_.stop();
}

} // namespace kavo
