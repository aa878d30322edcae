// The waiting room's own words for the riichi seats (what a screen reader says of a seat), in the nine
// columns of the game tables.
#pragma once

#include "games/shell/game_text_table.h"

#include <QString>

class QWidget;

namespace kavo::riichi {

[[nodiscard]] const GameTextTable& riichiSeatTextTable();
// The text of the key in the context's language (English outside the nine), placeholders filled.
[[nodiscard]] QString riichiSeatText(const QWidget* context, const QString& key, const GameTextArgs& args = {});

} // namespace kavo::riichi
