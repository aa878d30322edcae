// What the conversation takes from conversation tasks: the title of a task card, read from its body or
// from a stored message.
#pragma once

namespace kavo {

// Registers the task card readers with the conversation's neighbours.
void linkConversationTasks();

} // namespace kavo
