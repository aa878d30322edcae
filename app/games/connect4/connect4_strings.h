// The words of the connect four screens that the shared game texts lack (the title and sides, the end
// reasons, the refused drops, the confirm-moves lines, the status parts, the online captions), in the nine
// columns of the game tables, with the two small functions that turn an end and a refused drop into words.
#pragma once

#include "games/connect4/connect4_board.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

namespace kavo::connect4 {

[[nodiscard]] const GameTextBook& connect4Texts();
inline constexpr GameBookText<&connect4Texts> connect4Text{};
inline constexpr GameBookTextFor<&connect4Texts> connect4TextFor{};

// Why a game ended: the reason word first ("resign", "timeout", "agreement", "full", "line"), else the
// flags, else a resignation.
[[nodiscard]] QString connect4ReasonText(const QWidget* context, bool full, bool four, const std::optional<QString>& reason);

[[nodiscard]] BoardRejectionText connect4RejectionText(const QWidget* context, Connect4TapRejection rejection);

} // namespace kavo::connect4
