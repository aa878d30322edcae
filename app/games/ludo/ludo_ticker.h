// The frame ticker of the ludo scene and dice: an endless animation under the process's animation driver
// (the screen's, or a test's virtual clock), reporting its elapsed milliseconds each frame.
#pragma once

#include <QAbstractAnimation>

#include <functional>

namespace kavo::ludo {

class LudoTicker final : public QAbstractAnimation {
public:
    LudoTicker(std::function<void(double elapsed)> onFrame, QObject* parent);
    int duration() const override { return -1; }
    // Starts from elapsed 0 when stopped; a running ticker goes on.
    void ensureRunning();

protected:
    void updateCurrentTime(int currentTime) override { onFrame_(currentTime); }

private:
    std::function<void(double)> onFrame_;
};

} // namespace kavo::ludo
