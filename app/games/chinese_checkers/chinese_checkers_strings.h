// The words of the Chinese checkers screens that the shared game texts lack (the title, table sizes, levels,
// colours, seats, refusals, toasts, results, settings, seat fill, invitation and rules pages), in the nine
// columns of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::chinese_checkers {

[[nodiscard]] const GameTextBook& ccTexts();
// The text of the key in the language of the context's locale ("en" without a context).
[[nodiscard]] QString ccText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The text of the key for a language code; another code gives English, an unknown key itself.
[[nodiscard]] QString ccTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});

} // namespace kavo::chinese_checkers
