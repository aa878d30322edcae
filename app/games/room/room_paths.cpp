// The room paths and the renovated games.
#include "games/room/room_paths.h"

#include "net/api_path.h"
#include "social/social_items.h"

#include <array>

namespace kavo {

// Without a space the path is that of the public hall. A space whose id is missing or not usable
// as text gives an empty segment, which apiPath refuses with ArgumentError, so a broken space
// never falls back to the public hall.
QString gameHallPath(const std::optional<Json>& space)
{
    if (!space) return QStringLiteral("/social/games");
    const Json* id = jsonMember(*space, "id");
    const QString text = id ? socialIdText(*id) : QString();
    return apiPath({u"social", u"spaces", text, u"games"});
}

QString gameRoomPath(const std::optional<Json>& space, const QString& roomId)
{
    return gameHallPath(space) + u'/' + apiPathSegment(roomId);
}

// A room without a "game" object or without a string id counts as not renovated. RoomSession then
// plays the shared feedback for its snapshots and does not turn a repeated action into a retry by
// itself.
bool renovatedGameRoom(const std::optional<Json>& room)
{
    static const std::array<const char*, 23> renovated{
        "chess",    "xiangqi",          "gomoku",      "renju",  "go_9",          "go_13",
        "go_19",    "reversi",          "connect_four", "hex",   "doudizhu",      "checkers",
        "draughts_10", "draughts_russian", "draughts_brazilian", "ludo", "chinese_checkers", "paodekuai",
        "guandan",  "mahjong_riichi",   "tacit_quiz",  "match3", "jigsaw"};
    if (!room) return false;
    const Json* game = jsonMember(*room, "game");
    if (!game || !game->is_object()) return false;
    const Json* id = jsonMember(*game, "id");
    const std::optional<QString> text = id ? jsonString(*id) : std::nullopt;
    if (!text) return false;
    for (const char* known : renovated)
        if (*text == QLatin1String(known)) return true;
    return false;
}

} // namespace kavo
