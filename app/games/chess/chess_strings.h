// The words only the chess screens need (the seat captions of spectators, the colour names of the two
// sides), in the nine columns of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

namespace kavo::chess {

[[nodiscard]] const GameTextBook& chessTexts();

} // namespace kavo::chess
