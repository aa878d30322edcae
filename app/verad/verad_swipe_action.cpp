// The swipe state's arithmetic and the row wrapper's drag recognition and painting.
#include "verad/verad_swipe_action.h"

#include "verad/verad_animation.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kavo {
namespace {

constexpr double kSwipeSlop = 8; // sideways movement that makes a press a swipe
constexpr double kIndicatorSize = 24;

} // namespace

VeradSwipeState::VeradSwipeState(QObject* owner, double trigger, double reach)
    : QObject(owner), offset_(new VeradAnimation(this, [this] { changed(); })), trigger_(trigger), reach_(reach)
{
}

// Worked with a trigger of 64 and a reach of 88: a drag of 50 shows 50, a drag of 100 shows 64 +
// 36 × 0.35 = 76.6, and from about 133 on the result stays at 88. The two branches meet at the
// trigger, so the row does not jump where the resistance sets in.
double VeradSwipeState::follow(double distance, double trigger, double reach)
{
    if (distance <= 0)
        return 0;
    if (distance <= trigger)
        return distance;
    return std::min(reach, trigger + (distance - trigger) * 0.35);
}

void VeradSwipeState::setActive(bool active)
{
    if (active == active_)
        return;
    // Switching off in the middle of a drag drops the gesture without running the action: the
    // arming is cleared here, and a later end() returns at its own active check.
    active_ = active;
    if (!active_) {
        drag_ = 0;
        armed_ = false;
        offset_->jumpTo(0);
        changed();
    }
}

void VeradSwipeState::start()
{
    if (!active_)
        return;
    // A spring-back may still be running when the next drag begins. It is stopped and the offset
    // shown at that moment becomes the drag distance, so a row caught at 40 goes on from 40
    // instead of from zero.
    offset_->stop();
    drag_ = std::clamp(offset(), 0.0, reach_);
}

void VeradSwipeState::update(double d)
{
    if (!active_)
        return;
    // drag_ holds the raw distance without the resistance. It stops at zero, so pulling the wrong
    // way is not stored up: from 5, a step of -20 gives 0 and the next +10 shows 10. It has no
    // upper limit, so after a drag of 200 the row stays at the reach until the pointer has come
    // back to about 133.
    drag_ = std::max(0.0, drag_ + d);
    offset_->jumpTo(follow(drag_, trigger_, reach_));
    // Reaching the trigger exactly already arms. onArm_ runs once per crossing, not per update,
    // and runs again if the row is pulled back under the trigger and out once more.
    const bool armed = offset() >= trigger_;
    if (armed != armed_) {
        armed_ = armed;
        if (armed_ && onArm_)
            onArm_();
        changed();
    }
}

void VeradSwipeState::end(const VeradMotionSpec& springBack)
{
    if (!active_)
        return;
    // Kept in a local because armed_ is cleared before the listeners are told. The action comes
    // last, when the drag is reset and the spring-back has begun, so a handler that changes this
    // state does not have its change overwritten here.
    const bool wasArmed = armed_;
    drag_ = 0;
    if (armed_) {
        armed_ = false;
        changed();
    }
    offset_->animateTo(0, springBack);
    if (wasArmed && onAction_)
        onAction_();
}

void VeradSwipeState::finish() { offset_->finish(); }

double VeradSwipeState::offset() const { return offset_->value(); }

bool VeradSwipeState::isSpringingBack() const { return offset_->isRunning(); }

double VeradSwipeState::indicatorOpacity() const
{
    // With the trigger at 64, an offset of 16 gives an opacity of 0.25 and a scale of 0.7. Both
    // stay at 1 from the trigger on, while the row itself still moves a little.
    return offset() > 0 ? std::clamp(offset() / trigger_, 0.0, 1.0) : 0.0;
}

double VeradSwipeState::indicatorScale() const { return 0.6 + 0.4 * std::clamp(offset() / trigger_, 0.0, 1.0); }

void VeradSwipeState::changed()
{
    if (onChange_)
        onChange_();
}

