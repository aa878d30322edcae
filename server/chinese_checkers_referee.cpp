#include "server/chinese_checkers_referee.h"

#include "base/errors.h"
#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kavo::gameserver {
namespace {

using chinese_checkers::CcGame;
using chinese_checkers::CcRuleError;

const char* const kCcColourNames[] = {"red", "orange", "yellow", "green", "blue", "purple"};

// The largest table size of the rules that the room's seats hold.
int tableSize(int seats)
{
    for (const int size : {6, 4, 3}) {
        if (seats >= size) return size;
    }
    return 2;
}

Json pointJson(int hole) { return Json{{"row", hole / chinese_checkers::kCcGrid}, {"col", hole % chinese_checkers::kCcGrid}}; }

Json pathJson(const std::vector<int>& path)
{
    Json list = Json::array();
    for (const int hole : path) list.push_back(pointJson(hole));
    return list;
}

std::optional<int> holeOf(const Json& action, const char* rowKey, const char* colKey)
{
    const std::optional<int> row = refereeInt(action, rowKey);
    const std::optional<int> col = refereeInt(action, colKey);
    if (!row || !col || *row < 0 || *row >= chinese_checkers::kCcGrid || *col < 0 || *col >= chinese_checkers::kCcGrid) return std::nullopt;
    return chinese_checkers::ccIndex(*row, *col);
}

// The match the record leads to: [seat, from, to] for a move, [seat] for a seat that left the race.
std::optional<CcGame> replay(const Json& position)
{
    const std::optional<int> players = refereeInt(position, "players");
    if (!players) return std::nullopt;
    try {
        CcGame game(*players, std::vector<bool>(std::size_t(*players), false), 0);
        if (const auto record = position.find("record"); record != position.end() && record->is_array()) {
            for (const Json& entry : *record) {
                if (!entry.is_array() || entry.empty() || !entry[0].is_number_integer()) return std::nullopt;
                const int seat = entry[0].get<int>();
                if (entry.size() == 1) game.retire(seat);
                else if (entry.size() == 3 && entry[1].is_number_integer() && entry[2].is_number_integer())
                    (void)game.play(seat, entry[1].get<int>(), entry[2].get<int>());
                else return std::nullopt;
            }
        }
        return game;
    } catch (const KavoError&) {
        return std::nullopt;
    }
}

// Writes what the match shows into the position; the record and the seats' wishes stay as they are.
void describe(Json& position, const CcGame& game)
{
    std::vector<int> cells(chinese_checkers::kCcCells, -1);
    for (int seat = 0; seat < game.players(); ++seat) {
        for (const int hole : game.pieces()[std::size_t(seat)]) cells[std::size_t(hole)] = game.seatCamps()[std::size_t(seat)];
    }
    Json board = Json::array();
    for (const int c : cells) board.push_back(c >= 0 ? Json(kCcColourNames[c]) : Json());
    Json camps = Json::array();
    Json colours = Json::array();
    Json progress = Json::array();
    for (int seat = 0; seat < game.players(); ++seat) {
        const int camp = game.seatCamps()[std::size_t(seat)];
        camps.push_back(camp);
        colours.push_back(kCcColourNames[camp]);
        progress.push_back(Json{{"seat", seat}, {"in_camp", game.inCamp(seat)}, {"distance", game.distance(seat)}});
    }
    const bool playing = game.status() == "playing";
    Json targets = Json::array();
    if (playing) {
        for (const auto& [from, reach] : game.targets()) {
            Json list = Json::array();
            for (const auto& [to, path] : reach) list.push_back(Json{{"row", to / chinese_checkers::kCcGrid}, {"col", to % chinese_checkers::kCcGrid}, {"path", pathJson(path)}});
            Json marble = pointJson(from);
            marble["targets"] = std::move(list);
            targets.push_back(std::move(marble));
        }
    }
    position["board"] = std::move(board);
    position["seat_camps"] = std::move(camps);
    position["seat_colors"] = std::move(colours);
    position["progress"] = std::move(progress);
    position["move_targets"] = std::move(targets);
    position["status"] = playing ? "playing" : "won";
    position["turn"] = playing && game.turn() ? Json(*game.turn()) : Json();
    position["winner"] = game.winner() ? Json(*game.winner()) : Json();
    position["reason"] = game.reason() ? Json(*game.reason()) : Json();
    position["finished"] = game.finished();
    position["retired"] = game.retired();
    position["moves"] = game.moves();
    position["move_limit"] = game.moveLimit();
    if (const auto& last = game.last()) {
        position["last"] = Json{{"seat", last->seat}, {"from", pointJson(last->from)}, {"to", pointJson(last->to)}, {"path", pathJson(last->path)},
                                {"auto", false}};
    } else {
        position["last"] = Json();
    }
    if (const auto& ranking = game.ranking()) {
        Json rows = Json::array();
        for (const auto& row : *ranking)
            rows.push_back(Json{{"seat", row.seat}, {"rank", row.place}, {"state", row.state}, {"in_camp", row.inCamp}, {"distance", row.distance}});
        position["ranking"] = std::move(rows);
    } else {
        position["ranking"] = Json();
    }
}

std::string typeOf(const Json& action)
{
    const auto found = action.find("type");
    return found != action.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

Json ChineseCheckersReferee::start(int seats, const Json&, GameRandom&) const
{
    const int players = tableSize(seats);
    Json position{{"v", 3}, {"players", players}, {"record", Json::array()}, {"round", 1},
                  {"rematch", Json(std::vector<bool>(std::size_t(players), false))}};
    describe(position, CcGame(players, std::vector<bool>(std::size_t(players), false), 0));
    return position;
}

GameReferee::Outcome ChineseCheckersReferee::apply(const Json& position, int seat, const Json& action) const
{
    if (!position.is_object() || position.value("status", "") != "playing") return {std::nullopt, QStringLiteral("The game is over")};
    std::optional<CcGame> game = replay(position);
    if (!game) return {std::nullopt, QStringLiteral("The game cannot be read")};
    if (seat < 0 || seat >= game->players()) return {std::nullopt, QStringLiteral("Only a player can play")};
    const std::string type = typeOf(action);
    Json next = position;
    Json& record = next["record"];
    try {
        if (type == "move") {
            const std::optional<int> from = holeOf(action, "from_row", "from_col");
            const std::optional<int> to = holeOf(action, "row", "col");
            if (!from || !to) return {std::nullopt, QStringLiteral("A move needs from_row, from_col, row and col on the board")};
            (void)game->play(seat, *from, *to);
            record.push_back(Json::array({seat, *from, *to}));
        } else if (type == "resign") {
            game->retire(seat);
            record.push_back(Json::array({seat}));
        } else if (type == "trust" || type == "untrust") {
            return {std::nullopt, QStringLiteral("Auto-play needs a table with a move clock")};
        } else {
            return {std::nullopt, QStringLiteral("Unknown action")};
        }
    } catch (const CcRuleError& refused) {
        return {std::nullopt, QString::fromStdString(refused.what())};
    }
    describe(next, *game);
    return {std::move(next), {}};
}

std::optional<Json> ChineseCheckersReferee::botAction(const Json& position, int seat, GameRandom& random) const
{
    if (!position.is_object() || position.value("status", "") != "playing" || refereeInt(position, "turn") != seat) return std::nullopt;
    const std::optional<CcGame> game = replay(position);
    if (!game) return std::nullopt;
    std::vector<int> out = game->finished();
    out.insert(out.end(), game->retired().begin(), game->retired().end());
    const auto pick = chinese_checkers::ccAiPick(1, out, game->pieces(), game->players(), seat, std::int64_t(random() >> 1));
    if (!pick) return std::nullopt;
    return Json{{"type", "move"}, {"from_row", pick->first / chinese_checkers::kCcGrid}, {"from_col", pick->first % chinese_checkers::kCcGrid},
                {"row", pick->second / chinese_checkers::kCcGrid}, {"col", pick->second % chinese_checkers::kCcGrid}};
}

} // namespace kavo::gameserver
