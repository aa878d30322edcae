// What the hall shows of its loaded games and rooms: the hall's games, the grid's games under a category,
// the user's active rooms, open rooms, invitations and the room list under a room filter. Each is a fresh
// list computed from the state's own items.
#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kavo {

// The games the hall never lists, and the variants chosen inside their base game's sheet.
[[nodiscard]] const QStringList& hallDelistedGameIds();
[[nodiscard]] const QStringList& hallVariantGameIds();
// The grid's order of the seventeen games.
[[nodiscard]] const QStringList& hallGameOrder();

[[nodiscard]] QString hallIdOf(const Json& item);
[[nodiscard]] std::vector<Json> hallGamesOf(const std::vector<Json>& games);
// The categories, in their order, that are "all" or hold one of the games.
[[nodiscard]] QStringList veradGameCategoriesFor(const std::vector<Json>& games);
// category when the hall games have it, else "all".
[[nodiscard]] QString hallActiveCategory(const std::vector<Json>& hallGames, const QString& category);
[[nodiscard]] std::vector<Json> hallFilteredGames(const std::vector<Json>& hallGames, const QString& activeCategory);
// The seat of the user in the room, or -1.
[[nodiscard]] int hallMySeat(const Json& room);
[[nodiscard]] std::vector<Json> hallActiveRooms(const std::vector<Json>& hallGames, const std::vector<Json>& rooms);
[[nodiscard]] std::vector<Json> hallOpenRooms(const std::vector<Json>& hallGames, const std::vector<Json>& rooms);
[[nodiscard]] std::vector<Json> hallInvitedRooms(const std::vector<Json>& hallGames, const std::vector<Json>& rooms);
[[nodiscard]] std::vector<Json> hallFilteredRooms(const std::vector<Json>& games, const std::vector<Json>& rooms,
                                                  const QString& filter);
// The first game whose id is the room's "game_id", or null.
[[nodiscard]] const Json* hallGameOf(const std::vector<Json>& games, const Json& room);

} // namespace kavo
