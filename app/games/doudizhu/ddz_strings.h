// Every text the doudizhu screens show, in the nine columns of the game tables, looked up by key with
// named values filled in one pass; and the rules sheet's own table.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>

class QWidget;

namespace kavo::doudizhu {

[[nodiscard]] const GameTextBook& ddzTexts();
inline constexpr GameBookText<&ddzTexts> ddzText{};
inline constexpr GameBookTextFor<&ddzTexts> ddzTextFor{};
[[nodiscard]] const GameTextBook& ddzRulesTexts();

// The name of a combination type code: the text of "t_" + code.
[[nodiscard]] QString ddzTypeName(const QWidget* context, const QString& type);

} // namespace kavo::doudizhu
