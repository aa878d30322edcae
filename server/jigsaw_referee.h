// The jigsaw refereed on the server: one shared board for every seat ("coop", with holds on the groups a
// seat drags) or one board per seat on the same cut ("race", first to finish wins). Each viewer's position
// carries the board that viewer plays; holds lapse on the clock.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* jigsawGameId = "jigsaw";

class JigsawReferee final : public GameReferee {
public:
    // How long a grab holds a group for its seat.
    static constexpr std::int64_t holdMillis = 30'000;

    // Options "mode" ("race", else coop), "pieces", "rotate" and "source" (a built-in picture or a chat photo).
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    // At time 0; the rooms call applyAt.
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "grab", "release", "drop" (on the table or into the tray; a race drop names its board's "rev"),
    // "join" and "leave" while the puzzle runs, "rematch" once it is over.
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    // The first moment a hold has lapsed.
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    // Drops the holds that have lapsed.
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] std::optional<QString> optionsRefusal(const Json& options) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
    [[nodiscard]] bool refereesLeave() const override { return true; }
    [[nodiscard]] bool refereesJoin() const override { return true; }
};

} // namespace kavo::gameserver
