// A stand-in message row for game cards: it holds the message, its place in the run and the retry of a
// failed send, and counts the menus opened and the turns to plain text asked of it.
#pragma once

#include "conversation/game_card_host.h"
#include "model/chat_message.h"

#include <functional>

namespace kavo::test {

class StandInRow final : public GameCardHost {
public:
    explicit StandInRow(ChatMessage m) : message(std::move(m)) {}

    const ChatMessage& cardMessage() const override { return message; }
    VeradRunPosition cardRunPosition() const override { return position; }
    bool cardOutgoing() const override { return message.fromMe; }
    std::function<void()> cardRetry() const override
    {
        if (message.status != QLatin1String("failed") || !retry) return {};
        return retry;
    }
    QString cardRetryLabel() const override { return QStringLiteral("Resend"); }
    void openCardMenu(QWidget*) override { ++menus; }
    void showCardAsText() override { ++plainTurns; }

    ChatMessage message;
    VeradRunPosition position;
    std::function<void()> retry;
    int menus = 0;
    int plainTurns = 0;
};

} // namespace kavo::test
