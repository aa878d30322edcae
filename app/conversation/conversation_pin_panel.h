// The pinned message over a one-to-one transcript: the bar in its holder with the message's text, pinning
// and unpinning (shared with the contact) and the jump to the message. It asks its page only for what the
// page owns: the messages it shows and the reveal.
#pragma once

#include "base/life_guard.h"
#include "conversation/chat_screen_services.h"
#include "model/chat_message.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class VeradPinnedBar;

// What the pin panel asks of the page it belongs to.
struct ConversationPinPanelPage {
    // The page, whose readable inset the bar keeps.
    QWidget* widget = nullptr;
    std::function<bool()> ownsConversation;
    std::function<bool()> embedded;
    // A message the page shows or holds as a reference, by id; none when it holds no such message.
    std::function<const ChatMessage*(const QString&)> message;
    std::function<QCoro::Task<void>(QString)> reveal;
    std::function<void(const QString&)> snack;
};

class ConversationPinPanel final {
public:
    ConversationPinPanel(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                         QString conversationId, ConversationPinPanelPage page);

    // The holder the bar stands in, for the page's column; hidden while nothing is pinned.
    [[nodiscard]] QWidget* holder() const { return holder_; }
    [[nodiscard]] VeradPinnedBar* bar() const { return bar_; }
    [[nodiscard]] std::optional<QString> pinnedMessageId() const;

    // Pins the message, or unpins it when it is the pinned one.
    QCoro::Task<void> setPinnedMessage(ChatMessage message);
    QCoro::Task<void> removePinnedMessage();
    QCoro::Task<void> jumpToPinnedMessage(QString messageId);
    // Brings the bar up to date with the pin, its message and the page's inset.
    void refresh();

private:
    QCoro::Task<void> changePin(std::optional<QString> messageId);

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    QString conversationId_;
    ConversationPinPanelPage page_;
    QWidget* holder_;
    VeradPinnedBar* bar_ = nullptr;
    QString shows_;
    LifeGuard life_;
};

} // namespace kavo
