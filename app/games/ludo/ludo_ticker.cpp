// The ludo frame ticker.
#include "games/ludo/ludo_ticker.h"

#include "verad/verad_animation_driver.h"

namespace kavo::ludo {

LudoTicker::LudoTicker(std::function<void(double)> onFrame, QObject* parent)
    : QAbstractAnimation(parent), onFrame_(std::move(onFrame))
{
}

void LudoTicker::ensureRunning()
{
    if (state() == QAbstractAnimation::Running) return;
    start();
    // The clock-driven driver admits a started animation at once, so it begins at the time it was started.
    if (auto* driver = kavo::VeradClockAnimationDriver::current()) driver->wake();
}

} // namespace kavo::ludo
