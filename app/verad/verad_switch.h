// The on/off switch of the settings rows: tapped, dragged or toggled from the keyboard, it asks its owner
// for the new value and moves only when the owner sets it, springing back when the owner refuses.
#pragma once

#include "verad/verad_tokens.h"

#include <QRectF>
#include <QWidget>

namespace kavo {

class VeradAnimation;

// The switch drawn at a thumb position (0 off, 1 on) and stretch, in its 60 × 48 touch area.
struct VeradSwitchLook {
    QRectF track;
    QRectF thumb;
    QRgb trackColor = 0;
};
[[nodiscard]] VeradSwitchLook veradSwitchLook(double position, double stretch, bool rightToLeft,
                                              const VeradTokens& tokens);

class VeradSwitch final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTravel = 20;       // the thumb's travel
    static constexpr double kPressStretch = 6;  // how much a press widens the thumb
    static constexpr double kDisabledOpacity = 0.45;

    // A disabled switch (setEnabled(false)) is the one without a handler: it shows at 45 % and ignores
    // input.
    explicit VeradSwitch(bool value = false, QWidget* parent = nullptr);

    // The owner's answer; a change while no drag runs settles the thumb to it.
    void setValue(bool value);
    [[nodiscard]] bool value() const { return value_; }
    [[nodiscard]] double position() const;
    [[nodiscard]] double stretch() const;
    [[nodiscard]] bool isDragging() const { return dragging_; }

    // Asks for the value as a tap or the keyboard would.
    void toggle();

    [[nodiscard]] QSize sizeHint() const override { return {60, 48}; }

signals:
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paint(QPainter& painter) const;
    void setPressed(bool pressed);
    void dragEnd();
    void settle();

    VeradAnimation* position_;
    VeradAnimation* stretch_;
    bool value_;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
    double dragStartPosition_ = 0;
};

} // namespace kavo
