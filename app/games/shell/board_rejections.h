// A board's refusal of a tap (the point and why) handed to a member of the page or view that set the board's
// inputs, while that lives: a board's callback may run after its page has gone.
#pragma once

#include <QPointer>

#include <functional>

namespace kavo {

template <typename Owner, typename Rejection>
[[nodiscard]] std::function<void(int, Rejection)> boardRejections(Owner* owner, void (Owner::*handle)(int, Rejection))
{
    const QPointer<Owner> self(owner);
    return [self, handle](int point, Rejection rejection) {
        if (self) (self.data()->*handle)(point, rejection);
    };
}

// The same for a member that needs only why.
template <typename Owner, typename Rejection>
[[nodiscard]] std::function<void(int, Rejection)> boardRejections(Owner* owner, void (Owner::*handle)(Rejection))
{
    const QPointer<Owner> self(owner);
    return [self, handle](int, Rejection rejection) {
        if (self) (self.data()->*handle)(rejection);
    };
}

} // namespace kavo
