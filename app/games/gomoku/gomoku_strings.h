// The words of the gomoku screens that the shared game texts lack (the title and rule sets, the sides, the
// refusals and forbidden shapes, the confirm-moves line, the end reasons, the online captions), in the nine
// columns of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::gomoku {

[[nodiscard]] const GameTextBook& gomokuTexts();
inline constexpr GameBookText<&gomokuTexts> gomokuText{};
inline constexpr GameBookTextFor<&gomokuTexts> gomokuTextFor{};

} // namespace kavo::gomoku
