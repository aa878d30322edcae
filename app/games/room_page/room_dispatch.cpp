#include "games/room_page/room_dispatch.h"

#include "games/draughts/draughts_rules.h"
#include "games/gomoku/gomoku_rules.h"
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
    const std::string key = id.toStdString();
    const auto row = [](const char* view) { return RoomDispatchRow{QString::fromLatin1(view)}; };
    if (id == u"go_9" || id == u"go_13" || id == u"go_19") {
        RoomDispatchRow go = row("GoOnlineView");
        go.boardSize = id == u"go_13" ? 13 : id == u"go_19" ? 19 : 9;
        return go;
    }
    if (id == u"reversi") return row("ReversiOnlineView");
    if (id == u"connect_four") return row("Connect4OnlineView");
    if (id == u"hex") return row("HexOnlineView");
    if (id == u"checkers" || id == u"draughts_10" || id == u"draughts_russian" || id == u"draughts_brazilian") {
        RoomDispatchRow draughts = row("DraughtsOnlineView");
        draughts.variant = QString::fromStdString(
            std::string(draughts::draughtsVariantName(draughts::draughtsVariantForGameId(key))));
        return draughts;
    }
    if (id == u"ludo") return row("LudoOnlineView");
    if (id == u"chinese_checkers") return row("CcOnlineView");
    if (id == u"doudizhu") return row("DdzOnlineView");
    if (id == u"jigsaw") {
        RoomDispatchRow jigsaw = row("JigsawOnlineView");
        jigsaw.extra = RoomViewExtra::jigsaw;
        return jigsaw;
    }
    if (id == u"match3") {
        RoomDispatchRow match = row("Match3OnlineView");
        match.extra = RoomViewExtra::match3;
        return match;
    }
    if (id == u"tacit_quiz") {
        RoomDispatchRow tacit = row("TacitQuizOnlineView");
        tacit.extra = RoomViewExtra::tacitQuiz;
        return tacit;
    }
    if (id == u"mahjong_riichi") return row("RiichiOnlineView");
    if (id == u"guandan") return row("GuandanOnlineView");
    if (id == u"paodekuai") return row("PdkOnlineView");
    if (id == u"gomoku" || id == u"renju") {
        RoomDispatchRow gomoku = row("GomokuOnlineView");
        gomoku.rule = QString::fromStdString(std::string(gomoku::gomokuRuleName(gomoku::gomokuRuleForGameId(key))));
        return gomoku;
    }
    const QString kind = family(room);
    if (kind == u"xiangqi") return row("XiangqiOnlineView");
    if (kind == u"chess") return row("ChessOnlineView");
    return std::nullopt;
}

bool delistedGameRoom(const Json& room)
{
    static const std::array<const char16_t*, 6> retired{u"checkers_canadian", u"checkers_pool", u"halma",
                                                        u"tic_tac_toe", u"quiz_team", u"escape_coop"};
    const QString id = roomGameId(room);
    return std::any_of(retired.begin(), retired.end(), [&](const char16_t* name) { return id == name; });
}

RoomPageKind roomPageKind(const std::optional<Json>& room, bool contentVisible)
{
    if (!room || !contentVisible)
        return RoomPageKind::header;
    if (delistedGameRoom(*room))
        return RoomPageKind::delisted;
    if (!positionObject(*room))
        return RoomPageKind::header;
    const Json* error = jsonMember((*room)["position"], "error");
    if (error != nullptr && jsonString(*error) == QStringLiteral("unavailable"))
        return RoomPageKind::unavailable;
    const std::optional<RoomDispatchRow> row = roomDispatchRow(*room);
    // A view nobody registered counts as no row at all.
    if (row && GameOnlineViews::instance().contains(row->view))
        return RoomPageKind::onlineView;
    return RoomPageKind::header;
}

bool roomLive(bool realtime, const GameEventWatch* events)
{
    return !(realtime && events != nullptr && !events->connected());
}

} // namespace kavo
