// A number outside the integer range is unreadable, not cast: the cast of such a double is undefined.
#include "games/match3/match3_kept_try.h"

#include <cmath>
#include <limits>

namespace kavo::match3 {
namespace {

// Turns the kept text of a try into moves and a stop flag, and writes moves back as JSON pairs.
// Reading is all or nothing: both numbers of a move go through cellOf, and the first one that
// fails makes the whole text count as unreadable, so no shortened list of moves comes back.
std::optional<int> cellOf(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // The upper bound is exclusive at 2147483648, which a double holds exactly, so 2147483647.5
    // still passes and is cut to 2147483647.
    if (!std::isfinite(number) || number < double(std::numeric_limits<int>::min())
        || number >= double(std::numeric_limits<int>::max()) + 1.0)
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

std::optional<std::pair<std::vector<Match3Move>, bool>> match3KeptTry(const QString& text)
{
    Json stored;
    try {
        stored = parseJson(text.toUtf8());
    } catch (const KavoError&) {
        return std::nullopt;
    }
    if (!stored.is_object()) return std::nullopt;
    const Json* list = jsonMember(stored, "moves");
    if (!list || !list->is_array()) return std::nullopt;
    std::vector<Match3Move> moves;
    for (const Json& move : *list) {
        if (!move.is_array() || move.size() != 2) return std::nullopt;
        const std::optional<int> from = cellOf(move[0]);
        const std::optional<int> to = cellOf(move[1]);
        if (!from || !to) return std::nullopt;
        moves.push_back({*from, *to});
    }
    const Json* stopped = jsonMember(stored, "stopped");
    // A missing or non-boolean "stopped" reads as false and does not make the text unreadable.
    return std::make_pair(std::move(moves), stopped && stopped->is_boolean() && stopped->get<bool>());
}

Json match3MovesJson(const std::vector<Match3Move>& moves)
{
    Json list = Json::array();
    for (const Match3Move& move : moves) list.push_back(Json::array({move[0], move[1]}));
    return list;
}

} // namespace kavo::match3
