// The circular call button of the call screens: a glyph in a filled circle, the label as its tooltip and
// accessible name, red for ending a call, light green while highlighted, translucent white otherwise. A
// press plays the selection haptic, then runs the action.
#pragma once

#include "platform/platform_devices.h"
#include "verad/verad_buttons.h"

#include <functional>

namespace kavo {

class CallControl final : public VeradRoundButton {
    Q_OBJECT
public:
    CallControl(const PlatformDevices& devices, VeradGlyph glyph, const QString& label, std::function<void()> onPressed, bool active = false,
                bool danger = false, double size = 52, QWidget* parent = nullptr);

    // The rebuild with the call's state of the moment.
    void setState(VeradGlyph glyph, const QString& label, bool active, double size);
    [[nodiscard]] bool active() const { return active_; }
    [[nodiscard]] bool danger() const { return danger_; }
    // The minimised window's row: white while highlighted, with a dark green glyph.
    void setCompact(bool compact);

private:
    void restyle();

    PlatformDevices devices_;
    std::function<void()> onPressed_;
    bool active_;
    bool danger_;
    double size_;
    bool compact_ = false;
};

} // namespace kavo
