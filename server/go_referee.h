// Go refereed on the server with the rules of the go library, on 9, 13 or 19 lines: a stone is placed by
// row and column (ko and suicide refused), a pass is a move, and two passes in a row open the counting
// phase in a room that counts by agreement (both players mark dead stones, by group or by region, and
// accept the count, or resume play) or end the game with the bare area count otherwise. The host's
// "colors" choice names who moves first; a handicap of two or more gives Black its stones and White the
// first move. The position carries the board, the seats' stones, the last move with its captures, the
// legal points, captures, komi, handicap and move count, the counting state and the final scores, beside
// the two-seat record of moves ("-1" a pass), draw offers and resignation.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* go9GameId = "go_9";
inline constexpr const char* go13GameId = "go_13";
inline constexpr const char* go19GameId = "go_19";

class GoReferee final : public TwoSeatReferee {
public:
    explicit GoReferee(int size) : size_(size) {}

    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    [[nodiscard]] std::optional<Json> botAction(const Json& position, int seat, GameRandom& random) const override;
    // The plain form with the counting deadline stamped at the action's time.
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    // The position with the server's time under "clock"."server_now", against which the deadline is read.
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    // The counting deadline; at once for a count opened without a time (a computer seat's pass).
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> sharedPhase(const Json& position) const override;
    // Stamps a missing deadline, or counts the board when the deadline has come.
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;

protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;

private:
    // The counting phase's actions: marks, acceptance, resumption.
    [[nodiscard]] Outcome count(const Json& position, int seat, const Json& action) const;
    // Why the side to move may not play the point in this position (with its handicap and komi), or none.
    [[nodiscard]] std::optional<QString> refusal(const Json& position, int point) const;
    // Writes what the board shows after the moves: cells, last move, legal points, captures.
    void describe(Json& position) const;

    int size_;
};

} // namespace kavo::gameserver
