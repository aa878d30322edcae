// What the description of a placement board (connect four, reversi, gomoku, hex, go) holds besides its
// position, given anew by the page or online view after every change: the newest move, the piece the user
// places now, the confirm switch with the page's preview, the ways back for a placed and a refused point,
// the feedback, the theme, the hint and whether the game is over. A point is the board's own index (connect
// four's column).
#pragma once

#include "games/shell/board_preview_controller.h"

#include <functional>
#include <optional>

namespace kavo {

class GameFeedback;

template <typename Refusal>
struct BoardPlacementInputs {
    using Rejection = Refusal;
    std::optional<int> lastMove;
    std::optional<int> toPlay; // the piece the user places now; none out of turn
    bool confirmMoves = false;
    // The page's view of the preview: made and disposed by the page, it outlives rebuilds of the view.
    BoardPreviewController* controller = nullptr;
    std::function<void(int)> onPlace;
    std::function<void(int, Refusal)> onRejected;
    GameFeedback* feedback = nullptr;
    bool dark = false;
    std::optional<int> hint;
    // The game is over: no piece is placed any more, so the keyboard's cursor is not marked.
    bool finished = false;
};

} // namespace kavo
