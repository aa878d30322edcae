// Where the ludo table puts things: the wide or compact body and its board side, the board's rotation
// that brings the viewer's colour to the bottom-left, the seat of each screen corner, and each seat's mood.
#pragma once

#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_seat_views.h"

#include <map>
#include <optional>

namespace kavo::ludo {

struct LudoBodyLayout {
    static constexpr int kBand = 62;       // a compact band of two corners
    static constexpr int kBottomBar = 96;  // the compact prompt and tray
    static constexpr int kSideWidth = 520; // what the wide side columns keep at least, together
    static constexpr int kMinBoard = 120;

    bool wide = false;
    int board = 0;  // the board's side
    int side = 0;   // wide: each side column's width
};

// Wide when W > 1.2 H (strictly); wide board min(H − 12, W − 520) and never negative; compact board
// max(120, min(W − 12, H − 96 − 124 − 12)).
[[nodiscard]] LudoBodyLayout ludoBodyLayout(int width, int height);

// Clockwise quarter turns of the board: (3 − colour of the viewing seat) mod 4.
[[nodiscard]] int ludoRotation(const LudoView& view, int mySeat);
// Screen corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) → seat; empty corners absent.
[[nodiscard]] std::map<int, int> ludoCorners(const LudoView& view, int mySeat);

// The seat's entry of a per-seat flag list (false past its end), and whether a seat list holds it.
[[nodiscard]] bool ludoSeatFlag(const std::vector<bool>& flags, int seat);
[[nodiscard]] bool ludoSeatListed(const std::vector<int>& seats, int seat);

// First match wins: retired, finished, the shown turn (auto, thinking, turn), else auto or idle.
[[nodiscard]] LudoSeatMood ludoMood(const LudoView& view, int seat, std::optional<int> shownTurn);

} // namespace kavo::ludo
