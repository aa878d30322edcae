// Filling a game text that has plural forms (texts/plural_text.h).
#pragma once

#include "games/shell/game_text_table.h"

#include <QStringView>

namespace kavo {

// fillGameText after choosing the text's plural form in the language (its code) by the whole number under
// "n" or "count"; without one, a text of as many forms as the language has reads in its last form (the one
// for most counts) and any other text, such as a list of names joined by "|", is filled as it is.
[[nodiscard]] QString fillGameText(QStringView languageCode, const QString& text, const GameTextArgs& args);

} // namespace kavo
