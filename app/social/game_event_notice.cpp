/*
 * Recognises the bare word pong before parsing, as it is not JSON, then reads an object leniently:
 * {"type": 5} still gives a notice, with an empty type.
 */
#include "social/game_event_notice.h"

#include "base/errors.h"
#include "base/json.h"

namespace kavo {

std::optional<GameEventNotice> readGameEventNotice(const QString& text)
{
    if (text == u"pong") return GameEventNotice{true, {}, std::nullopt};
    Json notice;
    try {
        notice = parseJson(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    if (!notice.is_object()) return std::nullopt;
    GameEventNotice out;
    if (const Json* type = jsonMember(notice, "type")) out.type = jsonString(*type).value_or(QString());
    if (const Json* room = jsonMember(notice, "room_id")) out.roomId = jsonString(*room);
    return out;
}

} // namespace kavo
