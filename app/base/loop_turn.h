// One turn of the event loop: a long coroutine awaits it between batches so input, paints and replies get in.
#pragma once

#include <coroutine>
#include <memory>

class QTimer;

namespace kavo {

// Resumes the awaiting coroutine from the event loop of its thread, after the events already waiting.
// The zero timer lives in the awaiting frame, so a frame destroyed while it waits is never resumed.
class LoopTurn final {
public:
    LoopTurn();
    ~LoopTurn();
    LoopTurn(LoopTurn&&) noexcept;
    LoopTurn& operator=(LoopTurn&&) = delete;
    LoopTurn(const LoopTurn&) = delete;
    LoopTurn& operator=(const LoopTurn&) = delete;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const noexcept {}

private:
    std::unique_ptr<QTimer> timer_;
};

[[nodiscard]] inline LoopTurn nextLoopTurn() { return LoopTurn(); }

} // namespace kavo
