// The one-shot completion signal.
#include "calls/call_one_shot.h"

namespace kavo {

void CallOneShot::fire() const
{
    if (state_->fired) return;
    state_->fired = true;
    // The list is moved out after the flag is set, so a listener that calls onFire runs its
    // function at once and cannot grow the list being walked.
    auto listeners = std::move(state_->listeners);
    for (auto& listener : listeners) listener();
}

void CallOneShot::onFire(std::function<void()> fn) const
{
    if (state_->fired) {
        fn();
        return;
    }
    state_->listeners.push_back(std::move(fn));
}

} // namespace kavo
