// Painting and looks of the round buttons and the selection tick.
#include "verad/verad_buttons.h"

#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_motion.h"
#include "verad/verad_navigation.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_under.h"
#include "verad/verad_tap_target.h"
#include "verad/verad_theme_scope.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavo {

// The shadow's callback reads look_ and the circle afresh whenever it is asked; look_ is declared
// before shadow_, so it is already initialised when the shadow is created.
VeradRoundButton::VeradRoundButton(VeradGlyph glyph, const QString& label, VeradRoundLook look, QWidget* parent)
    : VeradPaintedButton(parent), glyph_(glyph), look_(std::move(look)),
      shadow_(new VeradShadowUnder(this, [this] { return VeradShadowLook{circle(), look_.diameter / 2, look_.shadows}; }))
{
    setAccessibleName(label);
    setToolTip(label);
    setFixedSize(hitArea());
    // A virtual call made while this constructor runs would reach only the empty base
    // themeChanged, so subclasses have to set their themed look themselves.
    veradWatchScopes(this, [this] {
        themeChanged();
        update();
    });
    syncPressScale();
}

void VeradRoundButton::setGlyph(VeradGlyph glyph)
{
    glyph_ = glyph;
    update();
}

void VeradRoundButton::setFacePoint(std::optional<char32_t> point)
{
    // The point is kept only if the icon face registers; otherwise it is cleared and paintButton
    // falls back to glyph_. An empty point skips the registration.
    point_ = point && registerVeradIconFont() ? point : std::nullopt;
    update();
}

void VeradRoundButton::setLook(VeradRoundLook look)
{
    // The look is stored first because the hit area and the shadow's callback both read it; a new
    // diameter resizes the button.
    look_ = std::move(look);
    setFixedSize(hitArea());
    shadow_->refresh();
    update();
}

void VeradRoundButton::setScalesWhenDisabled(bool scales)
{
    scalesWhenDisabled_ = scales;
    syncPressScale();
}

QSize VeradRoundButton::hitArea() const
{
    // Rounded up so a fractional circle still fits: a diameter of 44.5 asks for room for 45.
    const int drawn = int(std::ceil(look_.diameter));
    return VeradTapTarget::areaFor(QSize(drawn, drawn));
}

QRectF VeradRoundButton::circle() const
{
    // Centred in the current size: a 44 circle in a 48 wide button starts at 2.
    const double d = look_.diameter;
    return {(width() - d) / 2, (height() - d) / 2, d, d};
}

QSize VeradRoundButton::sizeHint() const { return size(); }

void VeradRoundButton::changeEvent(QEvent* event)
{
    // Press scaling depends on the enabled state, so it is worked out again on each change of it.
    if (event->type() == QEvent::EnabledChange)
        syncPressScale();
    VeradPaintedButton::changeEvent(event);
}

void VeradRoundButton::syncPressScale() { pressScale().setEnabled(isEnabled() || scalesWhenDisabled_); }

