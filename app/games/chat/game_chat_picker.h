// The game picker of a conversation: a bottom sheet that loads the catalogue for chats and offers the
// games this kind of conversation can play as a grid of tiles. A quick game is made right there (room,
// invite, ledger, card text) and handed back to startChatGame, which sends the card and opens the room;
// the jigsaw and the tacit quiz go to their setup flow.
#pragma once

#include "base/json.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_launch.h"
#include "games/shell/game_sheet.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace kavo {

class AppState;

// A quick launch made by the picker: the room and its card text, and the room's last revision.
struct GameChatLaunch {
    QString roomId;
    QString cardText;
    Json revision;
};

// What the picker closed with: a setup game, a made room, or nothing.
struct GameChatPickerResult {
    std::optional<GameChatOffer> offer;
    std::optional<GameChatLaunch> launch;
};

[[nodiscard]] std::vector<GameChatOffer> gameChatOffers(const std::vector<Json>& games, const GameChatConversation& conversation);
[[nodiscard]] std::optional<Json> gameChatQuickOptions(const QString& id, const Json& chat, const Json& game, bool isGroup);
[[nodiscard]] QString gameChatInviteCaption(const AppState& state, const GameChatOffer& offer, bool isGroup);
[[nodiscard]] QString gameChatOfferMeta(const AppState& state, const GameChatOffer& offer);

// The whole flow from the games entry; never fails.
QCoro::Task<void> startChatGame(QWidget* context, AppState& state, GameChatConversation conversation);

class GameChatPickerTile;

class GameChatPickerSheet final : public GameSheet {
    Q_OBJECT
public:
    GameChatPickerSheet(AppState& state, GameChatConversation conversation, std::shared_ptr<GameChatPickerResult> result);
    ~GameChatPickerSheet() override;

    // Refused while a launch runs.
    void back() override;

    [[nodiscard]] const std::optional<std::vector<GameChatOffer>>& offers() const { return offers_; }
    [[nodiscard]] const std::optional<QString>& launching() const { return launching_; }
    [[nodiscard]] const std::optional<QString>& launchError() const { return launchError_; }
    [[nodiscard]] std::optional<QString> operationId(const QString& gameId) const;
    // The first load has ended (offers, empty or error).
    [[nodiscard]] bool loaded() const { return offers_.has_value() || loadError_ != nullptr; }

    QCoro::Task<void> load(bool force = false);
    // A tile's tap.
    void pick(const GameChatOffer& offer);
    QCoro::Task<void> launch(GameChatOffer offer);
    // The columns of the grid at a width: 5 from 520, 4 from 380, else 3.
    [[nodiscard]] static int columnsFor(int width);

    void layoutPanel() override;

private:
    void rebuild();

    AppState& state_;
    GameChatConversation conversation_;
    std::shared_ptr<GameChatPickerResult> result_;
    std::optional<std::vector<GameChatOffer>> offers_;
    bool unavailable_ = false;
    std::exception_ptr loadError_;
    std::optional<QString> launching_;
    std::optional<QString> stage_;
    std::optional<QString> launchError_;
    std::map<QString, QString> operationIds_;
    QWidget* body_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kavo
