// The one wait of a conversation page until it may compose again (unlocked and in front): every caller
// waits on the same waiter, which the page completes with yes when composing is possible again and with
// no when the page goes or its account ends.
#pragma once

#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {

class ComposerAccessWaiter final {
public:
    [[nodiscard]] auto wait()
    {
        struct Wait {
            ComposerAccessWaiter* waiter;
            bool await_ready() const noexcept { return waiter->result_.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { waiter->waiting_.push_back(handle); }
            bool await_resume() const noexcept { return *waiter->result_; }
        };
        return Wait{this};
    }

    // Resumes every waiting caller with the answer; later completions change nothing.
    void complete(bool allowed)
    {
        if (result_) return;
        result_ = allowed;
        for (const std::coroutine_handle<> handle : std::exchange(waiting_, {})) handle.resume();
    }

private:
    std::optional<bool> result_;
    std::vector<std::coroutine_handle<>> waiting_;
};

} // namespace kavo
