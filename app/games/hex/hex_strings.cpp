// The hex text book and the refusal texts.
#include "games/hex/hex_strings.h"

#include "games/hex/hex_board.h"

namespace kavo::hex {

const GameTextBook& hexTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("hex_text.json"));
    return texts;
}

QString hexRejectionText(const QWidget* context, HexTapRejection rejection)
{
    return hexText(context, rejection == HexTapRejection::occupied ? QStringLiteral("occupied") : QStringLiteral("not_your_turn"));
}

} // namespace kavo::hex
