// Every text the guandan screens show, in the nine columns of the game tables, looked up by key with named
// values filled in one pass; and the names of ranks and combination kinds built from it.
#pragma once

#include "games/guandan/guandan_combo.h"
#include "games/shell/game_text_book.h"

#include <QString>

#include <optional>

class QWidget;

namespace kavo::guandan {

[[nodiscard]] const GameTextBook& gdTexts();

// The text of the key for a language code (one outside the nine gives English); a key the table lacks
// comes back unchanged. Values are filled in one pass, so a name holding "{team}" stays as it is.
[[nodiscard]] QString gdTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale; English without a context.
[[nodiscard]] QString gdText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The display name of a combination type ("single", "straight_flush", ...): the text of "t_" + type.
[[nodiscard]] QString gdTypeName(const QWidget* context, const QString& type);
// "Small joker" for 16, "Big joker" for 17, otherwise the rank's label.
[[nodiscard]] QString gdRankName(const QWidget* context, int rank);
// The caption announced for a played set: none for a single or a pair, "5-card bomb" for a bomb, else the
// kind's name.
[[nodiscard]] std::optional<QString> gdComboLabel(const QWidget* context, const GdCombo& combo);
// One reading in the chooser: "Straight 10–A", "5-card bomb · 9", "Pair · Big joker".
[[nodiscard]] QString gdReadingLabel(const QWidget* context, const GdCombo& combo);

} // namespace kavo::guandan
