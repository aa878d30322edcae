// The ludo table's countdown.
#include "games/ludo/ludo_table_pieces.h"

#include <algorithm>

namespace kavo::ludo {

double LudoCountdown::fraction(const GameInstant& now) const
{
    // A ring without a length counts as empty, which also keeps the division away from zero. Past
    // the deadline the remaining time is negative and clamps to 0.
    if (total <= 0) return 0;
    return std::clamp(double(remaining(now)) / double(total), 0.0, 1.0);
}

std::optional<LudoCountdown> ludoMakeCountdown(const LudoView& view, bool online, const GameInstant& receivedAt,
                                               const std::optional<LudoCountdown>& previous,
                                               std::optional<std::int64_t> previousDeadline)
{
    if (!online || !view.isV2 || view.isFinished() || !view.deadlineAt || !view.serverNow) return std::nullopt;
    const std::int64_t left = *view.deadlineAt - *view.serverNow;
    const auto flagged = [&view](const std::vector<bool>& flags) {
        return view.turn && *view.turn >= 0 && std::size_t(*view.turn) < flags.size() && flags[std::size_t(*view.turn)];
    };
    // A bot's or an auto-played turn is short: its ring starts from a second, a person's from fifteen.
    const std::int64_t floor = flagged(view.bots) || flagged(view.trusted) ? 1000 : 15000;
    const bool sameTurn = previous && previousDeadline && *previousDeadline == *view.deadlineAt;
    // A person's new turn with 9000 ms left gets a total of 15000, so its ring starts at 0.6; with
    // 20000 left it starts full. A later view with the same deadline keeps the old total, so the
    // ring goes on shrinking instead of filling up again.
    return LudoCountdown{left, sameTurn ? previous->total : std::max(left, floor), receivedAt};
}

} // namespace kavo::ludo
