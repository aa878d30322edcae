// The catalogue of games in chats: whether the game hall is open to this account and which games it lists,
// loaded at most every 300 s per session and shared by the picker, the group entry and the photo jigsaw.
#pragma once

#include "base/json.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class GameChatCatalog;
QCoro::Task<bool> gameChatGroupEntryVisible(AppState& state);

struct GameChatCatalogSnapshot {
    bool hallAvailable = false;
    std::vector<Json> games; // empty when the hall is not available
    Timestamp fetchedAt;

    // The hall is available and lists an eligible game that groups can play.
    [[nodiscard]] bool groupGames() const;
};

class GameChatCatalog final {
public:
    static constexpr std::chrono::seconds freshFor{300};
    static constexpr std::chrono::milliseconds groupEntryLimit{1500};

    explicit GameChatCatalog(AppState& state);
    ~GameChatCatalog();
    GameChatCatalog(const GameChatCatalog&) = delete;
    GameChatCatalog& operator=(const GameChatCatalog&) = delete;

    [[nodiscard]] static GameChatCatalog& of(AppState& state);

    // The last snapshot when it belongs to the current session token.
    [[nodiscard]] std::optional<GameChatCatalogSnapshot> cached() const;
    // StateError "App locked" or "Session changed", or the server's failure. A load in flight is joined,
    // forced or not.
    QCoro::Task<GameChatCatalogSnapshot> load(bool force = false);

    struct State;

private:
    friend QCoro::Task<bool> gameChatGroupEntryVisible(AppState& state);

    std::shared_ptr<State> state_;
};

// A catalogue entry may be offered in conversations.
[[nodiscard]] bool gameChatEligible(const Json& game);

// Whether a group conversation shows the games entry: from the kept snapshot at once (refreshed in the
// background when 300 s old), else a load waited for at most 1.5 s. Never fails.
QCoro::Task<bool> gameChatGroupEntryVisible(AppState& state);

} // namespace kavo
