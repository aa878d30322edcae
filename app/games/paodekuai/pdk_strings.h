// Every text the paodekuai screens show, in the nine columns of the game tables, looked up by key with
// named values filled in one pass; and the rules sheet's own table.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>

class QWidget;

namespace kavo::paodekuai {

[[nodiscard]] const GameTextBook& pdkTexts();
[[nodiscard]] const GameTextBook& pdkRulesTexts();

// The text of the key for a language code (one outside the nine gives English); a key the table lacks
// comes back unchanged. Values are filled in one pass, so a name holding "{n}" stays as it is.
[[nodiscard]] QString pdkTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString pdkText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The display name of a combination type ("single", "triple2", ...): the text of "t_" + type.
[[nodiscard]] QString pdkTypeName(const QWidget* context, const QString& type);

} // namespace kavo::paodekuai
