// What a game card takes from the message bubble it stands in for: the message, its place in its run, the
// retry of a failed send, the message menu, and the way back to the plain text when the card turns out to
// belong to another conversation.
#pragma once

#include "conversation/message_run.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class ChatMessage;

class GameCardHost {
public:
    virtual ~GameCardHost() = default;

    [[nodiscard]] virtual const ChatMessage& cardMessage() const = 0;
    [[nodiscard]] virtual VeradRunPosition cardRunPosition() const = 0;
    [[nodiscard]] virtual bool cardOutgoing() const = 0;
    // Empty when the send did not fail or cannot be retried.
    [[nodiscard]] virtual std::function<void()> cardRetry() const = 0;
    [[nodiscard]] virtual QString cardRetryLabel() const = 0;
    // Opens the message's menu anchored at the card.
    virtual void openCardMenu(QWidget* anchor) = 0;
    // The card is no card here: the bubble draws the message as its text (later, not during the call).
    virtual void showCardAsText() = 0;
};

// The card a host shows; told when the host's message or place changed, so that it keeps what still holds.
class GameCardView : public QWidget {
public:
    using QWidget::QWidget;
    virtual void hostChanged() = 0;
};

} // namespace kavo
