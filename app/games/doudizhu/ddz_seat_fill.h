// The doudizhu waiting room's seat panel: the three seats (open, a computer, a person), the host's button
// that fills the lowest open seat with a computer and the ones that take computers out again, one action
// at a time; a refusal plays the illegal cue and says so in a snack bar.
#pragma once

#include "base/clock.h"
#include "games/cards/cards_seat_fill.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_registries.h"

#include <vector>

namespace kavo::doudizhu {

// A seat entry that is a text beginning "bot:".
[[nodiscard]] bool ddzIsBotSeat(const Json& seat);

class DdzSeatFill final : public cards::CardsSeatFill {
public:
    DdzSeatFill(GamePreStartInputs inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);

    // The seat whose column carries the add button, or -1.
    [[nodiscard]] int addSeat() const;
    [[nodiscard]] int occupied() const;

protected:
    // The panel is built once: an action in flight only disables its buttons.
    void busyChanged() override;
    [[nodiscard]] QString refusalText() const override;

private:
    [[nodiscard]] QWidget* seat(int index, bool withAdd);

    GamePreStartInputs inputs_;
    std::vector<QWidget*> buttons_;
};

void registerDdzSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

// A computer's seat as the table names it, by its seat number ("Bot 2" on the third seat), with its robot face.
[[nodiscard]] GameSeatInfo ddzComputerSeat(QWidget* context, int seat);
// The waiting room's players panel names and pictures doudizhu's computers so too.
void registerDdzComputerSeats(GameComputerSeats& seats);

} // namespace kavo::doudizhu
