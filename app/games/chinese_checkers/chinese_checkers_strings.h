// The words of the Chinese checkers screens that the shared game texts lack (the title, table sizes, levels,
// colours, seats, refusals, toasts, results, settings, seat fill, invitation and rules pages), in the nine
// columns of the game tables.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::chinese_checkers {

[[nodiscard]] const GameTextBook& ccTexts();
inline constexpr GameBookText<&ccTexts> ccText{};
inline constexpr GameBookTextFor<&ccTexts> ccTextFor{};

} // namespace kavo::chinese_checkers
