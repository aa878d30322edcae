#include "games/room/game_call_port.h"

#include "base/errors.h"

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
        co_return;
    }

private:
    bool minimised_ = false;
};

std::shared_ptr<GameCallPort>& current()
{
    static std::shared_ptr<GameCallPort> port;
    return port;
}

} // namespace

GameCallPort& gameCallPort()
{
    if (current())
        return *current();
    static NoCalls none;
    return none;
}

std::shared_ptr<GameCallPort> setGameCallPort(std::shared_ptr<GameCallPort> port)
{
    return std::exchange(current(), std::move(port));
}

} // namespace kavo
