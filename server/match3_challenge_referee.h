// The match-3 score challenge refereed on the server: every seat plays the same level with the same seed
// once before a deadline, sends the moves of its try, and the server replays them to score and rank the
// tries. Computer seats play their try with the engine's hints when the challenge starts.
#pragma once

#include "games/match3/match3_spec.h"
#include "server/game_referee.h"

#include <QString>

#include <vector>

namespace kavo::gameserver {

inline constexpr const char* match3GameId = "match3";

// The levels a challenge may name, level n being levels[n - 1], and the SHA-256 of the pack they came from.
struct Match3ChallengeLevels {
    std::vector<match3::Match3Spec> levels;
    QString sha256;
};

// The level pack the clients embed; no levels when it cannot be read.
[[nodiscard]] Match3ChallengeLevels match3EmbeddedLevels();

class Match3ChallengeReferee final : public GameReferee {
public:
    // How long the tries stay open after the start.
    static constexpr std::int64_t challengeMillis = 24LL * 60 * 60 * 1000;

    explicit Match3ChallengeReferee(Match3ChallengeLevels levels);

    // Options {"level": n} (a level of the pack) or none (the default free-scoring board), "chat".
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "submit" with "moves", "score" and "stopped"; "settle" from the host; "leave".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    // The server's time, and "can_settle" for the host while the tries are open.
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> sharedPhase(const Json& position) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    // A player who leaves before sending a try gives up its seat; the others play on.
    [[nodiscard]] bool refereesLeave() const override { return true; }

private:
    Match3ChallengeLevels levels_;
};

} // namespace kavo::gameserver
