// A seat's seconds left on a pill, repainted at every change of the table's ticker; the table's look gives
// the colour of what is left, the pill's size and its painting.
#pragma once

#include "games/cards/cards_countdown.h"
#include "games/shell/game_ticker.h"

#include <QPainter>
#include <QWidget>

#include <cstdint>

namespace kavo::cards {

// Look: `static QRgb color(std::int64_t remainingMs)`, `static QSize size(const QWidget& pill)` and
// `static void paint(QPainter&, const QWidget& pill, int seconds, QRgb color)`.
template <class Time, class Look>
class CardsSecondsPillOf final : public QWidget {
public:
    // Without a ticker the pill reads no time: 0 seconds, the colour of none left.
    CardsSecondsPillOf(CardsCountdownOf<Time> countdown, GameTickerOf<Time>* ticker, QWidget* parent = nullptr)
        : QWidget(parent), countdown_(countdown), ticker_(ticker)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        if (ticker_ != nullptr) ticker_->listen(this, [this] { update(); });
        setFixedSize(sizeHint());
    }

    [[nodiscard]] int seconds() const { return ticker_ != nullptr ? cardsSecondsShown(remaining()) : 0; }
    [[nodiscard]] QRgb color() const { return Look::color(ticker_ != nullptr ? remaining() : 0); }
    [[nodiscard]] QSize sizeHint() const override { return Look::size(*this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Look::paint(painter, *this, seconds(), color());
    }

private:
    [[nodiscard]] std::int64_t remaining() const { return countdown_.remaining(ticker_->now()); }

    CardsCountdownOf<Time> countdown_;
    GameTickerOf<Time>* ticker_;
};

} // namespace kavo::cards
