// The panel of a waiting paodekuai room: the three seats and who sits on them, how the hand starts, and
// the host's buttons that seat a computer on the lowest open seat or take one away, one action at a time.
#pragma once

#include "games/cards/cards_seat_fill.h"
#include "games/shell/game_registries.h"

namespace kavo {
class Clock;
class GameFeedback;
}

namespace kavo::paodekuai {

class PdkSeatFill final : public cards::CardsSeatFill {
    Q_OBJECT
public:
    PdkSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);

    // The lowest of the three seats with nobody on it.
    [[nodiscard]] static std::optional<int> firstOpenSeat(const Json& seats);

protected:
    void fill(QWidget* content) override;
    [[nodiscard]] QString refusalText() const override;

private:
    GamePreStartInputs inputs_;
};

void registerPdkSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

// A computer's seat as the table names it, by its seat number ("Bot 2" on the third seat), with its robot face.
[[nodiscard]] GameSeatInfo pdkComputerSeat(QWidget* context, int seat);
// The waiting room's players panel names and pictures paodekuai's computers so too.
void registerPdkComputerSeats(GameComputerSeats& seats);

} // namespace kavo::paodekuai
