// The round icon buttons of the voice screens: a circle in a fill colour with one icon (close, replay,
// microphone, stop, send, play, pause, refresh), its tooltip also its accessible name.
#pragma once

#include "verad/verad_painted_button.h"

#include <QRgb>

namespace kavo {

enum class VoiceIcon { close, replay, mic, stop, send, play, pause };

struct VoiceIconLook {
    double diameter = 48;
    double iconSize = 24;
    QRgb fill = 0;
    QRgb iconColor = 0;
    // The fill stays when disabled; only the icon fades.
    bool fadeFillWhenDisabled = true;
};

class VoiceIconButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    VoiceIconButton(VoiceIcon icon, const QString& label, VoiceIconLook look, QWidget* parent = nullptr);

    void setIcon(VoiceIcon icon, const QString& label);
    void setLook(VoiceIconLook look);
    [[nodiscard]] VoiceIcon icon() const { return icon_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    VoiceIcon icon_;
    VoiceIconLook look_;
};

} // namespace kavo
