// A two-seat game of alternating moves refereed on the server: the position keeps every move played (the
// client replays them), the seat of the first colour, the seat to move, the last move's squares, a draw
// offer and the result. Resigning, offering, accepting and declining a draw are the same for every such
// game; each game says which moves are legal and when a move ends the game.
#pragma once

#include "server/game_referee.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kavo::gameserver {

class TwoSeatReferee : public GameReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // One of the legal moves, chosen at random: the computer seat plays any move the rules allow.
    [[nodiscard]] std::optional<Json> botAction(const Json& position, int seat, GameRandom& random) const override;

protected:
    struct Played {
        std::string entry; // the move as the moves list keeps it
        std::string from;
        std::string to;
        // Set when the move ends the game: its reason ("checkmate", "stalemate", ...).
        std::optional<std::string> end;
        enum class Result { moverWins, moverLoses, draw } result = Result::moverWins;
    };
    // The member of the action as text; empty when it is missing or no text.
    [[nodiscard]] static std::string textAt(const Json& action, const char* key);
    // The action's move after the moves played so far, or why it is refused.
    [[nodiscard]] virtual std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const = 0;
    // Every legal move after the moves played so far, as "move" actions.
    [[nodiscard]] virtual std::vector<Json> legalActions(const std::vector<std::string>& moves) const = 0;
};

} // namespace kavo::gameserver
