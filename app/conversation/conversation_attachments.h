// The media sends of a conversation page as the page sees them: the attachment panel behind the attach
// button, a sticker of the emoji panel, whether a pick runs, and the composer's attach action. The
// one-to-one and the group conversation each send in their own way.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {

class ConversationAttachments {
public:
    ConversationAttachments() = default;
    ConversationAttachments(const ConversationAttachments&) = delete;
    ConversationAttachments& operator=(const ConversationAttachments&) = delete;
    virtual ~ConversationAttachments() = default;

    // The attachment panel, then the chosen tile's action.
    virtual QCoro::Task<void> showAttachments() = 0;
    // A sticker of the emoji panel, sent as it is.
    virtual QCoro::Task<void> sendSticker(QString file) = 0;
    // Whether a pick runs (the attach button does nothing meanwhile).
    [[nodiscard]] virtual bool busy() const = 0;
    // Gives the composer its attach action unless a pick runs.
    virtual void syncAttachAction() = 0;
};

} // namespace kavo
