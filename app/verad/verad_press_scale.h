// Press feedback: a control shrinks slightly while a pointer is down on it. It listens to the raw
// pointer events of its widget without taking them, so the widget's own clicks still work; the widget
// applies the scale in its own painting.
#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class QPainter;
class QSizeF;
class QWidget;

namespace kavo {

class VeradAnimation;

class VeradPressScale final : public QObject {
public:
    static constexpr double kCancelDistance = 18; // a pointer that slides further away releases it

    // Most controls shrink to 0.92. Owned by the widget.
    explicit VeradPressScale(QWidget* widget, double scale = 0.92);

    // Without a call it follows the widget's enabled state; a call overrides that either way.
    void setEnabled(bool enabled);
    [[nodiscard]] bool isPressed() const { return downAt_.has_value(); }
    // The current factor, animated with the press kind's duration and curve.
    [[nodiscard]] double scale() const;

    // Scales the painter around the centre of a box of the size.
    void apply(QPainter& painter, QSizeF size) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPressed(std::optional<QPointF> downAt);

    QWidget* widget_;
    VeradAnimation* current_;
    double pressedScale_;
    std::optional<bool> enabled_; // none: follow the widget
    std::optional<QPointF> downAt_; // the pointer-down position while pressed
};

} // namespace kavo
