// What the tables' result sheets read alike: a score's sign, the rows' seat order, a seat the table tells
// nothing about, the rematch's progress, a row's tint and face, the column on the result's card, and the
// frame a sheet stands on.
#pragma once

#include "games/shell/game_online_views.h"
#include "games/shell/game_texts.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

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

// The frame a table's result sheet stands on: what the sheet shows, worked out once before it becomes
// views (the model its tests read), under the sheet's name; and, for a sheet that takes it, the result's
// card with its gold band and the column on it.
template <class Model>
class CardsResultSheetOf : public QWidget {
public:
    [[nodiscard]] const Model& model() const { return model_; }

protected:
    CardsResultSheetOf(const QString& name, Model model, QWidget* parent) : QWidget(parent), model_(std::move(model))
    {
        setObjectName(name);
    }

    // The result's card over the whole sheet, its band bandHeight high and gold on the model's win
    // (darkWarm in the dark theme), and the column on it.
    [[nodiscard]] QVBoxLayout* bandedColumn(double bandHeight, QColor darkWarm)
    {
        return cardsResultColumn(this, model_.won, bandHeight, darkWarm);
    }

    const Model model_;
};

} // namespace kavo::cards
