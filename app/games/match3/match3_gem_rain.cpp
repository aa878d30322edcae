// The gem rain of a won level.
#include "games/match3/match3_gem_rain.h"

#include "games/match3/match3_fx.h"
#include "verad/verad_animation.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

namespace kavo::match3 {

// The animation rests at 0 until the first show sends it to 1, and paintEvent hands its current
// value to paintRain, so no gem has state of its own.
M3GemRain::M3GemRain(QWidget* parent) : QWidget(parent), run_(new VeradAnimation(this, 0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double M3GemRain::progress() const { return run_->value(); }

void M3GemRain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A later show finds started_ set and leaves the value where it is, so the rain falls once per
    // widget.
    if (started_) return;
    started_ = true;
    run_->animateTo(1, std::chrono::milliseconds(kRunMs), QEasingCurve(QEasingCurve::Linear));
}

void M3GemRain::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRain(p, art_, size(), run_->value());
}

void M3GemRain::paintRain(QPainter& canvas, M3GemArt& art, QSizeF area, double t)
{
    // A fresh generator on every paint: each gem keeps its numbers from frame to frame.
    M3Random random(5);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kGems; ++i) {
        const double column = random.next();
        const double delay = 0.45 * random.next();
        const double speed = random.next();
        const double size = random.next();
        const double spin = random.next();
        const double l = std::clamp((t - delay) / (1 - delay), 0.0, 1.0);
        // All five numbers are drawn before this skip: a gem still waiting uses up its share, and
        // the gems after it keep theirs.
        if (l <= 0) continue;
        // Starts 40 above the area. For a height of 400, a gem of speed 0 ends at 296 and one of
        // speed 1 at 584.
        const QPointF centre(column * area.width(), (area.height() + 80) * l * (0.7 + 0.6 * speed) - 40);
        const double alpha = l <= 0.8 ? 1 : (1 - l) / 0.2;
        if (alpha <= 0) continue;
        art.draw(canvas, i % 6, centre, 12 + 8 * size, {.alpha = alpha, .rotation = l * (6 * spin - 3)});
    }
    canvas.restore();
}

} // namespace kavo::match3
