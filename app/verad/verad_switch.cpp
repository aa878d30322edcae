// The switch's geometry, painting, input and accessibility.
#include "verad/verad_switch.h"
#include "verad/verad_focus_ring.h"

#include "verad/verad_animation.h"
#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

constexpr double kAreaWidth = 60;
constexpr double kAreaHeight = 48;
constexpr double kTrackWidth = 52;
constexpr double kTrackHeight = 32;
constexpr double kThumbInset = 3;
constexpr double kDragSlop = 2; // a mouse that moves this far sideways drags

// The switch reads as one toggle: checked is the value, toggling asks the owner.
class SwitchAccessible final : public QAccessibleWidget {
public:
    explicit SwitchAccessible(VeradSwitch* control) : QAccessibleWidget(control, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Reports the owner's value, not the thumb's place, so a drag under way does not read as a
        // change.
        s.checked = control()->value();
        return s;
    }
    QStringList actionNames() const override
    {
        return control()->isEnabled() ? QStringList{toggleAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // The press action is accepted too, although only toggling is listed. Both go through
        // toggle(), so the owner decides here as well.
        if (name == toggleAction() || name == pressAction())
            control()->toggle();
    }

private:
    VeradSwitch* control() const { return static_cast<VeradSwitch*>(widget()); }
};

QAccessibleInterface* switchAccessible(const QString& className, QObject* object)
{
    // Qt offers the factory objects of many classes, and a null result leaves them to other
    // factories. The text has to match the class name with its namespace as Qt's meta-object gives
    // it; after a rename the switch would silently lose this interface.
    if (className == QLatin1String("kavo::VeradSwitch") && object && object->isWidgetType())
        return new SwitchAccessible(static_cast<VeradSwitch*>(object));
    return nullptr;
}

// The white thumb with its two soft shadows, through the raster cache (one bitmap per thumb width).
void paintThumb(QPainter& painter, const QRectF& thumb)
{
    const double bleed = 8;
    const QString width = VeradRasterCache::keyNumber(thumb.width());
    painter.save();
    // The thumb is drawn from the origin, which keeps its place out of the cache key: a thumb that
    // slides reuses one bitmap, and only the press stretch asks for others.
    painter.translate(thumb.topLeft());
    veradPaintCached(
        painter,
        [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF box(QPointF(0, 0), thumb.size());
            for (const VeradShadow& shadow : {VeradShadow{veradWithAlpha(0xFF000000, 0.16), 0, 2, 5},
                                              VeradShadow{veradWithAlpha(0xFF000000, 0.06), 0, 0, 1}}) {
                QPainterPath shape;
                shape.addRoundedRect(box.translated(shadow.dx, shadow.dy), 13, 13);
                const QColor shade = QColor::fromRgba(shadow.color);
                veradPaintBlurred(p, shape.boundingRect(), veradBlurSigma(shadow.blur),
                                  [&](QPainter& q) { q.fillPath(shape, shade); });
            }
            QPainterPath shape;
            shape.addRoundedRect(box, 13, 13);
            p.fillPath(shape, Qt::white);
        },
        QStringLiteral("switch-thumb"), QStringLiteral("switch-thumb|") + width, thumb.size(),
        veradPixelRatio(painter), bleed);
    painter.restore();
}

} // namespace

VeradSwitchLook veradSwitchLook(double position, double stretch, bool rightToLeft, const VeradTokens& tokens)
{
    const double v = std::clamp(position, 0.0, 1.0);
    VeradSwitchLook look;
    look.track = QRectF((kAreaWidth - kTrackWidth) / 2, (kAreaHeight - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
    const double width = 26 + stretch;
    // The stretch is taken back in proportion to the position, so the thumb widens inward and
    // keeps its inset of 3 at either end. Left to right, the track runs from 4 to 56. Off, the
    // thumb covers 7 to 33, or 7 to 39 with a stretch of 6; on, it covers 27 to 53, or 21 to 53
    // stretched.
    const double fromStart = kThumbInset + VeradSwitch::kTravel * v - stretch * v;
    // From right to left the same distance is measured from the track's right edge, so off lies at
    // 27 to 53 and on at 7 to 33.
    const double left = rightToLeft ? look.track.right() - fromStart - width : look.track.left() + fromStart;
    look.thumb = QRectF(left, look.track.top() + kThumbInset, width, kTrackHeight - 2 * kThumbInset);
    const QRgb off = veradOver(veradWithAlpha(tokens.inkMuted, tokens.isDark() ? 0.55 : 0.42), tokens.surface);
    look.trackColor = veradLerp(off, tokens.accentFill, v);
    return look;
}

VeradSwitch::VeradSwitch(bool value, QWidget* parent)
    : QWidget(parent), position_(new VeradAnimation(this, value ? 1.0 : 0.0)), stretch_(new VeradAnimation(this)),
      value_(value)
{
    // The static local runs the installation once per process, with the first switch created,
    // however many follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(switchAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setFixedSize(int(kAreaWidth), int(kAreaHeight));
    // Focus comes by the Tab key and not by a click.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

double VeradSwitch::position() const { return position_->value(); }
double VeradSwitch::stretch() const { return stretch_->value(); }

void VeradSwitch::setValue(bool value)
{
    // Setting the value already held does nothing, not even a settle. An owner that refuses by
    // repeating the old value therefore relies on the deferred settle in dragEnd().
    if (value == value_)
        return;
    value_ = value;
    // The event only names which state changed; the new value is read back through the interface's
    // state(), so value_ has to be set before this is sent.
    QAccessibleStateChangeEvent event(this, [] {
        QAccessible::State changed;
        changed.checked = true;
        return changed;
    }());
    QAccessible::updateAccessibility(&event);
    // During a drag the thumb stays with the pointer. dragEnd() later compares its place with the
    // value stored here.
    if (!dragging_)
        settle();
}

void VeradSwitch::toggle()
{
    // Neither value_ nor the thumb changes here. Taps, keys and accessibility actions all end in
    // this request, and the thumb moves when the owner calls setValue().
    if (isEnabled())
        emit changeRequested(!value_);
}

void VeradSwitch::paintEvent(QPaintEvent*)
{
    if (isEnabled()) {
        QPainter painter(this);
        paint(painter);
        return;
    }
    // Disabled, the whole switch fades as one picture, so the thumb does not show the track through it.
    QPainter painter(this);
    const double ratio = veradPixelRatio(painter);
    // The layer is sized in device pixels and told its ratio, so paint() can use the same 60 × 48
    // coordinates and stay sharp: a ratio of 1.5 gives 90 × 72 pixels.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        paint(layerPainter);
    }
    painter.setOpacity(kDisabledOpacity);
    painter.drawImage(QPointF(0, 0), layer);
}

void VeradSwitch::paint(QPainter& painter) const
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const VeradSwitchLook look = veradSwitchLook(position(), stretch(), layoutDirection() == Qt::RightToLeft, tokens);
    painter.setRenderHint(QPainter::Antialiasing);
    if (veradShowsFocusRing(this)) {
        QPainterPath ring;
        // The radius of 19 is the track's 16 plus the distance of 3, which keeps the curves
        // parallel. The 2 wide pen covers 2 to 4 outside the track, just fitting the margin of 4
        // at the sides of the widget.
        ring.addRoundedRect(look.track.adjusted(-3, -3, 3, 3), 19, 19);
        painter.setPen(QPen(QColor::fromRgba(veradWithAlpha(tokens.accent, 0.7)), 2));
        painter.drawPath(ring);
        painter.setPen(Qt::NoPen);
    }
    QPainterPath track;
    track.addRoundedRect(look.track, 16, 16);
    painter.fillPath(track, QColor::fromRgba(look.trackColor));
    paintThumb(painter, look.thumb);
}

void VeradSwitch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    pressX_ = event->position().x();
    setPressed(true);
}

