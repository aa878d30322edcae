// The queue of a table's fired effects (its moc unit).
#include "games/cards/cards_fx_queue.h"
