// The game card of a message and the state its bubble reads: recognition of a card, the status of its
// room, whether the room belongs to the conversation, the plain verdicts of an installation (its
// GameChatRegistries hold them), the index of the newest result card of each room, and the action the card
// offers.
#pragma once

#include "base/json.h"
#include "base/timestamp.h"
#include "games/chat/game_card.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace kavo {

class AppState;
class ChatMessage;

struct GameChatRoomResult;

// The message's card, or none: a text message, not recalled, no task card, no plain verdict, and none on
// a linked computer (which may not reach the game routes).
[[nodiscard]] std::optional<GameCardLink> gameChatCardFor(AppState& state, const ChatMessage& message);
// The same test on a state only read.
[[nodiscard]] std::optional<GameCardLink> gameChatCardReading(const AppState& state, const ChatMessage& message);
// Games in chats are out of reach on this session: a linked computer's token.
[[nodiscard]] bool gameChatLinkedSession(const AppState& state);

enum class GameChatRoomStatus { loading, waiting, playing, finished, ended, failed };
// "GameChatRoomStatus." and the name.
[[nodiscard]] QString gameChatRoomStatusText(GameChatRoomStatus status);
[[nodiscard]] GameChatRoomStatus gameChatRoomStatus(const GameChatRoomResult* snapshot);

// The room's chat binding: options "chat", else position "chat", else none.
[[nodiscard]] std::optional<Json> gameChatRoomBinding(const Json& room);
[[nodiscard]] bool gameChatBindingMatches(const Json& binding, const std::optional<QString>& groupId, const QString& me,
                                          const std::optional<QString>& peer);

// Who looks at a card: the conversation's peer id ("group:" and the id for a group), the signed-in user
// (none when signed out) and the card's sender.
struct GameChatCardViewer {
    QString conversation;
    std::optional<QString> me;
    QString sender;

    [[nodiscard]] std::optional<QString> groupId() const;
    [[nodiscard]] std::optional<QString> peer() const;
};
// Whether the room belongs to the conversation: a closed room always, else by its binding, else by who
// is in it.
[[nodiscard]] bool gameChatRoomBelongs(const Json& room, const GameChatCardViewer& viewer);

// The room's "my_seat" as an integer; -1 without one.
[[nodiscard]] int gameChatMySeat(const std::optional<Json>& room);
// The room's "seats" when a list, else an empty list.
[[nodiscard]] Json gameChatSeats(const std::optional<Json>& room);

// Message ids whose cards show as plain messages, for the installation's run (the games module's registries
// own one per installation, handed on through its state); the oldest of more than 512 goes.
class GameChatVerdicts final {
public:
    static constexpr int maxIds = 512;
    void markPlain(const QString& messageId);
    [[nodiscard]] bool isPlain(const QString& messageId) const { return ids_.contains(messageId); }

private:
    std::deque<QString> order_;
    QSet<QString> ids_;
};

// The newest result card of each result key (the conversation, "|" and the room id), at most 256 keys.
// Any number of offers in one frame notify once, after the frame.
class GameChatResultIndex final : public QObject {
    Q_OBJECT
public:
    static constexpr int maxKeys = 256;
    GameChatResultIndex() = default;

    // The notification waits for the frame after the context's next paint (no context: the event loop).
    void offer(const QString& key, Timestamp time, const QString& messageId, QWidget* context = nullptr);
    [[nodiscard]] bool isLatest(const QString& key, const QString& messageId) const;
    [[nodiscard]] int keys() const;
    void resetForTests();

signals:
    void changed();

private:
    std::vector<std::pair<QString, std::pair<Timestamp, QString>>> latest_;
    bool notifyQueued_ = false;
};

// What the card's primary action does; the name ends the button's key.
enum class GameChatAction { none, join, resume, view };
[[nodiscard]] QString gameChatActionName(GameChatAction action);
// "_GameChatAction." and the name.
[[nodiscard]] QString gameChatActionText(GameChatAction action);
[[nodiscard]] GameChatAction gameChatCardAction(GameChatRoomStatus status, const std::optional<Json>& room, bool joining);
// A playing room that still takes players: a co-operative jigsaw, a match-3 before its deadline, an
// anytime tacit quiz.
[[nodiscard]] bool gameChatJoinableWhilePlaying(const Json& room);

} // namespace kavo
