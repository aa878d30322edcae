// How the one-to-one conversation's page looks: the notices and the pinned message over the transcript, the
// page's names, the rows with their bubbles and the contact's name, the reply bar's quote, the background
// picture, the task pin and the refresh key.
#pragma once

#include "conversation/conversation_face.h"
#include "model/chat_message.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kavo {

class ConversationPage;
class DirectConversation;
struct ChatScreenServices;

class DirectLooks final : public ConversationLooks {
public:
    DirectLooks(ConversationPage& page, DirectConversation& conversation, std::shared_ptr<const ChatScreenServices> services);

    void shape(ConversationPageShape& shape) override;
    [[nodiscard]] bool canReply(const ChatMessage& row) const override;
    [[nodiscard]] QWidget* buildRow(std::size_t position) override;
    [[nodiscard]] ReplyPreviewOptions replyQuote(const QString& messageId) const override;
    void shownChanged() override {}
    void transcriptRefreshed(bool forced) override;
    void headerPlaced() override {}
    // F5 synchronises and reloads.
    bool keyPressed(QKeyEvent* event) override;

private:
    // The task pin over the transcript (a primary session only), told the shown messages when they change.
    void refreshTaskPin();
    QCoro::Task<void> pullToRefresh();

    ConversationPage& page_;
    DirectConversation& conversation_;
    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    QWidget* taskPin_ = nullptr;
    store::MessageList taskPinRows_;
};

} // namespace kavo
