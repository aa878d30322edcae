// The chess text book.
#include "games/chess/chess_strings.h"

namespace kavo::chess {

const GameTextBook& chessTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("chess_text.json"));
    return texts;
}

} // namespace kavo::chess
