// Every text the paodekuai screens show, in the nine columns of the game tables, looked up by key with
// named values filled in one pass; and the rules sheet's own table.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>

class QWidget;

namespace kavo::paodekuai {

[[nodiscard]] const GameTextBook& pdkTexts();
inline constexpr GameBookText<&pdkTexts> pdkText{};
inline constexpr GameBookTextFor<&pdkTexts> pdkTextFor{};
[[nodiscard]] const GameTextBook& pdkRulesTexts();

// The display name of a combination type ("single", "triple2", ...): the text of "t_" + type.
[[nodiscard]] QString pdkTypeName(const QWidget* context, const QString& type);

} // namespace kavo::paodekuai
