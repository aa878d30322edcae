// The task card readers and task views registered with the conversation and the home.
#include "tasks/screens/conversation_tasks_link.h"

#include "base/async.h"
#include "base/json.h"
#include "conversation/conversation_neighbours.h"
#include "groups/screens/group_page_neighbours.h"
#include "home/home_views.h"
#include "model/chat_message.h"
#include "model/contact.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "session/screen_context.h"
#include "tasks/screens/conversation_task_pin.h"
#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/screens/task_card_bubble.h"
#include "tasks/task_cards.h"
#include "tasks/tasks.h"

#include <QWidget>

namespace kavo {
namespace {

// Gives the conversation, the group page and the home the functions with which they show task
// cards, the pin and the tasks page. linkConversationTasks() stores them as lambdas; those that
// create a pin or page look up Tasks when called, not when linked. A pin starts without a card,
// and taskPinMessages later finds the latest one in the transcript and passes it to reconfigure().
// The conversation's functions are set first because the group page reuses one of them.
TaskScope directScope(const AppState& state, const Contact& contact)
{
    return TaskScope{TaskScope::Kind::direct, contact.id, displayContactName(state, contact)};
}

} // namespace

void linkConversationTasks(AppState& state)
{
    amendConversationNeighbours(state, [](ConversationNeighbours& neighbours) {
        neighbours.taskCardReferenceTitle = &taskCardTitleInBody;
        neighbours.taskCardTitle = [](const AppState& state, const ChatMessage& message) -> std::optional<QString> {
            const std::optional<TaskCardReference> card = taskCardFromMessage(message, state);
            return card ? std::optional<QString>(card->title) : std::nullopt;
        };
        neighbours.taskCardBubble = [](AppState& state, const ChatMessage& message,
                                       std::function<QRgb(const VeradTokens&)> textColor) -> QWidget* {
            const std::optional<TaskCardReference> card = taskCardFromMessage(message, state);
            // A message that yields no card for this state gets no bubble; the caller receives
            // null.
            if (!card) return nullptr;
            return new TaskCardBubble(state, *card, std::move(textColor));
        };
        neighbours.taskPin = [](AppState& state, const Contact& contact) -> QWidget* {
            Tasks* tasks = Tasks::of(state);
            if (!tasks) return nullptr;
            return new ConversationTaskPin(*tasks, directScope(state, contact), std::nullopt);
        };
        neighbours.taskPinMessages = [](QWidget* widget, const std::vector<std::shared_ptr<const ChatMessage>>& messages) {
            auto* pin = qobject_cast<ConversationTaskPin*>(widget);
            // The widget arrives as a plain QWidget; the cast gives null for another type or for
            // null itself, and the call then does nothing.
            if (!pin) return;
            Tasks& tasks = pin->tasks();
            // The pin gets its own tasks and scope back, so within the same session only the card
            // can differ and the controller is kept. The scope is passed by value, which matters
            // because reconfigure() moves it into the very member that scope() refers to.
            pin->reconfigure(tasks, pin->scope(), latestConversationTaskCard(messages, tasks.state()));
        };
        neighbours.openTasks = [](AppState& state, QWidget* screen, const Contact& contact) {
            Tasks* tasks = Tasks::of(state);
            if (!tasks) return;
            fireAndForget(openConversationTasksPage(screen, *tasks, directScope(state, contact), std::nullopt), "the tasks page");
        };
    });
    // The group page's strip and tasks page: the same pin and page over the group's task scope.
    amendGroupPageNeighbours(state, [&state](GroupPageNeighbours& neighbours) {
        neighbours.taskPin = [](AppState& state, const QString& groupId, const QString& title) -> QWidget* {
            Tasks* tasks = Tasks::of(state);
            if (!tasks) return nullptr;
            return new ConversationTaskPin(*tasks, TaskScope{TaskScope::Kind::group, groupId, title}, std::nullopt);
        };
        // Copied at this moment, so the conversation's function must already be set. It works for
        // groups too, as it takes the scope from the pin.
        neighbours.taskPinMessages = conversationNeighbours(state).taskPinMessages;
        neighbours.openGroupTasks = [](QWidget* context, AppState& state, const QString& groupId, const QString& title) {
            Tasks* tasks = Tasks::of(state);
            if (!tasks) return;
            fireAndForget(openConversationTasksPage(context, *tasks, TaskScope{TaskScope::Kind::group, groupId, title}, std::nullopt),
                          "the group's tasks page");
        };
    });
    HomeViews::of(state).deepOpens.conversationTasksPage = [](const ScreenContext& context, const HomeTaskScope& scope,
                                                             const QString& taskId) -> QWidget* {
        Tasks* tasks = Tasks::of(context.state);
        // Without Tasks this one returns an empty widget, where the pin functions return null.
        if (!tasks) return new QWidget;
        // Only the exact text "group" selects a group; any other kind is treated as a direct
        // conversation.
        const TaskScope taskScope{scope.kind == QLatin1String("group") ? TaskScope::Kind::group : TaskScope::Kind::direct,
                                  scope.id, scope.name};
        return new ConversationTasksPage(*tasks, taskScope, taskId);
    };
}

} // namespace kavo
