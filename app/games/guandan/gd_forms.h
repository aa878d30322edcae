// The small shared forms of the guandan table: the four places seen from the viewer, the two hand
// arrangements and the kinds of table effect, each with its text form ("GdSpot.partner").
#pragma once

#include <string>

namespace kavo::guandan {

// In seat order from the viewer: the next seat sits at the right, two on is the partner.
enum class GdSpot { me, right, partner, left };
enum class GdHandMode { columns, rows };
enum class GdFx { bomb, bigBomb, straightFlush, jokerBomb, straight, tube, plate, passA, resist };

[[nodiscard]] std::string toString(GdSpot spot);
[[nodiscard]] std::string toString(GdHandMode mode);
[[nodiscard]] std::string toString(GdFx fx);

// The place of a seat for the viewer at own seat: index (seat - own) mod 4 of [me, right, partner, left].
[[nodiscard]] GdSpot gdSpotOf(int seat, int ownSeat);
// The seat at a place: (own seat + index) mod 4.
[[nodiscard]] int gdSeatAt(GdSpot spot, int ownSeat);

} // namespace kavo::guandan
