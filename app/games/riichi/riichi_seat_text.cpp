/*
 * Looks up the waiting room's seat texts in a table of their own, loaded on first use, in the
 * language that riichiLanguageOf() finds for the widget.
 */
#include "games/riichi/riichi_seat_text.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_texts.h"

namespace kavo::riichi {

const GameTextTable& riichiSeatTextTable()
{
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("riichi_seat_text.json"));
    return table;
}

QString riichiSeatText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return gameTableText(riichiSeatTextTable(), riichiLanguageOf(context), key, args);
}

} // namespace kavo::riichi
