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
inline constexpr GameBookText<&gdTexts> gdText{};
inline constexpr GameBookTextFor<&gdTexts> gdTextFor{};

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
