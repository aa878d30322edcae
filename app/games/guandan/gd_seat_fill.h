// The panel of a waiting guandan room: the four seats as two teams (the viewer's in gold), who sits on
// each, how the match starts, and the host's buttons that seat a computer on the lowest open seat or take
// one away, one action at a time.
#pragma once

#include "games/cards/cards_seat_fill.h"
#include "games/shell/game_registries.h"

#include <optional>

class QBoxLayout;

namespace kavo {
class Clock;
class GameFeedback;
}

namespace kavo::guandan {

class GuandanSeatFill final : public cards::CardsSeatFill {
    Q_OBJECT
public:
    GuandanSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);

    // Below this width the two team boxes stand one above the other; so too below the width where a host's
    // seat buttons would break their label side by side.
    static constexpr int kStackBelow = 380;

    [[nodiscard]] bool stacked() const;
    // The lowest of the four seats with nobody on it; a missing entry counts as open.
    [[nodiscard]] static std::optional<int> firstOpenSeat(const Json& seats);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void fill(QWidget* content) override;
    [[nodiscard]] QString refusalText() const override;

private:
    [[nodiscard]] int sideBySideLeast() const;
    QWidget* teamBox(int team, QWidget* parent);
    QWidget* seat(int index, QRgb colour, QWidget* parent);

    GamePreStartInputs inputs_;
    QBoxLayout* teams_ = nullptr;
};

void registerGuandanSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

// A computer's seat as the table names it, by its seat number ("Bot 2" on the second seat), with its robot face.
[[nodiscard]] GameSeatInfo gdComputerSeat(QWidget* context, int seat);
// The waiting room's players panel names and pictures guandan's computers so too.
void registerGuandanComputerSeats(GameComputerSeats& seats);

} // namespace kavo::guandan
