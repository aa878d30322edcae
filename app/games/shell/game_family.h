// The one table of the catalogue's ids that share a game's pieces: the three go sizes share go's, renju
// shares gomoku's, the four draughts ids share draughts'. Every registry is keyed by game id; a shared
// piece is registered under its family's first id and found for every id of the family, with what that id
// sets of it (the size, the rule, the variant) as typed values.
#pragma once

#include "games/draughts/draughts_rules.h"
#include "games/gomoku/gomoku_rules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kavo {

struct GameFamilyMember {
    QString gameId; // the catalogue's id
    QString piece;  // the id the shared pieces are registered under; the game id itself outside a family
    std::optional<int> boardSize;                      // go: 9, 13 or 19
    std::optional<gomoku::GomokuRule> rule;            // gomoku and renju
    std::optional<draughts::DraughtsVariant> variant;  // the draughts ids

    friend bool operator==(const GameFamilyMember&, const GameFamilyMember&) = default;
};

[[nodiscard]] GameFamilyMember gameFamilyMember(const QString& gameId);
// Every id of the piece's family in the catalogue's order; the id alone outside a family.
[[nodiscard]] QStringList gameFamilyIds(const QString& piece);

} // namespace kavo
