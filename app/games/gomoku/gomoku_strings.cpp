// The gomoku text book.
#include "games/gomoku/gomoku_strings.h"

namespace kavo::gomoku {

const GameTextBook& gomokuTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("gomoku_text.json"));
    return texts;
}

} // namespace kavo::gomoku
