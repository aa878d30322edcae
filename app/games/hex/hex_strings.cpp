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

QString hexText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return hexTexts().text(context, key, args);
}

QString hexTextFor(QStringView language, const QString& key, const GameTextArgs& args)
{
    return hexTexts().text(language, key, args);
}

QString hexRejectionText(const QWidget* context, HexTapRejection rejection)
{
    return hexText(context, rejection == HexTapRejection::occupied ? QStringLiteral("occupied") : QStringLiteral("not_your_turn"));
}

} // namespace kavo::hex
