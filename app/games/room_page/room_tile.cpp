/*
 * Paints a rounded tile that fades between two looks and can carry a press action. setLook keeps
 * the previous look as the start and the new one as the end, and paintButton blends fill, border
 * colour and border width by the animation's value. Colours are resolved from the theme at each
 * paint, so none is cached here.
 */
#include "games/room_page/room_tile.h"

#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_motion.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

// look_ has to be declared before from_, which copies it; with both equal, the first look shows
// without a fade.
RoomTile::RoomTile(RoomTileLook look, QMargins margins, std::function<void()> onPress, QWidget* parent)
    : VeradPaintedButton(parent, onPress ? 0.97 : 1.0), look_(std::move(look)), from_(look_),
      change_(new VeradAnimation(this, 1))
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(margins);
    row_->setSpacing(8);
    setFocusPolicy(Qt::StrongFocus);
    if (onPress)
        connect(this, &QAbstractButton::clicked, this, [onPress = std::move(onPress)] { onPress(); });
}

void RoomTile::setLook(RoomTileLook look)
{
    from_ = look_;
    look_ = std::move(look);
    change_->jumpTo(0);
    change_->animateTo(1, VeradMotion::of(this, VeradMotionKind::state));
}

QSize RoomTile::sizeHint() const { return row_->sizeHint(); }
QSize RoomTile::minimumSizeHint() const { return row_->minimumSize(); }

void RoomTile::paintButton(QPainter& painter)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const double t = change_->value();
    const auto colour = [&](const RoomTileLook& look, bool border) -> QRgb {
        const auto& role = border ? look.border : look.fill;
        // A missing border role takes the fill's colour with alpha 0, 0xFF3366CC becoming
        // 0x003366CC, so a border fades in from the fill's hue rather than from black.
        if (!role)
            return border ? (look.fill ? look.fill(tokens) & 0x00FFFFFF : 0) : 0;
        return role(tokens);
    };
    const QRgb fill = veradLerp(colour(from_, false), colour(look_, false), t);
    const QRgb border = veradLerp(colour(from_, true), colour(look_, true), t);
    const double width = from_.borderWidth + (look_.borderWidth - from_.borderWidth) * t;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A stroke is centred on its path, so half its width is taken off each side to keep it inside
    // the widget: width 1.5 gives 0.75.
    const double inset = width / 2;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), look_.radius, look_.radius);
    painter.fillPath(shape, QColor::fromRgba(fill));
    if (width > 0 && qAlpha(border) > 0)
        painter.strokePath(shape, QPen(QColor::fromRgba(border), width));
    paintFocusRing(painter, shape);
}

} // namespace kavo
