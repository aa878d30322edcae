/*
 * Draws one board cell and eases it between looks. setLook() stores the new look, starts the
 * cross-fade if the kind changed and lets aim() point the scale and opacity animations at their
 * targets. paintEvent() reads the current values of the three animations and draws the tile, the
 * focus ring and one or two gems. While previousKind_ is set the old gem is drawn as well; the end
 * of the swap animation clears it.
 */
#include "games/classic/match_gem.h"
#include "verad/verad_focus_ring.h"

#include "games/classic/classic_art.h"
#include "games/classic/classic_cell_access.h"
#include "verad/verad_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QtMath>
#include <QPainterPath>

#include <algorithm>

namespace kavo {

// The initialisers rely on the members' declaration order: look_ comes before the animations that
// read it, and ownPictures_ before pictures_, which may point into it.
MatchGem::MatchGem(MatchGemLook look, QWidget* parent, GameGemPictures* pictures)
    : QAbstractButton(parent), look_(std::move(look)),
      ownPictures_(pictures != nullptr ? nullptr : std::make_unique<GameGemPictures>()),
      pictures_(pictures != nullptr ? pictures : ownPictures_.get()), scale_(new VeradAnimation(this, scaleTarget(look_))),
      opacity_(new VeradAnimation(this, look_.clearing ? 0 : 1)), swap_(new VeradAnimation(this, 1))
{
    setFocusPolicy(Qt::TabFocus);
    useClassicCellAccess(this);
    swap_->setOnFinished([this] { previousKind_.reset(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may rebuild the board, which gives this cell a new look while it runs.
        const std::function<void()> tap = look_.onTap;
        if (tap) tap();
    });
    aim(true);
}

// Defined here because the unique_ptr needs the complete GameGemPictures type, which the header
// only declares.
MatchGem::~MatchGem() = default;

double MatchGem::scaleTarget(const MatchGemLook& look)
{
    if (look.clearing) return 0.2;
    if (look.selected) return 1.08;
    if (look.partner) return 1.03;
    return 1;
}

void MatchGem::setLook(MatchGemLook look)
{
    const int before = look_.kind;
    look_ = std::move(look);
    const int shownBefore = before;
    if (look_.kind != shownBefore) {
        if (look_.reduceMotion) {
            previousKind_.reset();
            swap_->jumpTo(1);
        } else {
            // A change during a running fade starts again from the latest kind; the older gem is
            // dropped.
            previousKind_ = before;
            swap_->jumpTo(0);
            swap_->animateTo(1, kDuration, QEasingCurve(QEasingCurve::Linear));
        }
    }
    aim(look_.reduceMotion);
}

void MatchGem::aim(bool jump)
{
    setProperty(kClassicCellSelected, look_.selected);
    setEnabled(static_cast<bool>(look_.onTap));
    setAccessibleName(look_.label);
    const double scale = scaleTarget(look_);
    const double opacity = look_.clearing ? 0 : 1;
    if (jump) {
        scale_->jumpTo(scale);
        opacity_->jumpTo(opacity);
    } else {
        // Comparing with the target, not the current value, lets a repeated look leave a running
        // animation alone instead of restarting it.
        if (scale_->target() != scale) scale_->animateTo(scale, kDuration, QEasingCurve(QEasingCurve::OutBack));
        if (opacity_->target() != opacity) opacity_->animateTo(opacity, kDuration, QEasingCurve(QEasingCurve::Linear));
    }
    update();
}

double MatchGem::scale() const { return scale_->value(); }
double MatchGem::opacity() const { return opacity_->value(); }
std::optional<int> MatchGem::fadingKind() const { return previousKind_; }
double MatchGem::swapProgress() const { return swap_->value(); }

void MatchGem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QPointF centre = box.center();
    painter.translate(centre);
    painter.scale(scale(), scale());
    painter.translate(-centre);
    painter.setOpacity(std::clamp(opacity(), 0.0, 1.0));

    const bool lit = look_.selected || look_.partner;
    const double border = lit ? 2 : 0.5;
    // A pen is centred on its path, so the tile is inset by half the border: 1 for the lit border
    // of 2, 0.25 for the plain one.
    const QRectF tile = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(QColor::fromRgba(lit ? 0xFFFFD59D : 0xFF694D62), border));
    painter.setBrush(QColor::fromRgba(look_.selected ? 0xFF624456 : 0xFF43243D));
    painter.drawRoundedRect(tile, 6, 6);
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(QColor::fromRgba(0xFFFFFFFF), 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 5, 5);
    }

    const auto gem = [&](int kind, double size, double alpha) {
        painter.save();
        painter.setOpacity(painter.opacity() * alpha);
        painter.translate(centre);
        painter.scale(size, size);
        painter.translate(-centre);
        painter.translate(box.topLeft());
        pictures_->paint(painter, kind, box.size());
        painter.restore();
    };
    const double f = std::clamp(swapProgress(), 0.0, 1.0);
    // Halfway, at f = 0.5, both gems are drawn at size 0.825 and half opacity. A negative previous
    // kind was an empty cell, so nothing fades out.
    if (previousKind_ && *previousKind_ >= 0) gem(*previousKind_, 1 - 0.35 * f, 1 - f);
    if (!look_.empty) gem(look_.kind, previousKind_ ? 0.65 + 0.35 * f : 1, previousKind_ ? f : 1);
}

} // namespace kavo
