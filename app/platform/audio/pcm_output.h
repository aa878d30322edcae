// Where the player's samples go: the loudspeaker in the program, a recording sink in tests. An output pulls
// interleaved samples from a device it is given, in the layout it reports when opened.
#pragma once

#include "platform/audio/pcm_layout.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class QIODevice;

namespace kavo {

class PcmOutput {
public:
    virtual ~PcmOutput() = default;
    // Prepares the output near the preferred layout; the layout it will play. Throws when there is no device.
    virtual PcmLayout open(PcmLayout preferred) = 0;
    // Pulls from source on the interface thread until stopped; ended is called (later, never from inside this
    // call) each time the source has nothing more to give.
    virtual void start(QIODevice* source, std::function<void()> ended) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Lets go of the source; start begins again.
    virtual void stop() = 0;
    // Bytes pulled from the source that have not been heard yet.
    [[nodiscard]] virtual qint64 pendingBytes() const = 0;
};

using PcmOutputFactory = std::function<std::unique_ptr<PcmOutput>()>;

} // namespace kavo
