// The hall's lists, read key by key from the server's items.
#include "games/hall/hall_lists.h"

#include "games/shell/game_catalog.h"

#include <algorithm>

namespace kavo {
namespace {

// Filters and sorts the hall's games and rooms without changing the input: the list functions copy
// matching items into a new vector. The small readers turn a missing key into false, an empty
// string or -1, so the filters can test an incomplete item directly. Room filters also take the
// games and drop a room whose game is not among them. Active, open and invited rooms never
// overlap: a seat makes a room active, and without one the invited flag decides between the other
// two.
bool isTrue(const Json& item, const char* key)
{
    const auto found = item.find(key);
    return found != item.end() && found->is_boolean() && found->get<bool>();
}

// Callers can't tell a missing key from an empty text; both come back as an empty string.
QString textOf(const Json& item, const char* key)
{
    const auto found = item.find(key);
    return found == item.end() ? QString() : jsonString(*found).value_or(QString());
}

bool hasGame(const std::vector<Json>& games, const QString& id)
{
    return std::any_of(games.begin(), games.end(), [&](const Json& g) { return hallIdOf(g) == id; });
}

} // namespace

// Applied in hallGamesOf. Rooms of these games then drop out as well wherever that reduced list is
// passed to a room filter.
const QStringList& hallDelistedGameIds()
{
    static const QStringList ids{QStringLiteral("checkers_canadian"), QStringLiteral("checkers_pool"), QStringLiteral("halma"),
                                 QStringLiteral("tic_tac_toe"),       QStringLiteral("quiz_team"),     QStringLiteral("escape_coop")};
    return ids;
}

// Only hallFilteredGames leaves these out. They remain in the result of hallGamesOf, so rooms
// playing a variant still find their game.
const QStringList& hallVariantGameIds()
{
    static const QStringList ids{QStringLiteral("renju"),   QStringLiteral("go_13"),            QStringLiteral("go_19"),
                                 QStringLiteral("checkers"), QStringLiteral("draughts_russian"), QStringLiteral("draughts_brazilian")};
    return ids;
}

// The index in this list is the sort position in hallFilteredGames, from doudizhu at 0 to hex at
// 16.
const QStringList& hallGameOrder()
{
    static const QStringList ids{QStringLiteral("doudizhu"),        QStringLiteral("gomoku"),       QStringLiteral("xiangqi"),
                                 QStringLiteral("go_9"),            QStringLiteral("ludo"),         QStringLiteral("guandan"),
                                 QStringLiteral("chess"),           QStringLiteral("chinese_checkers"), QStringLiteral("mahjong_riichi"),
                                 QStringLiteral("paodekuai"),       QStringLiteral("tacit_quiz"),   QStringLiteral("jigsaw"),
                                 QStringLiteral("match3"),          QStringLiteral("reversi"),      QStringLiteral("connect_four"),
                                 QStringLiteral("draughts_10"),     QStringLiteral("hex")};
    return ids;
}

QString hallIdOf(const Json& item) { return item.is_object() ? textOf(item, "id") : QString(); }

std::vector<Json> hallGamesOf(const std::vector<Json>& games)
{
    std::vector<Json> kept;
    for (const Json& game : games)
        if (!hallDelistedGameIds().contains(hallIdOf(game))) kept.push_back(game);
    return kept;
}

QStringList veradGameCategoriesFor(const std::vector<Json>& games)
{
    QStringList keys;
    for (const VeradGameCategory& category : veradGameCategories()) {
        // The "all" key passes before any game is tested, so it stays even when the list of games
        // is empty.
        if (category.key == u"all" || std::any_of(games.begin(), games.end(), category.contains)) keys << category.key;
    }
    return keys;
}

QString hallActiveCategory(const std::vector<Json>& hallGames, const QString& category)
{
    return veradGameCategoriesFor(hallGames).contains(category) ? category : QStringLiteral("all");
}

std::vector<Json> hallFilteredGames(const std::vector<Json>& hallGames, const QString& activeCategory)
{
    const auto& categories = veradGameCategories();
    // An unknown category finds no entry, and the loop below then filters by variant alone.
    const auto category = std::find_if(categories.begin(), categories.end(),
                                       [&](const VeradGameCategory& c) { return c.key == activeCategory; });
    std::vector<Json> kept;
    for (const Json& game : hallGames) {
        if (hallVariantGameIds().contains(hallIdOf(game))) continue;
        if (category != categories.end() && !category->contains(game)) continue;
        kept.push_back(game);
    }
    const auto position = [](const QString& id) {
        const qsizetype at = hallGameOrder().indexOf(id);
        // Games outside the order list share position 17, right after the last listed one. The
        // number must grow with the list, or an unlisted game would tie with a listed one.
        return at < 0 ? qsizetype(17) : at;
    };
    std::stable_sort(kept.begin(), kept.end(), [&](const Json& a, const Json& b) {
        const QString ia = hallIdOf(a), ib = hallIdOf(b);
        const qsizetype pa = position(ia), pb = position(ib);
        // The id settles ties, so unlisted games come out alphabetically whatever order the server
        // sent.
        return pa != pb ? pa < pb : ia < ib;
    });
    return kept;
}

// Seat 0 is a real seat, so callers compare with 0 and must not use the result as a truth value.
int hallMySeat(const Json& room)
{
    const auto found = room.find("my_seat");
    if (found == room.end()) return -1;
    const std::optional<std::int64_t> seat = jsonInt64(*found);
    // The range is checked on the 64-bit value before it is narrowed to int: 3 stays 3, while -2
    // and 5000000 both give -1.
    return seat && *seat >= 0 && *seat < 1'000'000 ? int(*seat) : -1;
}

std::vector<Json> hallActiveRooms(const std::vector<Json>& hallGames, const std::vector<Json>& rooms)
{
    std::vector<Json> kept;
    for (const Json& room : rooms) {
        const QString phase = textOf(room, "phase");
        if (hasGame(hallGames, textOf(room, "game_id")) && hallMySeat(room) >= 0 && (phase == u"waiting" || phase == u"playing"))
            kept.push_back(room);
    }
    // Games being played come before waiting ones, and within a phase the latest update leads. The
    // times are compared as text, so this order relies on them sharing one sortable format.
    std::stable_sort(kept.begin(), kept.end(), [](const Json& a, const Json& b) {
        const bool pa = textOf(a, "phase") == u"playing", pb = textOf(b, "phase") == u"playing";
        if (pa != pb) return pa;
        return textOf(a, "updated_at") > textOf(b, "updated_at");
    });
    return kept;
}

std::vector<Json> hallOpenRooms(const std::vector<Json>& hallGames, const std::vector<Json>& rooms)
{
    std::vector<Json> kept;
    for (const Json& room : rooms) {
        if (!hasGame(hallGames, textOf(room, "game_id")) || isTrue(room, "invited") || hallMySeat(room) >= 0) continue;
        if (textOf(room, "phase") != u"waiting") continue;
        const auto seats = room.find("seats");
        // A free seat is a null entry: [null, 7] is open, [3, 7] is full. A missing, empty or
        // non-array "seats" counts as having no free seat.
        const bool free = seats != room.end() && seats->is_array() &&
                          std::any_of(seats->begin(), seats->end(), [](const Json& s) { return s.is_null(); });
        if (free) kept.push_back(room);
    }
    return kept;
}

// Unlike hallOpenRooms this doesn't look at the seats, so an invitation is listed even when none
// is free.
std::vector<Json> hallInvitedRooms(const std::vector<Json>& hallGames, const std::vector<Json>& rooms)
{
    std::vector<Json> kept;
    for (const Json& room : rooms)
        if (hasGame(hallGames, textOf(room, "game_id")) && isTrue(room, "invited") && hallMySeat(room) < 0 &&
            textOf(room, "phase") == u"waiting")
            kept.push_back(room);
    return kept;
}

// A filter other than "invited" or "mine" keeps each room whose game is known. The phase isn't
// checked and the input order stays.
std::vector<Json> hallFilteredRooms(const std::vector<Json>& games, const std::vector<Json>& rooms, const QString& filter)
{
    std::vector<Json> kept;
    for (const Json& room : rooms) {
        if (!hasGame(games, textOf(room, "game_id"))) continue;
        if (filter == u"invited" && !isTrue(room, "invited")) continue;
        if (filter == u"mine" && hallMySeat(room) < 0) continue;
        kept.push_back(room);
    }
    return kept;
}

// The pointer leads into games itself, so it is valid only while that vector lives unchanged;
// don't pass a temporary.
const Json* hallGameOf(const std::vector<Json>& games, const Json& room)
{
    const QString id = textOf(room, "game_id");
    for (const Json& game : games)
        if (hallIdOf(game) == id) return &game;
    return nullptr;
}

} // namespace kavo
