/*
 * Decides which page a room snapshot gets, from the snapshot, the registered views and a
 * visibility flag. roomPageKind runs a chain of tests in which the first hit wins; it relies on
 * roomDispatchRow, which maps the game id, or failing that the position's family, to a view and
 * its extra. A missing id or family reads as an empty string, which simply matches no row.
 */
#include "games/room_page/room_dispatch.h"

#include "games/shell/game_online_views.h"
#include "social/game_event_watch.h"

#include <algorithm>
#include <array>

namespace kavo {
namespace {

QString family(const Json& room)
{
    const Json* position = jsonMember(room, "position");
    const Json* value = position != nullptr ? jsonMember(*position, "family") : nullptr;
    return value != nullptr ? jsonString(*value).value_or(QString()) : QString();
}

// A position that is present but not an object, such as null, counts as having none.
bool positionObject(const Json& room)
{
    const Json* position = jsonMember(room, "position");
    return position != nullptr && position->is_object();
}

} // namespace

QString roomGameId(const Json& room)
{
    const Json* game = jsonMember(room, "game");
    const Json* id = game != nullptr ? jsonMember(*game, "id") : nullptr;
    return id != nullptr ? jsonString(*id).value_or(QString()) : QString();
}

std::optional<RoomDispatchRow> roomDispatchRow(const Json& room)
{
    const QString id = roomGameId(room);
    // The games whose view opens by game id, each with the extra its view takes.
    const std::array<std::pair<const char16_t*, RoomViewExtra>, 21> byId{{
        {u"go_9", RoomViewExtra::none}, {u"go_13", RoomViewExtra::none}, {u"go_19", RoomViewExtra::none},
        {u"reversi", RoomViewExtra::none}, {u"connect_four", RoomViewExtra::none}, {u"hex", RoomViewExtra::none},
        {u"checkers", RoomViewExtra::none}, {u"draughts_10", RoomViewExtra::none},
        {u"draughts_russian", RoomViewExtra::none}, {u"draughts_brazilian", RoomViewExtra::none},
        {u"ludo", RoomViewExtra::none}, {u"chinese_checkers", RoomViewExtra::none}, {u"doudizhu", RoomViewExtra::none},
        {u"jigsaw", RoomViewExtra::jigsaw}, {u"match3", RoomViewExtra::match3}, {u"tacit_quiz", RoomViewExtra::tacitQuiz},
        {u"mahjong_riichi", RoomViewExtra::none}, {u"guandan", RoomViewExtra::none}, {u"paodekuai", RoomViewExtra::none},
        {u"gomoku", RoomViewExtra::none}, {u"renju", RoomViewExtra::none},
    }};
    // Only exact ids match: "go_13" is found, while an id such as "go_15" falls through to the
    // family test.
    for (const auto& [name, extra] : byId)
        if (id == name) return RoomDispatchRow{gameFamilyMember(id), extra};
    // Chess and xiangqi are known by the position's family, not by the id.
    const QString kind = family(room);
    // The family name stands in for the id here, so an id outside the table with the family
    // "chess" opens the view of "chess".
    if (kind == u"xiangqi" || kind == u"chess") return RoomDispatchRow{gameFamilyMember(kind), RoomViewExtra::none};
    return std::nullopt;
}

bool delistedGameRoom(const Json& room)
{
    static const std::array<const char16_t*, 6> retired{u"checkers_canadian", u"checkers_pool", u"halma",
                                                        u"tic_tac_toe", u"quiz_team", u"escape_coop"};
    const QString id = roomGameId(room);
    return std::any_of(retired.begin(), retired.end(), [&](const char16_t* name) { return id == name; });
}

RoomPageKind roomPageKind(const GameOnlineViews* views, const std::optional<Json>& room, bool contentVisible)
{
    if (!room || !contentVisible)
        return RoomPageKind::header;
    // This test needs just the game id and so comes before the position test: a retired room
    // without a position still gets its own page.
    if (delistedGameRoom(*room))
        return RoomPageKind::delisted;
    if (!positionObject(*room))
        return RoomPageKind::header;
    // Indexing a const object requires the key to be there, which the test above has established.
    const Json* error = jsonMember((*room)["position"], "error");
    if (error != nullptr && jsonString(*error) == QStringLiteral("unavailable"))
        return RoomPageKind::unavailable;
    const std::optional<RoomDispatchRow> row = roomDispatchRow(*room);
    // A view nobody registered counts as no row at all.
    if (row && views != nullptr && views->contains(row->game.piece))
        return RoomPageKind::onlineView;
    return RoomPageKind::header;
}

bool roomLive(bool realtime, const GameEventWatch* events)
{
    // A null watcher counts as live; it takes realtime plus a watcher that reports no connection
    // to give false.
    return !(realtime && events != nullptr && !events->connected());
}

} // namespace kavo
