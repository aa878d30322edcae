// The games of one test installation: the registries and the shared feedback on the state's worker pools,
// put on the state for the screens to find and taken off again when the fixture ends.
#pragma once

#include "games/shell/game_services.h"
#include "session/app_state.h"

namespace kavo::test {

class TestGames final {
public:
    explicit TestGames(AppState& state, std::shared_ptr<GameSoundPlayer> player = nullptr)
        : state_(state), games_(state.clock(), state.workers(), std::move(player))
    {
        state_.features().games = &games_;
        games_.feedback.attachHaptics(state.devices().haptics);
    }
    ~TestGames()
    {
        if (state_.features().games == &games_) state_.features().games = nullptr;
    }
    TestGames(const TestGames&) = delete;
    TestGames& operator=(const TestGames&) = delete;

    GameServices* operator->() { return &games_; }
    GameServices& operator*() { return games_; }

private:
    AppState& state_;
    GameServices games_;
};

} // namespace kavo::test
