// Chinese checkers refereed on the server for two, three, four or six seats with the rules of the Chinese
// checkers library: a whole move is sent by its origin and target, a seat may leave the race (its marbles
// come off and the others play on), and the match ends when one seat is left racing or the move limit is
// reached. The position is the version-3 room state (board, seats' camps and colours, turn, the mover's
// legal targets with their landing paths, the last move, progress, finishing order and ranking, computer
// and auto-play flags, the turn's deadline) plus the record of moves it is replayed from.
//
// Seats left open at the start are computer seats. Every turn has a deadline: thirty seconds for a person,
// one second for a computer seat or a seat on auto-play. A computer seat plays the library's opponent at
// its first level when its second is up; a person whose time runs out gets a move made for them, and after
// two such moves in a row the seat goes on auto-play until its player takes over.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* chineseCheckersGameId = "chinese_checkers";

class ChineseCheckersReferee final : public GameReferee {
public:
    static constexpr std::int64_t personMillis = 30000;
    static constexpr std::int64_t computerMillis = 1000;
    // Missed deadlines in a row after which a seat goes on auto-play.
    static constexpr int timeoutsToAutoPlay = 2;

    // Nobody is a computer and the clock starts at time 0.
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    // At the time the position was last changed.
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "move" with "from_row", "from_col", "row", "col"; "resign"; "trust"; "untrust"; once over, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    // The position with the server's time; the legal targets only for the seat to move.
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    // The move of the seat whose deadline is up: its computer's, or one made for a person out of time.
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    // A finished table's "rematch" is a wish of the seat; once every person wishes one, the next round starts
    // with the same computer seats.
    [[nodiscard]] bool refereesRematch() const override { return true; }

private:
    [[nodiscard]] Outcome rematch(const Json& position, int seat, const GameMoment& moment) const;
};

} // namespace kavo::gameserver