void VeradSwitch::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ && !dragging_)
        return;
    const double moved = event->position().x() - pressX_;
    if (!dragging_) {
        if (std::abs(moved) < kDragSlop)
            return;
        // A settle still running would pull against the pointer, so it is stopped before the
        // thumb's present place is taken as the start of the drag.
        position_->stop();
        dragging_ = true;
        dragStartPosition_ = position();
    }
    const double d = layoutDirection() == Qt::RightToLeft ? -moved : moved;
    // The distance counts from the press, not from the last event, so going past an end and coming
    // back keeps the thumb in step with the pointer. From off, 10 pixels give 0.5 and 25 are held
    // at 1.
    position_->jumpTo(std::clamp(dragStartPosition_ + d / kTravel, 0.0, 1.0));
}

void VeradSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A drag is decided by where the thumb lies and never also counts as a tap, which would ask
    // for a second change.
    if (dragging_) {
        dragEnd();
        return;
    }
    if (!pressed_)
        return;
    setPressed(false);
    // Releasing outside the widget cancels the tap; the stretch has been taken back by then in
    // either case.
    if (rect().contains(event->position().toPoint()))
        toggle();
}

void VeradSwitch::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        toggle();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void VeradSwitch::changeEvent(QEvent* event)
{
    // Qt sends no mouse release to a disabled widget, so an open press or drag has to be closed
    // here, or its flags and the stretch would remain.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        if (dragging_)
            dragEnd();
        setPressed(false);
    }
    QWidget::changeEvent(event);
}

void VeradSwitch::setPressed(bool pressed)
{
    pressed_ = pressed;
    // With reduced motion the thumb keeps its width, but pressed_ is still set, since the release
    // needs it to recognise a tap.
    const bool stretched = pressed_ && isEnabled() && !VeradMotion::reduceMotion(this);
    stretch_->animateTo(stretched ? kPressStretch : 0.0, VeradMotion::of(this, VeradMotionKind::press));
}

void VeradSwitch::dragEnd()
{
    // Cleared before the signal goes out: an owner that answers at once calls setValue() from
    // inside the emit, and that settles the thumb only when no drag is running.
    dragging_ = false;
    setPressed(false);
    // The middle counts as on. A switch that is off and let go at 0.45 asks for nothing and
    // springs back; at 0.5 it asks for on.
    const bool target = position() >= 0.5;
    if (target == value_) {
        settle();
        return;
    }
    emit changeRequested(target);
    // An owner that refused leaves value_ as it was: spring back to it once the frame is out.
    VeradFrames::afterNextFrame(this, [this] {
        // A new drag may have begun before that frame, and settling would tear the thumb from the
        // pointer. If the owner agreed meanwhile, this settles to the same new value; an owner
        // that answers later sees the thumb go back first and then move.
        if (!dragging_)
            settle();
    });
}

void VeradSwitch::settle()
{
    // The target is read from value_ each time, so a call at any moment brings the thumb to the
    // owner's latest answer. With reduced motion the spec keeps its own curve instead of the
    // spring.
    VeradMotionSpec spec = VeradMotion::of(this, VeradMotionKind::state);
    if (!spec.reduced)
        spec.curve = VeradCurve::softSpring;
    position_->animateTo(value_ ? 1.0 : 0.0, spec);
}

} // namespace kavo
