/*
 * Packs the room's length and bot count into one JSON object.
 */
#include "games/riichi/riichi_room_options.h"

#include "base/json.h"

namespace kavo::riichi {

Json riichiRoomOptions(const QString& length, int bots)
{
    return Json{{"length", length.toStdString()}, {"bots", bots}};
}

} // namespace kavo::riichi
