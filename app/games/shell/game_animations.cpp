// The thinking dots and the confetti: their painters and their widgets.
#include "games/shell/game_animations.h"

#include "base/seeded_random.h"
#include "verad/verad_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace kavo {
namespace {

// Draws two animations, each split into functions that depend only on a progress value and a
// widget that moves this value from 0 to 1. The dots start their cycle over whenever it ends while
// they are visible; the confetti plays once, at its first show. No piece is remembered between
// frames: each paint works out the whole set again from the time and the area.
constexpr std::array<QRgb, 5> kConfettiPalette = {0xFF4F46E5, 0xFFF59E0B, 0xFFE11D48, 0xFF16A34A, 0xFF0EA5E9};

} // namespace

// Each dot has a cell of size + 2 * gap. With size 6 and gap 2 the centres are 5, 15 and 25, in
// the width of 30 that sizeHint() gives.
double gameThinkingDotCentre(int index, double size, double gap) { return gap + size / 2 + index * (size + 2 * gap); }

double gameThinkingDotOpacity(int index, double value)
{
    // The negative half of the sine is cut off, so a dot rests at 0.3 and peaks at 1. Each dot
    // lags the one before by 0.18 of a cycle: the peaks come at 0.25, 0.43 and 0.61. The sine's
    // period is one cycle, so the jump from 1 back to 0 does not show.
    return 0.3 + 0.7 * std::max(0.0, std::sin(2 * std::numbers::pi * (value - 0.18 * index)));
}

void paintGameThinkingDots(QPainter& painter, double value, QRgb color, double size, double gap)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color));
    for (int i = 0; i < 3; ++i) {
        painter.setOpacity(gameThinkingDotOpacity(i, value));
        painter.drawEllipse(QPointF(gameThinkingDotCentre(i, size, gap), size / 2), size / 2, size / 2);
    }
    painter.restore();
}

GameThinkingDots::GameThinkingDots(QRgb color, double size, double gap, QWidget* parent)
    : QWidget(parent), color_(color), size_(size), gap_(gap), animation_(new VeradAnimation(this))
{
    setObjectName(QStringLiteral("game-thinking-dots"));
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Repeats for as long as it is shown; hidden, the animation ends and starts again on the next show.
    animation_->setOnFinished([this] {
        if (isVisible()) cycle();
    });
}

QSize GameThinkingDots::sizeHint() const
{
    return {int(std::ceil((2 * gap_ + size_) * 3)), int(std::ceil(size_))};
}

void GameThinkingDots::setColor(QRgb color)
{
    if (color == color_) return;
    color_ = color;
    update();
}

double GameThinkingDots::value() const { return animation_->value(); }
bool GameThinkingDots::isTicking() const { return animation_->isRunning(); }

void GameThinkingDots::cycle()
{
    // After a full cycle the value stands at 1, so it has to go back to 0 before it can run to 1
    // again.
    animation_->jumpTo(0);
    animation_->animateTo(1, kCycle, QEasingCurve(QEasingCurve::Linear));
}

void GameThinkingDots::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!animation_->isRunning()) cycle();
}

void GameThinkingDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGameThinkingDots(painter, animation_->value(), color_, size_, gap_);
}

std::array<GameConfettiPiece, kGameConfettiPieces> gameConfettiPieces(double t, QSizeF area)
{
    const double w = area.width();
    const double h = area.height();
    // Full opacity for three quarters of the run, then a straight fall to 0: at t = 0.9 it is 0.4.
    const double fade = t < 0.75 ? 1.0 : (1 - t) / 0.25;
    // The fixed seed gives a piece the same five numbers in every frame. Changing the number or
    // order of the draws would change the paths.
    SeededRandom random(7);
    std::array<GameConfettiPiece, kGameConfettiPieces> pieces;
    for (int i = 0; i < kGameConfettiPieces; ++i) {
        const double r1 = random.nextDouble(), r2 = random.nextDouble(), r3 = random.nextDouble(),
                     r4 = random.nextDouble(), r5 = random.nextDouble();
        GameConfettiPiece& piece = pieces[std::size_t(i)];
        piece.x = ((r1 - 0.5) * 0.3 + 0.5) * w + (r2 - 0.5) * w * 1.1 * t;
        // A throw upwards from a quarter of the height, pulled back by the squared term. With r3 =
        // 0.5 a piece climbs to about 0.02 h near t = 0.57 and ends at 0.15 h.
        piece.y = 0.25 * h - (0.55 + 0.5 * r3) * h * t + 0.7 * h * t * t;
        piece.rotation = 6 * r4 + (6 + 8 * r5) * t;
        piece.color = kConfettiPalette[std::size_t(i % 5)];
        piece.opacity = std::clamp(fade, 0.0, 1.0);
    }
    return pieces;
}

void paintGameConfetti(QPainter& painter, double t, QSizeF area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(-4, -2), QPointF(4, 2.5)), 1.5, 1.5);
    for (const GameConfettiPiece& piece : gameConfettiPieces(t, area)) {
        if (piece.opacity <= 0) continue;
        painter.save();
        painter.translate(piece.x, piece.y);
        // The rotation is kept in radians, while QPainter turns by degrees.
        painter.rotate(piece.rotation * 180 / std::numbers::pi);
        painter.setOpacity(piece.opacity);
        painter.fillPath(shape, QColor::fromRgba(piece.color));
        painter.restore();
    }
    painter.restore();
}

GameConfetti::GameConfetti(QWidget* parent) : QWidget(parent), animation_(new VeradAnimation(this))
{
    setObjectName(QStringLiteral("game-confetti"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

double GameConfetti::progress() const { return animation_->value(); }
bool GameConfetti::isRunning() const { return animation_->isRunning(); }

void GameConfetti::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is not cleared again, so hiding and showing the widget does not replay the
    // confetti.
    if (started_) return;
    started_ = true;
    animation_->animateTo(1, kDuration, QEasingCurve(QEasingCurve::Linear));
}

void GameConfetti::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGameConfetti(painter, animation_->value(), QSizeF(size()));
}

} // namespace kavo
