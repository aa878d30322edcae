// The reversi text book.
#include "games/reversi/reversi_strings.h"

namespace kavo::reversi {

const GameTextBook& reversiTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("reversi_text.json"));
    return texts;
}

} // namespace kavo::reversi
