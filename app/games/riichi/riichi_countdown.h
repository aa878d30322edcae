// The riichi turn countdown and the small status pieces drawn with it: the clock notifier the countdown
// displays listen to (and nothing else), the countdown colour, the seconds pill, the countdown ring, the
// point stick and the robot face of computer seats.
#pragma once

#include "base/timestamp.h"
#include "games/shell/game_ticker.h"
#include "games/cards/cards_countdown.h"
#include "games/cards/cards_seconds_pill.h"

#include <QColor>
#include <QWidget>


class QPainter;

namespace kavo::riichi {

// The time of the screen's clock; only countdown displays listen to it.
using RiichiTicker = GameTickerOf<Timestamp>;

// A seat's countdown on the screen's clock.
using RiichiCountdown = cards::CardsCountdownOf<Timestamp>;

// Mint above 6 s, amber above 3 s, red below.
[[nodiscard]] inline QRgb riichiCountdownColor(std::int64_t remainingMs) { return cards::cardsTimeLeftColor(remainingMs, 6000, 3000); }

// The ring around a chip's avatar: a dark track, then the arc from the top clockwise through the fraction.
void riichiPaintRing(QPainter& painter, const QRectF& box, double fraction, QColor color);

// A point stick in the box (its height 0.2 of its length): a red dot for a deposit, four ink dots for a
// repeat count.
void riichiPaintStick(QPainter& painter, const QRectF& box, bool honba);

// The seconds left beside the own action buttons: the clock and the seconds at 14 px, extra bold, on the
// countdown colour.
struct RiichiSecondsLook {
    [[nodiscard]] static QRgb color(std::int64_t remainingMs) { return riichiCountdownColor(remainingMs); }
    [[nodiscard]] static QSize size(const QWidget& pill);
    static void paint(QPainter& painter, const QWidget& pill, int seconds, QRgb color);
};
using RiichiSecondsPill = cards::CardsSecondsPillOf<Timestamp, RiichiSecondsLook>;

// A point stick, length × 0.2 length: one red dot for a riichi deposit, four ink dots for a repeat count.
[[nodiscard]] QWidget* riichiStickIcon(double length, bool honba, QWidget* parent = nullptr);

// The robot face of a computer seat, in one of four colours by seat.
[[nodiscard]] QWidget* riichiBotAvatar(int seat, QWidget* parent = nullptr);
[[nodiscard]] QRgb riichiBotColor(int seat);

} // namespace kavo::riichi
