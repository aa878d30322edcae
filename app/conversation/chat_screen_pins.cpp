// The conversation page's task pin over the transcript, told the shown messages when they change.
#include "conversation/chat_screen.h"

#include "conversation/conversation_neighbours.h"
#include "conversation/conversation_page_frame.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"

#include <QVBoxLayout>

namespace kavo {

// Decided from the session token at each call: a token that yields no linked-device claims counts
// as primary.
bool ChatScreen::primarySession() const
{
    return !LinkedDeviceClaims::of(context_.state.session().token).has_value();
}

void ChatScreen::refreshTaskPin()
{
    if (!frame_) return;
    const ConversationNeighbours& n = conversationNeighbours(context_.state);
    if (!n.taskPin || !n.taskPinMessages || !primarySession()) {
        if (taskPin_) {
            // Hiding takes effect now, while deleteLater waits for the event loop; the cleared
            // pointer lets a later call build a new pin.
            taskPin_->hide();
            taskPin_->deleteLater();
            taskPin_ = nullptr;
        }
        return;
    }
    if (!taskPin_) {
        taskPin_ = n.taskPin(context_.state, currentContact());
        if (!taskPin_) return;
        frame_->taskPinHolder()->layout()->addWidget(taskPin_);
        // A new pin has not been told any messages, so the remembered rows are emptied to get past
        // the comparison below.
        taskPinRows_.clear();
    }
    // Unchanged rows are not sent again. Empty ones are, since an empty memory can also mean a pin
    // just created.
    if (taskPinRows_ == visible_ && !taskPinRows_.empty()) return;
    taskPinRows_ = visible_;
    n.taskPinMessages(taskPin_, visible_);
}

} // namespace kavo
