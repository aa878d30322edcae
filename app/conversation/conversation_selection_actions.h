// The forward and the delete of a conversation page's messages (the selection's, or one row's): the
// forward page for messages that may all be forwarded, in the form the page forwards them in, and the
// delete from this device only after the user confirmed it, with the page's own ending; a failure is
// told as the page's notice.
#pragma once

#include "base/life_guard.h"
#include "model/chat_message.h"
#include "session/screen_context.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class ConversationSelection;
class ConversationThread;
struct ForwardServices;

// What the actions ask of their page.
struct SelectionActionsPage {
    // The page the delete's question stands over.
    QWidget* widget = nullptr;
    // Whether the page may forward, and delete, for the user now (none: always); the delete asks again
    // after its question.
    std::function<bool()> mayForward;
    std::function<bool()> mayDelete;
    // The form a row is forwarded in; none: the row as it is.
    std::function<ChatMessage(const store::MessageRecord&)> forwardForm;
    // The forward page is about to open.
    std::function<void()> forwarding;
    // The messages left this device: the page's own ending (the selection cleared, the page refreshed).
    std::function<void(const store::MessageList& removed)> removed;
    // Awaited after that within the delete, so that its failure is told like the delete's; none: nothing.
    std::function<QCoro::Task<void>()> reload;
    std::function<void(const QString& text)> notice;
};

class ConversationSelectionActions final {
public:
    // forward: none offers no forward.
    ConversationSelectionActions(const ScreenContext& context, std::shared_ptr<const ForwardServices> forward,
                                 ConversationThread& thread, SelectionActionsPage page);

    // Opens the forward page for the rows unless one of them cannot be forwarded.
    void forward(store::MessageList rows);
    // Asks, then deletes the messages from this device: failed sends leave the outbox, the rest the store.
    QCoro::Task<void> remove(store::MessageList messages);
    // The selection bar's and the keys' actions: the delete and the forward of what is selected then. They do
    // nothing once these actions are gone.
    [[nodiscard]] std::function<void()> removingSelection(const ConversationSelection& selection);
    [[nodiscard]] std::function<void()> forwardingSelection(const ConversationSelection& selection);

private:
    ScreenContext context_;
    std::shared_ptr<const ForwardServices> forward_;
    ConversationThread& thread_;
    SelectionActionsPage page_;
    LifeGuard life_;
};

} // namespace kavo
