// A conversation as games see it: the peer or the group, its size and name, and the way a card is sent into
// it; rebuilt from a conversation key when a result card must go to a conversation that is not open.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class AppState;
struct HomeGroup;

struct GameChatConversation {
    std::optional<QString> userId;  // one-to-one
    std::optional<QString> groupId; // group; exactly one of the two is set
    int participants = 2;
    QString title;
    // Completes when the card text is handed over.
    std::function<QCoro::Task<void>(QString cardText)> sendCard;

    // "group:" and the group id, else the user id: the ledger's conversation key.
    [[nodiscard]] QString key() const;
    // The "chat" object of a room creation.
    [[nodiscard]] Json chat() const;

    // The contact or active group of the key, with a card sender that queues the text in the outbox; none
    // when the conversation is unknown or the group inactive.
    [[nodiscard]] static std::optional<GameChatConversation> background(AppState& state, const QString& key);
};

// How a background card reaches the outbox: queued for the conversation's peer with its contact or group.
// The installation's registries hold it; left empty, the app state's ChatOutbox, failing when there is none.
using GameChatCardQueue = std::function<void(AppState& state, const GameChatConversation& conversation, const QString& text)>;

// The members of the group whose "status" is "active".
[[nodiscard]] int gameChatGroupSize(const HomeGroup& group);
// The groups as the home's groups port lists them; none without the port.
[[nodiscard]] QList<HomeGroup> gameChatGroups(const AppState& state);

} // namespace kavo
