#include "games/room/game_call_port.h"

#include "base/errors.h"
#include "games/shell/game_services.h"

namespace kavo {
namespace {

class NoCalls final : public GameCallPort {
public:
    [[nodiscard]] bool callActive() const override { return false; }
    [[nodiscard]] bool incomingCallPending() const override { return false; }
    [[nodiscard]] std::optional<QString> peerId() const override { return std::nullopt; }
    [[nodiscard]] bool callMinimised() const override { return minimised_; }
    void setCallMinimised(bool minimised) override { minimised_ = minimised; }
    QCoro::Task<void> startCall(Contact, bool) override
    {
        throw StateError("Calls are not available in this version");
        // Never reached, but it makes the function a coroutine, so the error arrives through the
        // returned task when awaited.
        co_return;
    }

private:
    bool minimised_ = false;
};

} // namespace

std::shared_ptr<GameCallPort> gameCallPortOf(const AppState& state)
{
    const GameServices* games = gameServicesOf(state);
    if (games != nullptr && games->calls) return games->calls;
    // A new object on each request, so a minimised flag set on one is not seen through another.
    return std::make_shared<NoCalls>();
}

} // namespace kavo
