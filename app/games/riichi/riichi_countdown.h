// The riichi turn countdown and the small status pieces drawn with it: the clock notifier the countdown
// displays listen to (and nothing else), the countdown colour, the seconds pill, the countdown ring, the
// point stick and the robot face of computer seats.
#pragma once

#include "base/timestamp.h"
#include "games/cards/cards_clock.h"

#include <QColor>
#include <QWidget>


class QPainter;

namespace kavo::riichi {

// The time of the screen's clock; only countdown displays listen to it.
using RiichiTicker = cards::CardsClockOf<Timestamp>;

struct RiichiCountdown {
    std::int64_t remainingMs = 0; // at startedAt; negative once past
    std::int64_t totalMs = 1000;  // at least 1000
    Timestamp startedAt;

    [[nodiscard]] std::int64_t remaining(Timestamp now) const;
    [[nodiscard]] double fraction(Timestamp now) const;
};

// Mint above 6 s, amber above 3 s, red below.
[[nodiscard]] QRgb riichiCountdownColor(std::int64_t remainingMs);
// Whole seconds left, rounded up, within 0..99.
[[nodiscard]] int riichiPillSeconds(std::int64_t remainingMs);

// The ring around a chip's avatar: a dark track, then the arc from the top clockwise through the fraction.
void riichiPaintRing(QPainter& painter, const QRectF& box, double fraction, QColor color);

// A point stick in the box (its height 0.2 of its length): a red dot for a deposit, four ink dots for a
// repeat count.
void riichiPaintStick(QPainter& painter, const QRectF& box, bool honba);

// The seconds left beside the own action buttons, on the countdown colour.
class RiichiSecondsPill final : public QWidget {
public:
    RiichiSecondsPill(RiichiCountdown countdown, RiichiTicker& ticker, QWidget* parent = nullptr);
    [[nodiscard]] int seconds() const;
    [[nodiscard]] QRgb color() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RiichiCountdown countdown_;
    RiichiTicker& ticker_;
};

// A point stick, length × 0.2 length: one red dot for a riichi deposit, four ink dots for a repeat count.
class RiichiStickIcon final : public QWidget {
public:
    RiichiStickIcon(double length, bool honba, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double length_;
    bool honba_;
};

// The robot face of a computer seat, in one of four colours by seat.
class RiichiBotAvatar final : public QWidget {
public:
    explicit RiichiBotAvatar(int seat, QWidget* parent = nullptr);
    [[nodiscard]] static QRgb colorOf(int seat);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int seat_;
};

} // namespace kavo::riichi
