/*
 * Turns one linear run from 0 to 1 into the offset, scale and opacity of a piece arriving on the
 * table. The run covers the delay and the entrance together; the value cuts the delay off, and the
 * look applies the easing of its kind. The view calls apply in its paint, which also starts a run
 * that waited for the view to be shown.
 */
#include "games/riichi/riichi_entrance.h"

#include "games/shell/game_easing.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"

#include <QPainter>
#include <QRectF>
#include <QWidget>

#include <algorithm>

namespace kavo::riichi {

// The set answers whether a key is known and the queue remembers the order of arrival; both must
// hold the same keys. The 513th key pushes out the first, which could then be claimed again.
bool RiichiEntrances::claim(const QString& key)
{
    if (!keys_.insert(key).second) return false;
    order_.push_back(key);
    while (int(order_.size()) > kKept) {
        keys_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

RiichiEntranceLook RiichiEntranceLook::of(RiichiEntranceKind kind, double v, bool vertical)
{
    v = std::clamp(v, 0.0, 1.0);
    RiichiEntranceLook look;
    switch (kind) {
    case RiichiEntranceKind::drop: {
        // Starts 26 px below its place at 1.35 size and 0.2 opacity, and is fully opaque once the
        // eased value reaches 0.8.
        const double e = gameEaseOutCubic().valueForProgress(v);
        look.offset = QPointF(0, 26 * (1 - e));
        look.scale = 1.35 - 0.35 * e;
        look.opacity = std::clamp(e + 0.2, 0.0, 1.0);
        break;
    }
    case RiichiEntranceKind::pop: {
        // The control point at 1.275 carries the curve past 1, so the piece briefly overshoots its
        // place and size. The opacity follows the plain value, which stays within 0 to 1.
        const double e = gameCubicBezier(0.175, 0.885, 0.32, 1.275).valueForProgress(v);
        look.offset = QPointF(-30 * (1 - e), 0);
        look.scale = 0.85 + 0.15 * e;
        look.opacity = v;
        break;
    }
    case RiichiEntranceKind::enter: {
        const double e = gameEaseOutCubic().valueForProgress(v);
        look.offset = vertical ? QPointF(0, -24 * (1 - e)) : QPointF(18 * (1 - e), 0);
        look.opacity = e;
        break;
    }
    }
    return look;
}

int RiichiEntrance::durationMs(RiichiEntranceKind kind)
{
    switch (kind) {
    case RiichiEntranceKind::drop: return 195;
    case RiichiEntranceKind::pop: return 255;
    case RiichiEntranceKind::enter: return 220;
    }
    return 0;
}

RiichiEntrance::RiichiEntrance(QWidget* view, RiichiEntranceKind kind, bool play, int delayMs, bool vertical)
    : kind_(kind), vertical_(vertical), run_(std::make_unique<VeradAnimation>(view, 1))
{
    // The run was made at its end value, so returning here leaves the piece at rest.
    if (!play || VeradMotion::reduceMotion(view)) return;
    const int delay = std::max(0, delayMs);
    const int total = delay + durationMs(kind);
    // A delay of 80 before a 220 ms entrance makes a share of 80 / 300, about 0.27; a run at 0.5
    // then gives a value of about 0.32.
    delayShare_ = double(delay) / double(total);
    // One linear run over the wait and the entrance: a view gone during the wait takes it along unplayed.
    run_->jumpTo(0);
    if (view->isVisible()) {
        run_->animateTo(1, std::chrono::milliseconds(total), QEasingCurve(QEasingCurve::Linear));
        return;
    }
    // A view not shown yet starts on its first paint.
    startOnShow_ = total;
}

// Defined here because the header only declares the animation class, and deleting it needs the
// full type.
RiichiEntrance::~RiichiEntrance() = default;

double RiichiEntrance::value() const
{
    const double run = run_->value();
    if (delayShare_ <= 0) return run;
    return std::clamp((run - delayShare_) / (1 - delayShare_), 0.0, 1.0);
}

bool RiichiEntrance::started() const { return run_->value() > delayShare_ || run_->value() >= 1; }

void RiichiEntrance::apply(QPainter& painter, const QRectF& box) const
{
    if (startOnShow_ > 0) {
        const int total = startOnShow_;
        // Cleared before the run starts, so that later paints do not start it again.
        startOnShow_ = 0;
        run_->animateTo(1, std::chrono::milliseconds(total), QEasingCurve(QEasingCurve::Linear));
    }
    const RiichiEntranceLook now = look();
    const QPointF centre = box.center();
    // Scales about the box's centre. The changes stay on the painter, so the caller saves and
    // restores it.
    painter.translate(now.offset + centre);
    painter.scale(now.scale, now.scale);
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * now.opacity);
}

} // namespace kavo::riichi
