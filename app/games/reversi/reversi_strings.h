// The words of the reversi screens that the shared game texts lack (the title and sides, the disc counts
// and end reasons, the refusals, the passes, the settings rows, the online captions), in the nine columns
// of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::reversi {

[[nodiscard]] const GameTextBook& reversiTexts();
// The text of the key in the language of the context's locale ("en" without a context).
[[nodiscard]] QString reversiText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The text of the key for a language code; another code gives English, an unknown key itself.
[[nodiscard]] QString reversiTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});

} // namespace kavo::reversi
