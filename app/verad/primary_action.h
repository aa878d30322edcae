// The large filled button of the lock and sign-in screens: a gem icon and a label on the accent, at least
// 54 high (and the room of its focus ring around that), easing to 0.985 while pressed.
#pragma once

#include "verad/gem_icon.h"

#include <QPushButton>

namespace kavo {

class VeradAnimation;

class PrimaryAction final : public QPushButton {
public:
    static constexpr double kPressedScale = 0.985;
    static constexpr std::chrono::milliseconds kPressDuration{70};

    // Disabled (setEnabled(false)) when there is nothing to do.
    PrimaryAction(GemIconData icon, const QString& label, QWidget* parent = nullptr);

    [[nodiscard]] double pressScale() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPressed(bool pressed);

    GemIconData icon_;
    VeradAnimation* scale_;
};

} // namespace kavo
