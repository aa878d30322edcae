// The circular call button.
#include "calls/screens/call_control.h"

#include "verad/kavo_feedback.h"

namespace kavo {

namespace {

// Every change of a button's state ends in restyle, which works out the whole look afresh from the
// stored flags and the size. Danger wins over the highlight, and the compact flag alters only the
// highlighted fill. Glyph and label go straight to the base button.
constexpr QRgb callGreenDark = 0xFF0B3D2E;
constexpr QRgb callGreenLight = 0xFFB7F0D2;
constexpr QRgb callRed = 0xFFE5484D;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb whiteTranslucent = 0x29FFFFFF; // white at 16 %

} // namespace

CallControl::CallControl(const PlatformDevices& devices, VeradGlyph glyph, const QString& label, std::function<void()> onPressed, bool active,
                         bool danger, double size, QWidget* parent)
    : VeradRoundButton(glyph, label, VeradRoundLook{}, parent), devices_(devices), onPressed_(std::move(onPressed)), active_(active),
      danger_(danger), size_(size)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        KavoFeedback::tap(devices_);
        if (onPressed_) onPressed_();
    });
    restyle();
}

// danger_ and compact_ keep their values here; danger_ is set by the constructor alone.
void CallControl::setState(VeradGlyph glyph, const QString& label, bool active, double size)
{
    setGlyph(glyph);
    setAccessibleName(label);
    setToolTip(label);
    active_ = active;
    size_ = size;
    restyle();
}

void CallControl::setCompact(bool compact)
{
    compact_ = compact;
    restyle();
}

void CallControl::restyle()
{
    VeradRoundLook look;
    look.diameter = size_;
    // The glyph scales with the button: a diameter of 52 gives 23.92.
    look.glyphSize = size_ * 0.46;
    if (danger_) {
        look.fill = callRed;
        look.glyphColor = white;
    } else if (active_) {
        look.fill = compact_ ? white : callGreenLight;
        look.glyphColor = callGreenDark;
    } else {
        look.fill = whiteTranslucent;
        look.glyphColor = white;
    }
    setLook(look);
    setSelectable(true);
    // Selection follows active_ even on a danger button, whose colours ignore it.
    setSelected(active_);
}

} // namespace kavo
