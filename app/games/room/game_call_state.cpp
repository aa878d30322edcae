// The call state of a program whose calls do not report to the games yet.
#include "games/room/game_call_state.h"

namespace kavo {
namespace {

class NoGameCalls final : public GameCallState {
public:
    [[nodiscard]] bool callActive() const override { return false; }
    [[nodiscard]] bool incomingCallPending() const override { return false; }
};

} // namespace

std::shared_ptr<const GameCallState> noGameCalls()
{
    static const std::shared_ptr<const GameCallState> none = std::make_shared<NoGameCalls>();
    return none;
}

} // namespace kavo
