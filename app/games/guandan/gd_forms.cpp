/*
 * Names the table's places, hand arrangements and effects as text, and converts between absolute
 * seats and places seen from the viewer.
 */
#include "games/guandan/gd_forms.h"

namespace kavo::guandan {

std::string toString(GdSpot spot)
{
    switch (spot) {
    case GdSpot::me: return "GdSpot.me";
    case GdSpot::right: return "GdSpot.right";
    case GdSpot::partner: return "GdSpot.partner";
    case GdSpot::left: return "GdSpot.left";
    }
    return "GdSpot.me";
}

std::string toString(GdHandMode mode)
{
    return mode == GdHandMode::rows ? "GdHandMode.rows" : "GdHandMode.columns";
}

std::string toString(GdFx fx)
{
    switch (fx) {
    case GdFx::bomb: return "GdFx.bomb";
    case GdFx::bigBomb: return "GdFx.bigBomb";
    case GdFx::straightFlush: return "GdFx.straightFlush";
    case GdFx::jokerBomb: return "GdFx.jokerBomb";
    case GdFx::straight: return "GdFx.straight";
    case GdFx::tube: return "GdFx.tube";
    case GdFx::plate: return "GdFx.plate";
    case GdFx::passA: return "GdFx.passA";
    case GdFx::resist: return "GdFx.resist";
    }
    return "GdFx.bomb";
}

GdSpot gdSpotOf(int seat, int ownSeat)
{
    // The remainder can be negative in C++, hence the added 4: seat 1 seen from seat 3 gives -2,
    // then 2, the partner. gdSeatAt undoes it: 3 + 2 gives seat 1.
    return GdSpot(((seat - ownSeat) % 4 + 4) % 4);
}

int gdSeatAt(GdSpot spot, int ownSeat)
{
    return ((ownSeat + int(spot)) % 4 + 4) % 4;
}

} // namespace kavo::guandan
