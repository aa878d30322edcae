/*
 * Yields a group message's envelope from its media when one is kept there, and parses the body
 * only when none is.
 */
#include "model/group_message_data.h"

#include "base/errors.h"
#include "base/json.h"
#include "model/chat_message.h"

namespace kavo {

Json groupMessageData(const ChatMessage& message)
{
    if (message.media && message.media->groupEnvelope) return *message.media->groupEnvelope;
    Json data = parseJson(message.body());
    if (!data.is_object()) throw FormatError("Group message is not a JSON object");
    return data;
}

} // namespace kavo
