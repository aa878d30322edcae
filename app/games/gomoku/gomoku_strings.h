// The words of the gomoku screens that the shared game texts lack (the title and rule sets, the sides, the
// refusals and forbidden shapes, the confirm-moves line, the end reasons, the online captions), in the nine
// columns of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::gomoku {

[[nodiscard]] const GameTextBook& gomokuTexts();
// The text of the key in the language of the context's locale ("en" without a context).
[[nodiscard]] QString gomokuText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The text of the key for a language code; another code gives English, an unknown key itself.
[[nodiscard]] QString gomokuTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});

} // namespace kavo::gomoku