void VeradRoundButton::paintButton(QPainter& painter)
{
    const QRectF c = circle();
    // The focus ring keeps to the button's box; where the circle reaches into the ring's room, the fill
    // gives way to the ring's gap.
    const QRectF ringBox = QRectF(rect()).intersected(c.adjusted(-kVeradFocusRingRoom, -kVeradFocusRingRoom,
                                                                  kVeradFocusRingRoom, kVeradFocusRingRoom));
    // The ring box may be clipped unevenly by the button's edges, so its shorter side gives a
    // square around the same centre.
    const double side = std::min(ringBox.width(), ringBox.height());
    const QRectF outer(ringBox.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // How far the fill shrinks on each side for the ring's gap. With ring room R, a 44 circle in a
    // 48 box clipped to 48 gives (44 - 48) / 2 + R = R - 2; with enough space around the circle
    // the result is 0 and the fill keeps its full size.
    const double room = veradShowsFocusRing(this) ? std::max(0.0, (c.width() - side) / 2 + kVeradFocusRingRoom) : 0.0;
    QPainterPath shape;
    shape.addEllipse(c.adjusted(room, room, -room, -room));
    painter.fillPath(shape, QColor::fromRgba(look_.fill));
    // Press wins over hover, and hover uses half the highlight's own alpha: 128 becomes 0.5 × 128
    // / 255, about 0.25. A disabled button shows neither.
    if (isDown() && isEnabled())
        painter.fillPath(shape, QColor::fromRgba(look_.pressHighlight));
    else if (underMouse() && isEnabled())
        painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(look_.pressHighlight, 0.5 * qAlpha(look_.pressHighlight) / 255.0)));
    const double g = look_.glyphSize;
    // The saved state confines the shift and the disabled opacity to the glyph; the fill, the
    // focus ring and a subclass's badge are drawn without them.
    painter.save();
    painter.translate(c.center() - QPointF(g / 2, g / 2));
    if (!isEnabled())
        painter.setOpacity(0.45);
    if (point_) {
        paintVeradFacePoint(painter, *point_, QRectF(0, 0, g, g), look_.glyphColor);
    } else {
        paintVeradGlyph(painter, glyph_, QSizeF(g, g), look_.glyphColor, veradPixelRatio(painter));
    }
    painter.restore();
    paintFocusRing(painter, veradFocusStadium(outer));
}

// The base needs a look before this widget can be asked for its theme, so the light tokens stand
// in until themeChanged runs in the body.
VeradCircleButton::VeradCircleButton(VeradGlyph glyph, const QString& label, Kind kind, QWidget* parent)
    : VeradRoundButton(glyph, label, lookFor(kind, VeradTokens::of(VeradBrightness::light)), parent), kind_(kind)
{
    setScalesWhenDisabled(true);
    themeChanged();
}

VeradRoundLook VeradCircleButton::lookFor(Kind kind, const VeradTokens& t)
{
    switch (kind) {
    case Kind::filled:
        // The values follow VeradRoundLook's field order: fill, glyph colour, diameter, glyph
        // size, shadows, press highlight. Reordering the fields changes every look built this way.
        return {t.accentFill, t.onAccent, 44, 22, t.accentGlow(), veradWithAlpha(0xFFFFFFFF, 0.12)};
    case Kind::quiet:
        return {0x00000000, t.inkSecondary, 44, 22, {}, t.fillSubtle};
    case Kind::plain:
        break;
    }
    return {t.surface, t.ink, 44, 22, t.control(), t.fillSubtle};
}

void VeradCircleButton::themeChanged() { setLook(lookFor(kind_, VeradThemeScope::tokensOf(this))); }

void VeradCircleButton::setBadgeCount(int count)
{
    // Negative counts become 0, which means no badge and an empty accessible description.
    badge_ = std::max(0, count);
    setAccessibleDescription(badge_ >= 1 ? QString::number(badge_) : QString());
    update();
}

QRectF VeradCircleButton::badgeRect() const
{
    if (badge_ < 1)
        return {};
    const QRectF c = circle();
    const QSizeF s = VeradNavBadge::sizeFor(badge_);
    // The badge sticks out 1 px past the circle at its end side. With the circle from 2 to 46 and
    // a badge 16 wide, x is 46 + 1 - 16 = 31, or 2 - 1 = 1 in a right-to-left layout.
    const double x = layoutDirection() == Qt::RightToLeft ? c.left() - 1 : c.right() + 1 - s.width();
    return {QPointF(x, c.top() - 1), s};
}

void VeradCircleButton::paintButton(QPainter& painter)
{
    // The base paints first so that the badge lies over the circle and its focus ring.
    VeradRoundButton::paintButton(painter);
    if (badge_ >= 1) {
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        VeradNavBadge::paint(painter, badgeRect().topLeft(), badge_, t.canvas, t);
    }
}

