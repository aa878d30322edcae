// The jigsaw screens' texts in nine languages and the display names of the built-in pictures.
#pragma once

#include "games/shell/game_text_table.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::jigsaw {

// The table, read once from its data file.
[[nodiscard]] const GameTextTable& jigsawTextTable();

// The text for a two-letter language code (another code gives English), placeholders filled in one pass;
// a key the table lacks comes back unchanged.
[[nodiscard]] QString jigsawTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString jigsawText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// "art_" + the id, looked up.
[[nodiscard]] QString jigsawArtName(const QWidget* context, const QString& artId);

} // namespace kavo::jigsaw
