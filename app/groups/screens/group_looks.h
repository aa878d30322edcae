// How the group conversation's page looks: the page's names, the rows with their senders' names and avatars
// in their display forms, the reply bar's quote, the read-only notice, the task strip of a member's group,
// and the page's close once the group is gone.
#pragma once

#include "conversation/conversation_face.h"
#include "groups/screens/group_thread.h"
#include "session/screen_context.h"
#include "store/message_window.h"

#include <QString>

#include <optional>
#include <vector>

namespace kavo {

class ConversationPage;
class GroupConversation;

class GroupLooks final : public ConversationLooks {
public:
    GroupLooks(ConversationPage& page, GroupConversation& conversation, GroupPageServices services);

    // Shows what the window and the state hold now.
    void rebuild();
    // Whether what the rows show of the state changed since the last rebuild.
    [[nodiscard]] bool stateChanged() const { return stateView() != lastStateView_; }

    void shape(ConversationPageShape& shape) override;
    [[nodiscard]] bool canReply(const ChatMessage& row) const override;
    [[nodiscard]] QWidget* buildRow(std::size_t position) override;
    [[nodiscard]] ReplyPreviewOptions replyQuote(const QString& messageId) const override;
    void shownChanged() override { rebuild(); }
    void transcriptRefreshed(bool forced) override;
    void headerPlaced() override;
    bool keyPressed(QKeyEvent*) override { return false; }

private:
    [[nodiscard]] std::vector<QString> stateView() const;

    ConversationPage& page_;
    GroupConversation& conversation_;
    ScreenContext context_;
    GroupPageServices services_;
    std::vector<QString> lastStateView_;
    bool closeScheduled_ = false;
    QWidget* taskPin_ = nullptr;
    // The rows the strip was last told of.
    std::optional<store::MessageList> taskPinRows_;
};

} // namespace kavo