VeradSwipeAction::VeradSwipeAction(QWidget* row, VeradGlyph indicator, QWidget* parent)
    : QWidget(parent), row_(row), indicator_(indicator), pause_(std::make_unique<ClockTimer>(systemClock())),
      state_(new VeradSwipeState(this))
{
    // Taking the row as a child also takes ownership: Qt deletes it together with the wrapper.
    row_->setParent(this);
    state_->setOnChange([this] {
        place();
        update();
    });
    watch(row_);
}

VeradSwipeAction::~VeradSwipeAction() = default;

void VeradSwipeAction::setClock(Clock& clock)
{
    pause_ = std::make_unique<ClockTimer>(clock);
}

void VeradSwipeAction::setIndicatorColor(QRgb color)
{
    indicatorColor_ = color;
    update();
}

void VeradSwipeAction::setIndicatorSurface(double diameter, double glyphSize, double gap)
{
    surface_ = IndicatorSurface{diameter, glyphSize, gap};
    update();
}

QSize VeradSwipeAction::sizeHint() const { return row_->sizeHint(); }

void VeradSwipeAction::watch(QObject* object)
{
    // Mouse events go to the innermost widget under the pointer, so a filter on the row alone
    // would miss presses on its children. Installing the filter twice on one object is harmless,
    // as Qt keeps a single entry for it.
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool VeradSwipeAction::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The added child may still be under construction, so watch() may use it only as a
        // QObject. Widgets it creates for itself later are reported by its own ChildAdded events,
        // since it is filtered by then.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            watch(child);
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            swiping_ = false;
            // Global coordinates, because the row moves under the pointer during the swipe and
            // local positions would move with it. The press is passed on, so the row still sees an
            // ordinary click begin.
            pressPoint_ = mouse->globalPosition();
            lastX_ = pressPoint_.x();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !state_->isActive())
            return false;
        const QPointF moved = mouse->globalPosition() - pressPoint_;
        if (!swiping_) {
            // Only a mostly sideways drag swipes; anything else stays the row's.
            if (std::abs(moved.x()) < kSwipeSlop || std::abs(moved.x()) < std::abs(moved.y()))
                return false;
            swiping_ = true;
            state_->start();
            // The first step counts from the press, so the movement spent on the slop is included
            // and the row catches up with the pointer.
            lastX_ = pressPoint_.x();
        }
        const double dx = mouse->globalPosition().x() - lastX_;
        lastX_ = mouse->globalPosition().x();
        state_->update(layoutDirection() == Qt::RightToLeft ? -dx : dx);
        return true;
    }
    case QEvent::Wheel: {
        // A trackpad's sideways two-finger swipe: its scroll phases bound the gesture, or, from a touchpad
        // that sends none, a pause in its events ends it.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!state_->isActive())
            return false;
        if (wheel->phase() == Qt::NoScrollPhase)
            return phaselessWheel(*wheel);
        const QPoint pixels = wheel->pixelDelta();
        if (wheel->phase() == Qt::ScrollBegin) {
            // A new gesture starts undecided. Its begin event is passed on, as it may turn out to
            // be a vertical scroll for someone else.
            wheeling_ = false;
            return false;
        }
        if (wheel->phase() == Qt::ScrollUpdate) {
            if (!wheeling_) {
                // The direction is tested at each update until one is mostly sideways; after that
                // the swipe keeps the gesture, even if the fingers drift up or down.
                if (std::abs(pixels.x()) <= std::abs(pixels.y()))
                    return false;
                wheeling_ = true;
                state_->start();
            }
            const double dx = wheel->inverted() ? -pixels.x() : pixels.x();
            state_->update(layoutDirection() == Qt::RightToLeft ? -dx : dx);
            return true;
        }
        // Momentum ends the swipe as well: the fingers have left the pad, and its coasting events
        // must not pull the row further.
        if ((wheel->phase() == Qt::ScrollEnd || wheel->phase() == Qt::ScrollMomentum) && wheeling_) {
            wheeling_ = false;
            state_->end(VeradMotion::of(this, VeradMotionKind::pop));
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        pressed_ = false;
        if (!swiping_)
            return false;
        swiping_ = false;
        state_->end(VeradMotion::of(this, VeradMotionKind::pop));
        return true; // the swipe was no click
    }
    default:
        return false;
    }
}

