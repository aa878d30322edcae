// A card's shadows cast where they have room. A card paints only inside its own box, and the boxes around
// it often wrap it tightly (a grid's cell, a list's entrance), so shadows painted by the card itself end
// at those edges: cut below the card, and as square patches behind its rounded corners. The cast puts
// them on a sibling below the first box around the card whose parent has room for their whole reach.
#pragma once

#include "verad/verad_shadow_under.h"

#include <functional>

class QObject;
class QWidget;

namespace kavo {

// look: the card's shadows and the box that casts them, in the card's coordinates (no shadows: none
// shown, as in a dark theme). reach: how far they can reach past the box in any of the card's looks,
// which chooses the holder. Cast at the card's first show and again when it or a box around it moves to
// another parent; the shadows follow the card's place, size and visibility, and its look at every paint.
// Returns the cast, a child of the card: a card whose look asks its own virtual functions deletes it in its
// destructor, before the look could be asked of a card half gone.
QObject* veradCastShadow(QWidget* card, double reach, std::function<VeradShadowLook()> look);

} // namespace kavo
