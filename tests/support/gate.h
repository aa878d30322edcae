// A gate that suspends coroutines until the test opens it.
#pragma once

#include <coroutine>
#include <cstddef>
#include <vector>

namespace kavo::test {

class Gate final {
public:
    struct Awaiter {
        Gate* gate;
        bool await_ready() const noexcept { return gate->open_; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
    void open()
    {
        // Set before anything resumes, so a coroutine that waits again on its way passes straight
        // through.
        open_ = true;
        // The list is moved out first: resumed code may touch the gate, and the loop must not walk
        // a vector that changes.
        auto waiting = std::move(waiting_);
        for (auto handle : waiting) handle.resume();
    }
    [[nodiscard]] std::size_t waiters() const { return waiting_.size(); }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

} // namespace kavo::test