namespace {

// The back arrow in ink on no fill; it takes its colours from the theme it ends up in, not the one it was
// made under (a header is often built before it joins a dark scope).
class VeradBackButton final : public VeradRoundButton {
public:
    // The first look comes from the parent's theme, since this widget does not exist yet when the
    // base's arguments are evaluated.
    explicit VeradBackButton(QWidget* parent)
        : VeradRoundButton(VeradGlyph::back, QObject::tr("Back"), lookFor(VeradThemeScope::tokensOf(parent)), parent)
    {
    }

private:
    static VeradRoundLook lookFor(const VeradTokens& t) { return {0, t.ink, 44, 24, {}, t.fillSubtle}; }
    void themeChanged() override { setLook(lookFor(VeradThemeScope::tokensOf(this))); }
};

} // namespace

VeradRoundButton* veradBackButton(QWidget* parent)
{
    auto* button = new VeradBackButton(parent);
    button->setObjectName(QStringLiteral("verad-back-button"));
    return button;
}

// An unselected tick starts transparent and at 0.4 of its size, so the first selection has
// something to grow from; under reduced motion it starts at full size.
VeradSelectionCheck::VeradSelectionCheck(bool selected, double size, bool filled, QWidget* parent)
    : QWidget(parent), selected_(selected), size_(size), filled_(filled),
      opacity_(new VeradAnimation(this, selected ? 1.0 : 0.0)),
      scale_(new VeradAnimation(this, selected || VeradMotion::reduceMotion(parent) ? 1.0 : 0.4))
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TranslucentBackground);
    veradHideFromAccessibility(this);
    veradWatchScopes(this);
}

void VeradSelectionCheck::setSelected(bool selected)
{
    // Setting the same state again leaves a running animation undisturbed.
    if (selected == selected_)
        return;
    selected_ = selected;
    const VeradMotionSpec pop = VeradMotion::of(this, VeradMotionKind::pop);
    // Reduced motion keeps only the fade; the scale jumps to 1 in case an earlier animation left
    // the tick smaller.
    if (pop.reduced) {
        opacity_->animateTo(selected ? 1.0 : 0.0, pop);
        scale_->jumpTo(1.0);
        return;
    }
    opacity_->animateTo(selected ? 1.0 : 0.0, std::chrono::milliseconds(160), veradEasingCurve(VeradCurve::standard));
    // Growing uses the pop motion as it is; shrinking takes a copy with only the curve replaced by
    // the standard one.
    VeradMotionSpec out = pop;
    out.curve = VeradCurve::standard;
    scale_->animateTo(selected ? 1.0 : 0.4, selected ? pop : out);
}

void VeradSelectionCheck::setColor(std::optional<QRgb> color)
{
    color_ = color;
    update();
}

double VeradSelectionCheck::opacity() const { return opacity_->value(); }
double VeradSelectionCheck::scale() const { return scale_->value(); }
QSize VeradSelectionCheck::sizeHint() const { return size(); }

void VeradSelectionCheck::paintEvent(QPaintEvent*)
{
    // Clamped to the range a painter's opacity takes; at 0 there is nothing to draw and the
    // painter is never opened.
    const double o = std::clamp(opacity(), 0.0, 1.0);
    if (o <= 0)
        return;
    // Resolved at each paint, so an unset colour follows the theme's accent.
    const QRgb color = color_.value_or(VeradThemeScope::tokensOf(this).accent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(o);
    // The origin moves to the centre before scaling, so the tick grows from its middle rather than
    // from the top left corner.
    painter.translate(size_ / 2, size_ / 2);
    painter.scale(scale(), scale());
    const double ratio = veradPixelRatio(painter);
    if (filled_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(color));
        painter.drawEllipse(QPointF(0, 0), size_ / 2, size_ / 2);
        // The glyph is shifted back by half its side to stay centred: at size 22 it is 14.52
        // across and starts at -7.26. Here the colour fills the disc and the check is white.
        const double g = 0.66 * size_;
        painter.translate(-g / 2, -g / 2);
        paintVeradGlyph(painter, VeradGlyph::check, QSizeF(g, g), 0xFFFFFFFF, ratio);
    } else {
        // Without a disc the check itself takes the colour and more of the box, 19.8 of 22.
        const double g = 0.9 * size_;
        painter.translate(-g / 2, -g / 2);
        paintVeradGlyph(painter, VeradGlyph::check, QSizeF(g, g), color, ratio);
    }
}

} // namespace kavo
