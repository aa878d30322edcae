// The chess rules sheet: four pages (the goal, how the pieces move, the special moves, how games end),
// each with its diagrams, on the shared rules sheet frame; and its own nine-language table, whose piece
// names the board also speaks.
#pragma once

#include "games/chess/chess_look.h"
#include "games/shell/game_text_table.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

class QWidget;

namespace kavo::chess {

[[nodiscard]] const GameTextTable& chessRulesTable();
// The name of a piece type 1..6 in the context's language ("Knight"); empty for another type.
[[nodiscard]] QString chessPieceName(const QWidget* context, int type);

// The diagrams of the pages.
[[nodiscard]] ChessDiagramContent chessGoalDiagram();
[[nodiscard]] ChessDiagramContent chessEndDiagram();
// King, queen, rook, bishop, knight, pawn.
[[nodiscard]] std::vector<ChessDiagramContent> chessMoveDiagrams();
// Castling, en passant, promotion.
[[nodiscard]] std::vector<ChessDiagramContent> chessSpecialDiagrams();

[[nodiscard]] std::vector<RulesPage> chessRulesPages(QWidget* context);
QCoro::Task<void> showChessRules(QWidget* context);

} // namespace kavo::chess
