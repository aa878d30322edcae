// The words of the hex screens: the name, colours, sizes, the swap, refusals, hints, the board's own
// labels and the online captions, in the nine columns of the game tables; and the text of a refused tap.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::hex {

enum class HexTapRejection;

[[nodiscard]] const GameTextBook& hexTexts();
inline constexpr GameBookText<&hexTexts> hexText{};
inline constexpr GameBookTextFor<&hexTexts> hexTextFor{};
// "occupied" for a taken cell, "not_your_turn" for every other refusal.
[[nodiscard]] QString hexRejectionText(const QWidget* context, HexTapRejection rejection);

} // namespace kavo::hex
