// The ludo table's layout rules.
#include "games/ludo/ludo_table_layout.h"

#include <algorithm>

namespace kavo::ludo {
bool ludoSeatFlag(const std::vector<bool>& flags, int seat)
{
    return seat >= 0 && std::size_t(seat) < flags.size() && flags[std::size_t(seat)];
}

bool ludoSeatListed(const std::vector<int>& seats, int seat)
{
    return std::find(seats.begin(), seats.end(), seat) != seats.end();
}

LudoBodyLayout ludoBodyLayout(int width, int height)
{
    LudoBodyLayout layout;
    layout.wide = double(width) > 1.2 * double(height);
    if (layout.wide) {
        // The side columns' reserve can limit the board before the height does: 1000 by 700 gives
        // min(688, 480) = 480, leaving 260 for each side.
        layout.board = std::max(0, std::min(height - 12, width - LudoBodyLayout::kSideWidth));
        layout.side = std::max(0, width - layout.board) / 2;
    } else {
        const int bands = 2 * LudoBodyLayout::kBand;
        layout.board = std::max(LudoBodyLayout::kMinBoard,
                                std::min(width - 12, height - LudoBodyLayout::kBottomBar - bands - 12));
    }
    return layout;
}

int ludoRotation(const LudoView& view, int mySeat)
{
    // A watcher, or a seat number outside the match, sees the board from seat 0's side.
    const bool seated = mySeat >= 0 && mySeat < view.players;
    // Colour 1 gives 2 quarter turns, which carry it from corner 1 to corner 3. Adding 4 before
    // the second modulo keeps the result in 0..3, since % can yield a negative value.
    return ((3 - view.colourOf(seated ? mySeat : 0)) % 4 + 4) % 4;
}

std::map<int, int> ludoCorners(const LudoView& view, int mySeat)
{
    const int rotation = ludoRotation(view, mySeat);
    std::map<int, int> corners;
    // Seats sharing a colour would share a corner, and the higher seat would replace the lower.
    for (int seat = 0; seat < view.players; ++seat) corners[(view.colourOf(seat) + rotation) % 4] = seat;
    return corners;
}

LudoSeatMood ludoMood(const LudoView& view, int seat, std::optional<int> shownTurn)
{
    if (ludoSeatListed(view.retired, seat)) return LudoSeatMood::retired;
    if (ludoSeatListed(view.finished, seat)) return LudoSeatMood::finished;
    const bool trusted = ludoSeatFlag(view.trusted, seat);
    // An empty shownTurn equals no seat, so nobody is shown as thinking or on turn.
    if (shownTurn == seat) return trusted ? LudoSeatMood::autoPlay : ludoSeatFlag(view.bots, seat) ? LudoSeatMood::thinking : LudoSeatMood::turn;
    return trusted ? LudoSeatMood::autoPlay : LudoSeatMood::idle;
}

} // namespace kavo::ludo
