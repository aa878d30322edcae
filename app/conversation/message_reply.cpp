// Group messages carry one id per recipient device ("base:suffix"); a reply names the message itself.
#include "conversation/message_reply.h"

#include "model/chat_message.h"

namespace kavo {

QString replyMessageId(const ChatMessage& message)
{
    if (!message.peerId.startsWith(u"group:")) return message.id;
    return message.id.section(QLatin1Char(':'), 0, 0);
}

} // namespace kavo
