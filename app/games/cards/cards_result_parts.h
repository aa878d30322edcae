// What the tables' result sheets read alike: a score's sign, the rows' seat order, a seat the table tells
// nothing about, the rematch's progress, a row's tint and face, and the column on the result's card.
#pragma once

#include "games/shell/game_online_views.h"
#include "games/shell/game_texts.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace kavo::cards {

// A plus before a number of 1 or more, otherwise the plain number.
[[nodiscard]] QString cardsSignedText(int value);

// The rows' seats: the own seat first, then the ones after it; a spectator's (no seat of the table's)
// in seat order.
[[nodiscard]] std::vector<int> cardsResultOrder(int mySeat, int seats);

// The seat as the table tells it, or "Opponent" without a face where it tells nothing.
[[nodiscard]] GameSeatInfo cardsResultSeat(const std::function<GameSeatInfo(int)>& seatInfo, int seat);

// The rematch at the end of a game: how many have not agreed, whether the own seat has, and the first other
// seat of a person (never a computer) that asks.
struct CardsRematchProgress {
    int missing = 0;
    bool ownReady = false;
    std::optional<int> firstAsker;

    // Once the own seat agreed, "rematch_wait_n" with the count; else "wants_rematch" naming the first
    // asker; none when everyone agreed or nobody else asks.
    [[nodiscard]] std::optional<QString> line(const std::function<QString(const char* key, const GameTextArgs& args)>& text,
                                              const std::function<QString(int seat)>& nameOf) const;
};

template <std::size_t N>
[[nodiscard]] CardsRematchProgress cardsRematchProgress(const std::array<bool, N>& rematch, const std::array<bool, N>& bots,
                                                        int mySeat)
{
    CardsRematchProgress progress;
    progress.ownReady = mySeat >= 0 && std::size_t(mySeat) < N && rematch[std::size_t(mySeat)];
    for (std::size_t seat = 0; seat < N; ++seat) {
        if (!rematch[seat]) ++progress.missing;
        else if (int(seat) != mySeat && !bots[seat] && !progress.firstAsker) progress.firstAsker = int(seat);
    }
    return progress;
}

// A translucent top over an opaque bottom, each channel rounded to the nearest value.
[[nodiscard]] QRgb cardsOver(QRgb top, QRgb bottom);

// The seat's face, a 34-px disc 10 in and 8 down from the row's corner, where the seat has one.
void cardsResultFace(QWidget* row, const GameSeatInfo& seat);

// The result's card filling the sheet (its header band headerHeight high, darkWarm its gold in the dark
// theme) and the column on it, 18 in from its edges with 8 between its rows.
[[nodiscard]] QVBoxLayout* cardsResultColumn(QWidget* sheet, bool won, double headerHeight, QColor darkWarm);

} // namespace kavo::cards
