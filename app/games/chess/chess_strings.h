// The words only the chess screens need (the seat captions of spectators, the colour names of the two
// sides), in the nine columns of the game tables.
#pragma once

#include "games/shell/game_text_table.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::chess {

[[nodiscard]] const GameTextTable& chessTextTable();
// The text of the key for a language code (another code gives English), placeholders filled; a key the
// table lacks comes back unchanged.
[[nodiscard]] QString chessTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString chessText(const QWidget* context, const QString& key, const GameTextArgs& args = {});

} // namespace kavo::chess
