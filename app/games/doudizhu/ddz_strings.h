// Every text the doudizhu screens show, in the nine columns of the game tables, looked up by key with
// named values filled in one pass; and the rules sheet's own table.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>

class QWidget;

namespace kavo::doudizhu {

[[nodiscard]] const GameTextBook& ddzTexts();
[[nodiscard]] const GameTextBook& ddzRulesTexts();

// The text of the key for a language code (an unknown one gives English); a key the table lacks comes
// back unchanged. Values are filled in one pass, so a value holding "{n}" stays as it is.
[[nodiscard]] QString ddzTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString ddzText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The name of a combination type code: the text of "t_" + code.
[[nodiscard]] QString ddzTypeName(const QWidget* context, const QString& type);

} // namespace kavo::doudizhu