bool VeradSwipeAction::phaselessWheel(const QWheelEvent& wheel)
{
    // Such a touchpad may give no pixels, only its finer steps of the wheel's angle, an eighth of a degree
    // each, read as a pixel each as the transcript reads them. A tilt wheel's whole notches never start a
    // swipe: a sideways click of a mouse is no gesture.
    const QPoint delta = !wheel.pixelDelta().isNull() ? wheel.pixelDelta() : wheel.angleDelta();
    if (!wheeling_) {
        // Only the start is tested. An angle step of 15 can start a swipe while 120 or 240 cannot,
        // but once a swipe runs, a step of 120 moves the row like any other.
        const bool notches = wheel.pixelDelta().isNull() && delta.x() % QWheelEvent::DefaultDeltasPerStep == 0;
        if (notches || std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        wheeling_ = true;
        state_->start();
    }
    const double dx = wheel.inverted() ? -delta.x() : delta.x();
    state_->update(layoutDirection() == Qt::RightToLeft ? -dx : dx);
    pause_->start(phaselessPause, [this] {
        // A ScrollBegin event also clears wheeling_ without stopping the timer, so the pause may
        // run out with no swipe left to end.
        if (!wheeling_)
            return;
        wheeling_ = false;
        state_->end(VeradMotion::of(this, VeradMotionKind::pop));
    });
    return true;
}

void VeradSwipeAction::paintEvent(QPaintEvent*)
{
    const double opacity = state_->indicatorOpacity();
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRgb color = indicatorColor_.value_or(tokens.accent);
    if (surface_) {
        const double scale = state_->indicatorScale();
        const double diameter = surface_->diameter * scale;
        // Distance of the circle's centre from the start edge. With a diameter of 40 and a gap of
        // 8, an offset of 64 puts it at 36; up to an offset of 48 it waits at 20, so the full-size
        // circle would just touch the edge. The unscaled diameter is used to keep the growth from
        // shifting the centre.
        const double near = std::max(surface_->diameter / 2, state_->offset() - surface_->gap - surface_->diameter / 2);
        const double centreX = layoutDirection() == Qt::RightToLeft ? width() - near : near;
        const QRectF circle(centreX - diameter / 2, (height() - diameter) / 2, diameter, diameter);
        veradPaintBoxShadows(painter, circle, diameter / 2, tokens.e1());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tokens.surface));
        painter.drawEllipse(circle);
        const double glyph = surface_->glyphSize * scale;
        painter.translate(circle.center() - QPointF(glyph / 2, glyph / 2));
        paintVeradGlyph(painter, indicator_, QSizeF(glyph, glyph), color, veradPixelRatio(painter));
        return;
    }
    const double size = kIndicatorSize * state_->indicatorScale();
    // This equals the default trigger that the wrapper's state is built with; the two have to
    // change together for the glyph to stay centred.
    const double slot = 64; // the indicator sits centred in the room the trigger opens
    const double centreX = layoutDirection() == Qt::RightToLeft ? width() - slot / 2 : slot / 2;
    painter.translate(centreX - size / 2, (height() - size) / 2);
    paintVeradGlyph(painter, indicator_, QSizeF(size, size), color, veradPixelRatio(painter));
}

void VeradSwipeAction::resizeEvent(QResizeEvent*) { place(); }

void VeradSwipeAction::hideEvent(QHideEvent*)
{
    // A hidden widget may never get the release or the scroll end, so each kind of gesture is
    // forgotten here and the timer stopped; otherwise the next move after showing could continue
    // an old swipe.
    pressed_ = false;
    swiping_ = false;
    wheeling_ = false;
    pause_->stop();
    state_->finish();
}

void VeradSwipeAction::place()
{
    // The row is shifted whole, keeping its full size, and as a child it covers the wrapper's own
    // painting. The indicator therefore shows only in the strip the row has left free.
    const int shift = static_cast<int>(std::lround(state_->offset()));
    row_->setGeometry((layoutDirection() == Qt::RightToLeft ? -shift : shift), 0, width(), height());
}

} // namespace kavo
