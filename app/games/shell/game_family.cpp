/*
 * Translates between a game's id and the id its shared pieces are registered under, from one
 * constant table. gameFamilyMember() goes from a game to its piece and settings, gameFamilyIds()
 * from a piece back to its games. Both scan the rows in order and treat an id they do not find as
 * a family of one.
 */
#include "games/shell/game_family.h"

#include <array>

namespace kavo {
namespace {

struct FamilyRow {
    const char* id;
    const char* piece;
    std::optional<int> boardSize;
    std::optional<gomoku::GomokuRule> rule;
    std::optional<draughts::DraughtsVariant> variant;
};

using draughts::DraughtsVariant;
using gomoku::GomokuRule;

const std::array<FamilyRow, 9> kFamilyRows{{
    {"go_9", "go_9", 9, {}, {}},
    {"go_13", "go_9", 13, {}, {}},
    {"go_19", "go_9", 19, {}, {}},
    {"gomoku", "gomoku", {}, GomokuRule::freestyle, {}},
    {"renju", "gomoku", {}, GomokuRule::renju, {}},
    {"draughts_10", "draughts_10", {}, {}, DraughtsVariant::international},
    {"checkers", "draughts_10", {}, {}, DraughtsVariant::english},
    {"draughts_russian", "draughts_10", {}, {}, DraughtsVariant::russian},
    {"draughts_brazilian", "draughts_10", {}, {}, DraughtsVariant::brazilian},
}};

} // namespace

GameFamilyMember gameFamilyMember(const QString& gameId)
{
    for (const FamilyRow& row : kFamilyRows)
        if (gameId == QLatin1String(row.id))
            return {gameId, QString::fromLatin1(row.piece), row.boardSize, row.rule, row.variant};
    return {gameId, gameId, {}, {}, {}};
}

QStringList gameFamilyIds(const QString& piece)
{
    QStringList ids;
    for (const FamilyRow& row : kFamilyRows)
        if (piece == QLatin1String(row.piece)) ids.append(QString::fromLatin1(row.id));
    // Only a family's first id stands in the piece column: "go_9" gives go_9, go_13 and go_19,
    // while "go_13" matches no row's piece and gives itself alone.
    if (ids.isEmpty()) ids.append(piece);
    return ids;
}

} // namespace kavo
