// The small controls the connect four page against the computer shares with the online view: the toast with
// its timings, the status line with its Drop button, the coaching tip, the settings sheet and the page shape whose board keeps cols + 0.5 cells to rows + 2.
#pragma once

#include "games/connect4/connect4_board.h"
#include "games/connect4/connect4_local_game.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_board_page_layout.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>

namespace kavo {
class BoardStatusLine;
class Clock;
class GameCoachTip;
class GameFeedback;
} // namespace kavo

namespace kavo::connect4 {

inline constexpr BoardToastTimes kConnect4ToastTimes{std::chrono::milliseconds(2000), std::chrono::milliseconds(3000)};

// The line under the board: "Column n · tap again to drop" with the Drop button while a column is aimed
// under confirm-moves, else the given text.
[[nodiscard]] BoardStatusLine* connect4StatusLine(QWidget* context, BoardPreviewController* controller);
[[nodiscard]] GameCoachTip* connect4Tip(QWidget* context, GameAiRecord::StoreOpener store);
// Confirm each move, sound and vibration.
QCoro::Task<void> showConnect4Settings(QWidget* context, GameFeedback& feedback, Connect4Settings& settings);

// The page layout of a board of that size: wide beyond 1.15 × the height with a side column of 40 % up to
// 380; narrow, the board as wide as min(width − 12, (height − 140) × ratio), at least 220.
[[nodiscard]] GameBoardPageShape connect4PageShape(int rows, int cols);
// The narrow board's width in a block of that size (the arrangement between the two player bars).
[[nodiscard]] double connect4PortraitBoard(double maxWidth, double maxHeight, int rows, int cols);

} // namespace kavo::connect4
