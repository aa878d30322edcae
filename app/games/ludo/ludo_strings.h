// The ludo screens' words: the game's text table and the rules sheet's page table, nine languages each.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::ludo {

[[nodiscard]] const GameTextBook& ludoTexts();
[[nodiscard]] const GameTextBook& ludoRulesTexts();

// The text of the key for a language code (another code gives English), each placeholder filled once from
// args; a key the table lacks comes back unchanged.
[[nodiscard]] QString ludoTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString ludoText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The text of "c_" + the colour name ("red" gives "Red").
[[nodiscard]] QString ludoColourName(const QWidget* context, const QString& colour);

} // namespace kavo::ludo
