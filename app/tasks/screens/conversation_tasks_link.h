// What the conversation and the home take from conversation tasks: the title of a task card, read from its
// body or from a stored message; the card bubble; the task pin of a conversation; the tasks page of the
// attachment panel's "Tasks" tile and of a task reminder.
#pragma once

namespace kavo {

class AppState;

// Registers the task card readers and views with the conversation's neighbours and the home's views.
void linkConversationTasks(AppState& state);

} // namespace kavo
