// The ring of an incoming call: "start" or "startVideo" on the call-alert channel, and where no native
// side rings, the platform's alert sound at once and every 2 s for as long as the call rings.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "calls/call_channel.h"

#include <chrono>
#include <functional>

namespace kavo {

class IncomingCallAlert final {
public:
    static constexpr std::chrono::seconds fallbackRepeat{2};

    // alertSound plays the platform's alert sound (a desktop has no vibration).
    IncomingCallAlert(Clock& clock, CallChannelSend send, std::function<void()> alertSound);
    ~IncomingCallAlert();
    IncomingCallAlert(const IncomingCallAlert&) = delete;
    IncomingCallAlert& operator=(const IncomingCallAlert&) = delete;

    // start with the video flag when ringing, else stop; nobody waits for it.
    void sync(bool ringing, bool video);
    // Rings once: a second start while ringing does nothing.
    QCoro::Task<void> start(bool video);
    // Stops the ring and the fallback; nothing when neither runs.
    QCoro::Task<void> stop();

    [[nodiscard]] bool ringing() const { return ringing_; }
    [[nodiscard]] bool fallbackRunning() const { return repeat_.isActive(); }

private:
    void startFallback();
    void repeatFallback();

    CallChannelSend send_;
    std::function<void()> alertSound_;
    bool ringing_ = false;
    ClockTimer repeat_;
    LifeGuard life_;
};

} // namespace kavo
