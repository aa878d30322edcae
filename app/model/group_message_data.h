// The group envelope a stored group message keeps: what names its group message id and its sender.
#pragma once

#include "base/json_fwd.h"

namespace kavo {

class ChatMessage;

// The group envelope of a stored group message: the one kept with its media, else the body as a JSON
// object (FormatError for a body that is none).
[[nodiscard]] Json groupMessageData(const ChatMessage& message);

} // namespace kavo
