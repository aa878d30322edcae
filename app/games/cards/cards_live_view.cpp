// The latest state of a table's room (its moc unit).
#include "games/cards/cards_live_view.h"
