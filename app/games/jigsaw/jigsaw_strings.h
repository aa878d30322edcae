// The jigsaw screens' texts in nine languages and the display names of the built-in pictures.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::jigsaw {

// The book, read once from its data file, and its table.
[[nodiscard]] const GameTextBook& jigsawTexts();
[[nodiscard]] const GameTextTable& jigsawTextTable();

// The text for a two-letter language code (another code gives English), placeholders filled in one pass;
// a key the table lacks comes back unchanged; jigsawText the same in the language of the context's locale
// (English without a context).
inline constexpr GameBookTextFor<&jigsawTexts> jigsawTextFor{};
inline constexpr GameBookText<&jigsawTexts> jigsawText{};
// "art_" + the id, looked up.
[[nodiscard]] QString jigsawArtName(const QWidget* context, const QString& artId);

} // namespace kavo::jigsaw
