// Result cards: when a room bound to a conversation counts as finished, which seated player's device posts
// its card (the host, or another after 600 s), at most one card per game of the room from this device (a
// rematch plays the room's next game in place), none when one is already in the conversation, and the
// card's words in the poster's language.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"
#include "social/bounded_id_set.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
class GameRoomObservers;

// Whose eyes a name is for: the user's own screen shows the contact's note; a text sent to the whole
// conversation names people by their account name (behind the hidden-identity rule), never by the note.
enum class GameChatNameUse { shown, sent };

class GameChatResults final {
public:
    GameChatResults() = delete;

    static constexpr std::chrono::seconds posterGrace{600};
    static constexpr int maxSeen = 512;

    // Posts the result card of the room's game when this device is the one to post it; true only when a
    // card was handed to the conversation.
    static QCoro::Task<bool> observe(AppState& state, Json room);
    // The result card of the room's game is known in that conversation of the state's installation.
    [[nodiscard]] static bool seen(const AppState& state, const QString& conversationKey, const QString& roomId,
                                   int gameNumber = 1);
    // Adds a result key (the card bubbles do, for the cards they show); the oldest beyond 512 are dropped.
    static void noteSeen(const AppState& state, const QString& conversationKey, const QString& roomId, int gameNumber = 1);
};

// Which of the room's games a snapshot shows: its "game_number", 1 for a room that names none.
[[nodiscard]] int gameChatRoomGameNumber(const Json& room);
// The key of a game's result card in a conversation: the conversation, "|" and the room id, then "#" and
// the game number for a game after the first.
[[nodiscard]] QString gameChatResultKey(const QString& conversationKey, const QString& roomId, int gameNumber = 1);

[[nodiscard]] bool gameChatRoomFinished(const Json& room);
// Only seated players post: the human host, else the first human seat; another seated player after the
// room was last updated 600 s before now.
[[nodiscard]] bool gameChatPostsResult(const Json& room, const QString& userId, Timestamp now);
// The whole result card text; the ArgumentErrors of the card writer.
[[nodiscard]] QString gameChatResultText(const AppState& state, const Json& room, const QString& gameId,
                                         const std::optional<QString>& groupId, const std::optional<QString>& spaceId);
// The name this user sees (or, for sent texts, may send) for the person; none when unknown.
[[nodiscard]] std::optional<QString> gameChatPersonName(const AppState& state, const QString& userId,
                                                        const std::optional<QString>& groupId,
                                                        GameChatNameUse use = GameChatNameUse::shown);
// The value is a text that does not begin with "bot:".
[[nodiscard]] bool gameChatHuman(const Json& value);

// For a finished room, starts observe without waiting; failures are swallowed.
void gameChatObserveRoom(AppState& state, const Json& room);
// Registers gameChatObserveRoom with the room page's observers.
void registerGameChatRoomObserver(GameRoomObservers& observers);

// How a room page is pushed for a room (the screens fill it); completes when the page closed.
using GameChatRoomOpener = std::function<QCoro::Task<void>(QWidget* context, AppState& state, QString roomId,
                                                           std::optional<QString> spaceId)>;

// What one installation keeps of result cards: the keys seen or sent during this run, the rooms' games
// whose result is being handled now, and the room opener the root fills.
struct GameChatPosting {
    BoundedIdSet seen{GameChatResults::maxSeen};
    QSet<QString> sending;
    GameChatRoomOpener openRoom;
};
// Opens the room page, then reads the room again (forced) and looks at its result.
QCoro::Task<void> gameChatOpenRoom(QWidget* context, AppState& state, QString roomId,
                                   std::optional<QString> spaceId = std::nullopt);

} // namespace kavo
