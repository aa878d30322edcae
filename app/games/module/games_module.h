// The games module: every game registry and the shared game feedback of one installation, owned here and
// reached by the screens through the state; each game library's registration function fills them once.
// The feedback's sound and vibration switches live in the installation's preferences.
#pragma once

#include "session/app_module.h"

#include <memory>

namespace kavo {

class AppState;
class GameChatRegistries;
class GameServices;
class GameSoundPlayer;
struct AppKernel;

struct GamesNeighbours {
    // What the game feedback plays through; none: the silent player of this system.
    std::shared_ptr<GameSoundPlayer> sounds;
};

class GamesModule final : public AppModule {
public:
    GamesModule(const AppKernel& kernel, GamesNeighbours neighbours);
    ~GamesModule() override;

    [[nodiscard]] GameServices& games() const { return *games_; }
    [[nodiscard]] GameChatRegistries& chat() const { return *chat_; }

private:
    AppState& state_;
    std::unique_ptr<GameServices> games_;
    std::unique_ptr<GameChatRegistries> chat_;
};

[[nodiscard]] std::unique_ptr<GamesModule> installGames(const AppKernel& kernel, GamesNeighbours neighbours = {});

} // namespace kavo
