// The stars reveal of the result card.
#include "games/match3/match3_stars_reveal.h"

#include "games/match3/match3_hud.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

// Plays the stars of a result card on one timeline that drives both the cues and the picture. The
// animation's value, scaled by time(), goes to tick(), which reports newly due stars, and then to
// the repaint. The run starts at the first show, not on construction. paintReveal keeps no state
// and draws any moment from the time it is given.
M3StarsReveal::M3StarsReveal(int count, std::function<void(int)> onStar, QWidget* parent)
    : QWidget(parent), count_(std::clamp(count, 0, 3)), onStar_(std::move(onStar)), run_(new VeradAnimation(this, 0, [this] {
          tick();
          update();
      }))
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double M3StarsReveal::time() const { return run_->value() * kTimeline; }

int M3StarsReveal::announcedAt(double t, int count)
{
    // trunc rounds towards zero, so at t = 0 the value -0.66 becomes 0 and the first star is due
    // already; floor would hold it back until 250. The second follows at 630, the third at 1010.
    const int n = int(std::trunc((t - 250) / 380));
    return std::clamp(n + 1, 0, std::clamp(count, 0, 3));
}

double M3StarsReveal::popScale(double g)
{
    if (g >= 1) return 1;
    // At g = 0 the sine is -1 and the sum 0, which the lower limit lifts to 0.01 so the painter's
    // scale stays invertible. At g = 0.2 the star overshoots to 1.25.
    const double s = std::pow(2.0, -10 * g) * std::sin((g - 0.1) * 2 * std::numbers::pi / 0.4) + 1;
    return std::max(s, 0.01);
}

void M3StarsReveal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_) return; // a reveal shown again keeps its progress and its announced stars
    started_ = true;
    if (VeradMotion::reduceMotion(this)) run_->jumpTo(1);
    else run_->animateTo(1, std::chrono::milliseconds(kRunMs), QEasingCurve(QEasingCurve::Linear));
    // Reports the first star at once, without waiting for an animation step.
    tick();
}

void M3StarsReveal::tick()
{
    const int due = announcedAt(time(), count_);
    while (revealed_ < due) {
        // Counted before the callback runs, so a nested tick() cannot report the same star twice.
        // The loop catches up in order when one step passes several stars.
        const int index = revealed_++;
        if (onStar_) onStar_(index);
    }
}

void M3StarsReveal::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.translate(kMargin, kMargin);
    paintReveal(p, QSizeF(194.4, 70.2), time(), count_, gameTokens(this).isDark());
}

void M3StarsReveal::paintReveal(QPainter& canvas, QSizeF box, double t, int count, bool dark)
{
    const double w = box.width();
    const double h = box.height();
    // All sizes follow from the height: 70.2 gives c = 54, a middle radius of 30.24 and side radii
    // of 24.84.
    const double c = h / 1.3;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        const QPointF centre(w / 2 + (i - 1) * 1.15 * c, h / 2 + (middle ? -0.12 : 0.08) * c);
        const double r = (middle ? 0.56 : 0.46) * c;
        paintM3Star(canvas, centre, false, dark, r);
        if (i >= count) continue;
        // Each star's own progress: the second starts at t = 630 and reaches 1 at 1010.
        const double g = (t - 250 - 380 * i) / 380;
        if (g <= 0) continue;
        canvas.save();
        canvas.translate(centre);
        // The turn starts at 0.8 radians, about 46 degrees, and ends upright at g = 1.
        canvas.rotate((1 - std::min(g, 1.0)) * 0.8 * 180 / std::numbers::pi);
        const double s = popScale(g);
        canvas.scale(s, s);
        paintM3Star(canvas, QPointF(0, 0), true, dark, r);
        canvas.restore();
        if (g < 1.4) {
            const double q = std::clamp(g / 1.4, 0.0, 1.0);
            canvas.setPen(Qt::NoPen);
            for (int j = 0; j < 8; ++j) {
                // Eight dots 45 degrees apart; adding i turns each star's ring by a further
                // radian, so the rings differ.
                const double angle = j * std::numbers::pi / 4 + i;
                QColor colour = j % 2 == 0 ? QColor::fromRgba(0xFFFFC23D) : QColor(Qt::white);
                colour.setAlphaF(float(1 - q));
                canvas.setBrush(colour);
                const double d = r * (1 + 1.1 * q);
                const double dot = 0.09 * r * (1 - q);
                canvas.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * d, dot, dot);
            }
        }
    }
    canvas.restore();
}

} // namespace kavo::match3
