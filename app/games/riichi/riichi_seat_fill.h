// The panel of a waiting riichi room: the four seats with who holds them, the match length, and the
// host's buttons that seat a computer on the first open seat or take one away, one action at a time.
// The panel never changes the seats itself: an accepted action comes back as a new room.
#pragma once

#include "games/cards/cards_seat_fill.h"
#include "games/shell/game_registries.h"

#include <optional>

namespace kavo {
class Clock;
class GameFeedback;
}

namespace kavo::riichi {

struct RiichiSeatFillInputs {
    Json seats = Json::array();    // entry i: null open, "bot:…" a computer, anything else a player
    bool isHost = false;
    std::optional<QString> length; // none hides the length chip
    std::function<QCoro::Task<bool>(Json action)> onAction;
    std::function<GameSeatInfo(int seat)> seatInfo;
};

class RiichiSeatFill final : public cards::CardsSeatFill {
    Q_OBJECT
public:
    RiichiSeatFill(RiichiSeatFillInputs inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);

    // The lowest of the first four seats with nobody on it; a missing entry counts as open.
    [[nodiscard]] static std::optional<int> firstOpenSeat(const Json& seats);
    // The seats that are held, by players and computers alike.
    [[nodiscard]] static int takenSeats(const Json& seats);

protected:
    void fill(QWidget* content) override;
    [[nodiscard]] QString refusalText() const override;

private:
    QWidget* seat(int index, QWidget* parent);

    RiichiSeatFillInputs inputs_;
};

// The inputs of the waiting room's panel: the room's seats, the host flag, the options' "length".
[[nodiscard]] RiichiSeatFillInputs riichiSeatFillInputs(const GamePreStartInputs& inputs);

void registerRiichiSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

// A computer's seat as the table names it, by its seat number ("Bot 1" on the second seat), with its robot face.
[[nodiscard]] GameSeatInfo riichiComputerSeat(QWidget* context, int seat);
// The waiting room's players panel names and pictures riichi's computers so too.
void registerRiichiComputerSeats(GameComputerSeats& seats);

} // namespace kavo::riichi
