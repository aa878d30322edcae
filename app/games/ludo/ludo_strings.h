// The ludo screens' words: the game's text table and the rules sheet's page table, nine languages each.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::ludo {

[[nodiscard]] const GameTextBook& ludoTexts();
inline constexpr GameBookText<&ludoTexts> ludoText{};
inline constexpr GameBookTextFor<&ludoTexts> ludoTextFor{};
[[nodiscard]] const GameTextBook& ludoRulesTexts();

// The text of "c_" + the colour name ("red" gives "Red").
[[nodiscard]] QString ludoColourName(const QWidget* context, const QString& colour);

} // namespace kavo::ludo
