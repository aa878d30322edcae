// The chat game ledger: this device's memory of which conversation a game room belongs to, with the marks
// that the result card of each of the room's games was sent, claimed or seen ("r" for the first game, "rg"
// the numbers of the later ones a rematch played in the room). Stored per signed-in user in the preferences;
// rooms older than 14 days are forgotten at load, at most 100 are kept at a save. The operations of one
// app state run one after another, so a claim is an atomic test-and-set.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace kavo {

class AppState;

class GameChatLedger final {
public:
    GameChatLedger() = delete;

    static constexpr std::chrono::seconds maxAge{1'209'600};
    static constexpr int maxRooms = 100;
    // The later games' marks an entry keeps, the newest.
    static constexpr int maxMarkedGames = 32;

    // "game_chat_rooms_v1:" and the user id.
    [[nodiscard]] static QString prefsKey(const QString& userId);

    // Writes the room's entry ("c", "g", "s" when given, "t" now; the result marks already there are kept).
    static QCoro::Task<void> record(AppState& state, QString conversationKey, QString gameId, QString roomId,
                                    std::optional<QString> spaceId = std::nullopt);
    static QCoro::Task<void> forget(AppState& state, QString roomId);
    // A copy of the room's entry object, or none.
    static QCoro::Task<std::optional<Json>> entry(AppState& state, QString roomId);
    // True when the room had an entry without the game's mark, which now has it.
    static QCoro::Task<bool> claimResult(AppState& state, QString roomId, int gameNumber = 1);
    // Removes the game's mark (a failed send of its result card).
    static QCoro::Task<void> releaseResult(AppState& state, QString roomId, int gameNumber = 1);
    // Sets the game's mark of an entry that lacks it (its result card is already in the conversation); with
    // a conversation key, only an entry of that conversation.
    static QCoro::Task<void> markResult(AppState& state, QString roomId,
                                        std::optional<QString> conversationKey = std::nullopt, int gameNumber = 1);
    // Whether the entry holds the mark of the room's game.
    [[nodiscard]] static bool resultMarked(const Json& entry, int gameNumber = 1);
};

} // namespace kavo
