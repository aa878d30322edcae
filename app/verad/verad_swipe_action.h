// Swipe to act: a row pulled toward its end edge follows the pointer, resists past the trigger, arms with
// a tick and fires its action when released armed. The state lives per row (VeradSwipeState), so a list
// delegate can keep one per row; VeradSwipeAction is the wrapper for a row that is a widget.
#pragma once

#include "base/clock.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_motion.h"

#include <QObject>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QWheelEvent;

namespace kavo {

class VeradAnimation;

class VeradSwipeState final : public QObject {
public:
    // The message row's values: armed at 64, never further than 88.
    explicit VeradSwipeState(QObject* owner, double trigger = 64, double reach = 88);

    // The shown offset for a drag distance: the distance up to the trigger, then a third of the rest
    // (0.35), at most the reach.
    [[nodiscard]] static double follow(double distance, double trigger, double reach);

    void setActive(bool active); // inactive: the row snaps home and drags are ignored
    [[nodiscard]] bool isActive() const { return active_; }
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    void setOnArm(std::function<void()> onArm) { onArm_ = std::move(onArm); }
    void setOnAction(std::function<void()> onAction) { onAction_ = std::move(onAction); }

    void start();
    // d: sideways movement since the last update, positive toward the end edge (already mirrored).
    void update(double d);
    // Springs back with the spec (the pop kind's); fires the action after the spring-back started when
    // it was armed.
    void end(const VeradMotionSpec& springBack);
    // Ends a running spring-back at rest (the row was hidden).
    void finish();

    [[nodiscard]] double offset() const;
    [[nodiscard]] bool armed() const { return armed_; }
    [[nodiscard]] bool isSpringingBack() const;
    // The indicator behind the row: fades in and grows from 0.6 as the offset nears the trigger.
    [[nodiscard]] double indicatorOpacity() const;
    [[nodiscard]] double indicatorScale() const;

private:
    void changed();

    VeradAnimation* offset_;
    double trigger_;
    double reach_;
    double drag_ = 0;
    bool armed_ = false;
    bool active_ = true;
    std::function<void()> onChange_;
    std::function<void()> onArm_;
    std::function<void()> onAction_;
};

class VeradSwipeAction final : public QWidget {
public:
    // A touchpad that reports no scroll phases ends its sideways swipe when its events pause this long.
    static constexpr std::chrono::milliseconds phaselessPause{120};

    // The row keeps its own clicks; a sideways drag on it (or its children) becomes the swipe.
    VeradSwipeAction(QWidget* row, VeradGlyph indicator, QWidget* parent = nullptr);
    ~VeradSwipeAction() override;

    // The clock that times the pause ending a swipe without scroll phases (the system's by default).
    void setClock(Clock& clock);

    [[nodiscard]] VeradSwipeState& state() { return *state_; }
    [[nodiscard]] QWidget* row() const { return row_; }
    void setIndicatorColor(QRgb color);
    // Draws the indicator as a glyph in a surface-coloured circle with the light elevation shadow, its
    // near edge the gap away from the moved row, instead of the bare glyph in the trigger's room.
    void setIndicatorSurface(double diameter, double glyphSize, double gap);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void watch(QObject* object);
    void place();
    bool phaselessWheel(const QWheelEvent& wheel);

    QWidget* row_;
    VeradGlyph indicator_;
    std::optional<QRgb> indicatorColor_;
    struct IndicatorSurface {
        double diameter;
        double glyphSize;
        double gap;
    };
    std::optional<IndicatorSurface> surface_;
    bool wheeling_ = false;
    std::unique_ptr<ClockTimer> pause_;
    VeradSwipeState* state_;
    QPointF pressPoint_;
    double lastX_ = 0;
    bool pressed_ = false;
    bool swiping_ = false;
};

} // namespace kavo
