// The classic puzzle's shuffle and swaps.
#include "server/classic_puzzle_referee.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace kavo::gameserver {
namespace {

// True when each tile's number equals its index, that is 0 to 8 in order. An empty list would pass
// too, so apply checks the tile count before it gets here.
bool solved(const std::vector<std::int64_t>& tiles)
{
    for (std::size_t index = 0; index < tiles.size(); ++index)
        if (tiles[index] != std::int64_t(index)) return false;
    return true;
}

// Reads a cell number from the action and gives none when the member is missing, is no integer or
// lies outside 0 to 8. A returned value can therefore index the tiles without another range check.
std::optional<std::int64_t> cell(const Json& action, const char* key)
{
    const Json* value = jsonMember(action, key);
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> index = jsonInt64(*value);
    if (!index || *index < 0 || *index >= ClassicPuzzleReferee::tileCount) return std::nullopt;
    return index;
}

} // namespace

Json ClassicPuzzleReferee::start(int, const Json&, GameRandom& random) const
{
    std::vector<std::int64_t> tiles(tileCount);
    std::iota(tiles.begin(), tiles.end(), 0);
    // Fisher-Yates by hand: the order of a seed is then the same with every standard library.
    for (std::size_t index = tiles.size() - 1; index > 0; --index)
        std::swap(tiles[index], tiles[random() % (index + 1)]);
    // A shuffle may end where it began; swapping the first two then gives 1, 0, 2, ..., 8, so no
    // game starts already won.
    if (solved(tiles)) std::swap(tiles[0], tiles[1]);
    // The puzzle is solved together: the position says so, and the stage announces a joint completion.
    return Json{{"family", "puzzle"}, {"mode", "cooperative"}, {"status", "playing"}, {"tiles", tiles}, {"moves", 0}, {"winner", nullptr}};
}

GameReferee::Outcome ClassicPuzzleReferee::apply(const Json& position, int, const Json& action) const
{
    const Json* type = jsonMember(action, "type");
    if (!type || jsonString(*type) != u"swap") return {std::nullopt, QStringLiteral("Unknown action")};
    const std::optional<std::int64_t> a = cell(action, "a");
    const std::optional<std::int64_t> b = cell(action, "b");
    if (!a || !b) return {std::nullopt, QStringLiteral("A swap needs two cells from 0 to 8")};
    // Reads both optionals, so it has to follow the check that they are set.
    if (*a == *b) return {std::nullopt, QStringLiteral("A swap needs two different cells")};
    const Json* tilesValue = jsonMember(position, "tiles");
    if (!tilesValue || !tilesValue->is_array() || tilesValue->size() != tileCount)
        return {std::nullopt, QStringLiteral("The puzzle has no tiles")};
    std::vector<std::int64_t> tiles;
    // An entry that is no integer becomes -1, which equals no index, so such a board cannot count
    // as solved.
    for (const Json& tile : *tilesValue) tiles.push_back(jsonInt64(tile).value_or(-1));
    std::swap(tiles[std::size_t(*a)], tiles[std::size_t(*b)]);
    Json next = position;
    next["tiles"] = tiles;
    // A missing count is taken as 0, so the first swap writes 1.
    next["moves"] = jsonInt64(position.value("moves", Json(0))).value_or(0) + 1;
    if (solved(tiles)) {
        next["status"] = "won";
        next["winner"] = "team";
    }
    return {next, QString()};
}

} // namespace kavo::gameserver
