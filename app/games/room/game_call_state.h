// What game feedback needs of the calls: whether a one-to-one call is active and whether an incoming system
// call is pending. Until the calls answer it, the program's side says no to both.
#pragma once

#include <memory>

namespace kavo {

class GameCallState {
public:
    virtual ~GameCallState() = default;
    [[nodiscard]] virtual bool callActive() const = 0;
    [[nodiscard]] virtual bool incomingCallPending() const = 0;
};

// The side that answers no to both.
[[nodiscard]] std::shared_ptr<const GameCallState> noGameCalls();

} // namespace kavo
