/*
 * Suspends coroutines while a list scrolls and resumes them to look again. Each wait parks its
 * coroutine handle in a shared waiter, which the list's stop signal, a change of list or the
 * gate's end releases. A release only wakes: the loop in the wait tests its conditions afresh and
 * may park again.
 */
#include "conversation/scroll_idle_gate.h"

#include "conversation/chat_transcript_view.h"

#include <coroutine>
#include <utility>

namespace kavo {

// A one-shot waiter released when the list stops scrolling.
struct ScrollIdleGate::Waiter {
    bool released = false;
    std::coroutine_handle<> handle;

    void release()
    {
        // Marked released before resuming, and the handle is taken out, so that a second release
        // cannot resume the same coroutine twice.
        if (released) return;
        released = true;
        if (auto h = std::exchange(handle, {})) h.resume();
    }
};

namespace {

struct ScrollIdleAwait {
    bool* released;
    std::coroutine_handle<>* slot;
    bool await_ready() const noexcept { return *released; }
    void await_suspend(std::coroutine_handle<> h) { *slot = h; }
    void await_resume() const noexcept {}
};

} // namespace

ScrollIdleGate::ScrollIdleGate() = default;

ScrollIdleGate::~ScrollIdleGate()
{
    // Ended before the release, so that the coroutines resumed below return false without touching
    // the gate's members.
    life_.end();
    QObject::disconnect(connection_);
    releaseAll();
}

void ScrollIdleGate::setView(ChatTranscriptView* view)
{
    if (view_ == view) return;
    QObject::disconnect(connection_);
    view_ = view;
    if (view)
        connection_ = QObject::connect(view, &ChatTranscriptView::scrollingChanged, [this](bool moving) {
            if (!moving) releaseAll();
        });
    releaseAll();
}

ChatTranscriptView* ScrollIdleGate::view() const { return view_; }

void ScrollIdleGate::releaseAll()
{
    // Moved out first because a resumed wait may push a new waiter into waiters_ during the loop.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (const auto& waiter : waiters) waiter->release();
}

QCoro::Task<bool> ScrollIdleGate::waitIdle(std::function<bool()> wanted)
{
    const LifeGuard::Watch watch = life_.watch();
    while (wanted() && view_ && view_->isScrolling()) {
        auto waiter = std::make_shared<Waiter>();
        waiters_.push_back(waiter);
        // A named awaiter: the waiter itself stays alive in this frame.
        ScrollIdleAwait idle{&waiter->released, &waiter->handle};
        co_await idle;
        if (!watch.alive()) co_return false;
    }
    co_return wanted();
}

} // namespace kavo
