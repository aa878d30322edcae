// What games in conversations keep per app state: one owner object, a child of its AppState found by
// name, made on first use and destroyed with it. The ledger's loaded rooms and queue, the room cache,
// the catalogue and the games-in-chats social client live here.
#pragma once

#include <QObject>

#include <memory>

namespace kavo {

class AppState;
class GameChatCatalog;
class GameChatRooms;
class SocialController;
struct GameChatLedgerState;

class GameChatServices final : public QObject {
    Q_OBJECT
public:
    // The app state's owner, made on first use; StateError "App state ended" once the state was disposed.
    [[nodiscard]] static GameChatServices& of(AppState& state);
    // The owner when one was made, else nullptr.
    [[nodiscard]] static GameChatServices* find(const AppState& state);
    ~GameChatServices() override;

    [[nodiscard]] AppState& appState() const { return state_; }
    // Shared with the ledger's running operations, which may outlive the owner.
    [[nodiscard]] const std::shared_ptr<GameChatLedgerState>& ledger() { return ledger_; }
    [[nodiscard]] GameChatRooms& rooms();
    [[nodiscard]] GameChatCatalog& catalog();
    [[nodiscard]] SocialController& social();

private:
    explicit GameChatServices(AppState& state);

    AppState& state_;
    std::shared_ptr<GameChatLedgerState> ledger_;
    std::unique_ptr<GameChatRooms> rooms_;
    std::unique_ptr<GameChatCatalog> catalog_;
    std::unique_ptr<SocialController> social_;
};

} // namespace kavo
