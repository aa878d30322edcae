// The task card readers registered with the conversation.
#include "entry/conversation_tasks_link.h"

#include "base/json.h"
#include "conversation/conversation_neighbours.h"
#include "tasks/task_cards.h"

namespace kavo {

// Gives the conversation two readers of task card titles, one for a JSON value and one for a
// stored message. Both answer nullopt when no card is found, which keeps "no card" apart from a
// card whose title is empty.
void linkConversationTasks()
{
    amendConversationNeighbours([](ConversationNeighbours& neighbours) {
        neighbours.taskCardReferenceTitle = [](const Json& value) -> std::optional<QString> {
            const std::optional<TaskCardReference> card = TaskCardReference::parse(value);
            return card ? std::optional<QString>(card->title) : std::nullopt;
        };
        neighbours.taskCardTitle = [](const AppState& state, const ChatMessage& message) -> std::optional<QString> {
            const std::optional<TaskCardReference> card = taskCardFromMessage(message, state);
            return card ? std::optional<QString>(card->title) : std::nullopt;
        };
    });
}

} // namespace kavo
