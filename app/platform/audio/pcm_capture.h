// Where the recorder's samples come from: the microphone in the program, a synthetic source in tests. A
// capture delivers mono float samples at the rate it reports when opened.
#pragma once

#include <functional>
#include <memory>
#include <span>

namespace kavo {

class PcmCapture {
public:
    using Sink = std::function<void(std::span<const float>)>;

    virtual ~PcmCapture() = default;
    // Prepares the capture near the preferred rate; the rate it will deliver. Throws when there is no device.
    virtual int open(int preferredRate) = 0;
    // Delivers samples to the sink on the interface thread until stopped; nothing while the system
    // interrupts audio.
    virtual void start(Sink sink) = 0;
    virtual void stop() = 0;
};

using PcmCaptureFactory = std::function<std::unique_ptr<PcmCapture>()>;

} // namespace kavo
