// The connect four text book.
#include "games/connect4/connect4_strings.h"

#include "games/shell/game_texts.h"

namespace kavo::connect4 {

// The book is built on the first call, and the returned reference stays valid until the program's
// static objects are destroyed.
const GameTextBook& connect4Texts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("connect4_text.json"));
    return texts;
}

// A known reason word outranks both flags: "timeout" on a full board still reads as a timeout.
QString connect4ReasonText(const QWidget* context, bool full, bool four, const std::optional<QString>& reason)
{
    // An empty optional equals none of these words, so a missing reason falls through to the
    // flags, as an unknown word does.
    if (reason == QLatin1String("resign")) return gameText(context, QStringLiteral("reason_resign"));
    if (reason == QLatin1String("timeout")) return gameText(context, QStringLiteral("reason_timeout"));
    if (reason == QLatin1String("agreement")) return gameText(context, QStringLiteral("reason_agreement"));
    if (reason == QLatin1String("full")) return connect4Text(context, QStringLiteral("reason_full"));
    if (reason == QLatin1String("line")) return connect4Text(context, QStringLiteral("reason_four"));
    // With both flags set, full is the one reported.
    if (full) return connect4Text(context, QStringLiteral("reason_full"));
    if (four) return connect4Text(context, QStringLiteral("reason_four"));
    return gameText(context, QStringLiteral("reason_resign"));
}

BoardRejectionText connect4RejectionText(const QWidget* context, Connect4TapRejection rejection)
{
    // Only a full column gets a body and a glyph; every other rejection shares the turn message.
    if (rejection == Connect4TapRejection::full)
        return {connect4Text(context, QStringLiteral("column_full")), connect4Text(context, QStringLiteral("column_full_body")), VeradGlyph::block};
    return {connect4Text(context, QStringLiteral("not_your_turn")), std::nullopt};
}

} // namespace kavo::connect4
