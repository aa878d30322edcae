// The words of the reversi screens that the shared game texts lack (the title and sides, the disc counts
// and end reasons, the refusals, the passes, the settings rows, the online captions), in the nine columns
// of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::reversi {

[[nodiscard]] const GameTextBook& reversiTexts();
inline constexpr GameBookText<&reversiTexts> reversiText{};
inline constexpr GameBookTextFor<&reversiTexts> reversiTextFor{};

} // namespace kavo::reversi
