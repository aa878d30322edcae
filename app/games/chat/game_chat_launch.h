// The road every game started from a conversation ends on, behind the busy overlay: the photo sent into
// the chat first (for a photo jigsaw), the room created, the peer of a one-to-one conversation invited,
// the ledger entry, the card handed to the conversation, and the room page. A failure at any step
// abandons the room it made and recalls the photo it sent.
#pragma once

#include "base/json.h"
#include "games/chat/game_chat_conversation.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace kavo {

class AppState;
class ChatMessage;

// One game offered in a conversation.
struct GameChatOffer {
    Json game;          // the catalogue entry
    Json options;       // the quick room options
    QString kind;       // "challenge" for match-3, else "invite"

    [[nodiscard]] QString id() const;
};

struct GameChatPhoto {
    QByteArray bytes;
    std::pair<double, double> aspect; // width, height
};

// The jigsaw's and the tacit quiz's setup flow; any other offer does nothing.
QCoro::Task<void> gameChatStartWithSetup(QWidget* context, AppState& state, GameChatConversation conversation, GameChatOffer offer);

// True when the room was made, the card handed over and the room page opened (or the screen was gone).
QCoro::Task<bool> gameChatLaunch(QWidget* context, AppState& state, GameChatConversation conversation, QString caption,
                                 QString gameId, Json options, std::optional<GameChatPhoto> photo = std::nullopt,
                                 std::optional<QString> rejectedText = std::nullopt);

// Whether a picture's menu offers "Make a jigsaw": a usable photo of a known conversation, and an
// eligible jigsaw in the catalogue when one is kept; never on a linked computer.
[[nodiscard]] bool gameChatOffersJigsaw(const AppState& state, const ChatMessage& message);
// "Make a jigsaw"; never fails.
QCoro::Task<void> gameChatJigsawFromPhoto(QWidget* context, AppState& state, ChatMessage message);

[[nodiscard]] int gameChatJigsawPlayers(const GameChatConversation& conversation, const QString& mode,
                                        std::optional<int> players = std::nullopt);
[[nodiscard]] QString gameChatJigsawCaption(const AppState& state, const QString& mode, bool isGroup);
[[nodiscard]] QString gameChatGameName(const AppState& state, const QString& id, const Json* game = nullptr);
// [width, height] of a picture upright, or none for no picture or an empty one.
[[nodiscard]] std::optional<std::pair<double, double>> gameChatPictureAspect(const QByteArray& bytes);

// The operation id a creation of the conversation, game and options is sent with: the one of an earlier
// creation whose outcome stayed unknown, else a new one (kept by the installation until settled).
[[nodiscard]] QString gameChatCreationId(AppState& state, const QString& conversationKey, const QString& gameId, const Json& options);
// Settles that creation: an answer or a refusal below 500 drops its id.
void gameChatCreationSettled(AppState& state, const QString& conversationKey, const QString& gameId, const Json& options,
                             const std::exception_ptr& failure);

} // namespace kavo
