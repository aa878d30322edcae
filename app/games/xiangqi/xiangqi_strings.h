// The words of the xiangqi screens that the shared game texts lack (the title, the two sides, the check
// call, the end reasons, the piece names, why a move is refused, the first-game hint, the spectators'
// captions), in the nine columns of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

class QWidget;

namespace kavo::xiangqi {

[[nodiscard]] const GameTextBook& xqTexts();
// The name of a piece type 1..7 (king to pawn) in the context's language; empty for another type.
[[nodiscard]] QString xiangqiPieceName(const QWidget* context, int type);

} // namespace kavo::xiangqi
