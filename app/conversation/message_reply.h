// The id a reply names: a group message's base id (its id up to the first colon), else the message id.
#pragma once

#include <QString>

namespace kavo {

class ChatMessage;

[[nodiscard]] QString replyMessageId(const ChatMessage& message);

} // namespace kavo
