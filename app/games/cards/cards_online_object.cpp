// The online state that tells its screen.
#include "games/cards/cards_online_object.h"

namespace kavo::cards {

CardsOnlineObject::CardsOnlineObject(QObject* parent, const GameOnlineContract& contract, std::string signature, int seats,
                                     Clock& clock, GameFeedback* feedback)
    : QObject(parent), CardsOnlineState(contract, std::move(signature), seats, clock, feedback)
{
}

void CardsOnlineObject::redraw() { emit changed(); }

} // namespace kavo::cards
