// The words of the xiangqi screens that the shared game texts lack (the title, the two sides, the check
// call, the end reasons, the piece names, why a move is refused, the first-game hint, the spectators'
// captions), in the nine columns of the game tables.
#pragma once

#include "games/shell/game_text_table.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::xiangqi {

[[nodiscard]] const GameTextTable& xqTextTable();
// The text of the key for a language code (another code gives English), placeholders filled; a key the
// table lacks comes back unchanged.
[[nodiscard]] QString xqTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString xqText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The name of a piece type 1..7 (king to pawn) in the context's language; empty for another type.
[[nodiscard]] QString xiangqiPieceName(const QWidget* context, int type);

} // namespace kavo::xiangqi
