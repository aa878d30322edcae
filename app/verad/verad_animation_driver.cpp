// The clock-driven animation driver.
#include "verad/verad_animation_driver.h"

#include <QCoreApplication>

namespace kavo {
namespace {

VeradClockAnimationDriver* installed = nullptr;

} // namespace

VeradClockAnimationDriver::VeradClockAnimationDriver(Clock& clock, std::chrono::microseconds frameInterval)
    : clock_(clock), frameInterval_(frameInterval), timer_(clock), startMicros_(clock.monotonicMicros())
{
    install();
    installed = this;
}

VeradClockAnimationDriver::~VeradClockAnimationDriver()
{
    if (installed == this)
        installed = nullptr;
    uninstall();
}

VeradClockAnimationDriver* VeradClockAnimationDriver::current() { return installed; }

void VeradClockAnimationDriver::wake()
{
    // A waiting start is admitted at once, so an animation begins at the clock time it was started.
    if (!timer_.isActive())
        timer_.start(isRunning() ? frameInterval_ : std::chrono::microseconds(0), [this] { frame(); });
}

qint64 VeradClockAnimationDriver::elapsed() const { return (clock_.monotonicMicros() - startMicros_) / 1000; }

void VeradClockAnimationDriver::start()
{
    startMicros_ = clock_.monotonicMicros();
    QAnimationDriver::start();
    if (!timer_.isActive())
        timer_.start(frameInterval_, [this] { frame(); });
}

void VeradClockAnimationDriver::stop()
{
    QAnimationDriver::stop();
    timer_.stop();
}

void VeradClockAnimationDriver::frame()
{
    // Admit animations started since the last frame (Qt queues their start as a meta call).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (!isRunning())
        return;
    advance();
    if (isRunning() && !timer_.isActive())
        timer_.start(frameInterval_, [this] { frame(); });
}

} // namespace kavo
