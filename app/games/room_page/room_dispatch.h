// What the room page shows for a snapshot: the retired-game page, the unavailable page, a game's online
// view, or the header page; and the row of the dispatch that names the view and its extras for a game.
#pragma once

#include "base/json.h"
#include "games/shell/game_family.h"

#include <QString>

#include <optional>

namespace kavo {

class GameEventWatch;
class GameOnlineViews;

// The extras that only some views take; the callbacks are the page's own.
enum class RoomViewExtra { none, jigsaw, match3, tacitQuiz };

// The game as the family table reads its id: the id its view is registered under, and the board size,
// gomoku rule or draughts variant the id sets.
struct RoomDispatchRow {
    GameFamilyMember game;
    RoomViewExtra extra = RoomViewExtra::none;

    friend bool operator==(const RoomDispatchRow&, const RoomDispatchRow&) = default;
};

// The first row that matches the room's game id (or its position's family), registered or not.
[[nodiscard]] std::optional<RoomDispatchRow> roomDispatchRow(const Json& room);

// Games that are no longer offered: their rooms show the retired-game page.
[[nodiscard]] bool delistedGameRoom(const Json& room);

enum class RoomPageKind { delisted, unavailable, onlineView, header };

// The page for the snapshot, in this order: retired game, unavailable position, a registered online view
// for a position, else the header page. Without visible content (signed out, locked) always the header.
[[nodiscard]] RoomPageKind roomPageKind(const GameOnlineViews* views, const std::optional<Json>& room, bool contentVisible);

// The live flag of the views: false only for a room on the event socket whose watcher lost its connection.
[[nodiscard]] bool roomLive(bool realtime, const GameEventWatch* events);

// The room's "game"."id", or empty.
[[nodiscard]] QString roomGameId(const Json& room);

} // namespace kavo
