// The reload of a conversation page's window: one run at a time. A reload asked for while one runs, or while a
// move of the window runs, is marked pending; a pending reload runs once more after the run, and the reload
// completes when both have ended. It asks its page only for what the page owns.
#pragma once

#include "base/life_guard.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <utility>

namespace kavo {

// What the reload asks of the page it belongs to.
struct ConversationReloaderPage {
    // Whether the page may reload now.
    std::function<bool()> mayLoad;
    // A move of the window runs: the reload waits as pending.
    std::function<bool()> moving;
    // Whether the window stands as it was read (none: never); the reload then skips its run.
    std::function<bool()> settled;
    // One run over the window.
    std::function<QCoro::Task<void>()> run;
    // The loading state changed, and a run or its skip ended (none: nothing).
    std::function<void(bool)> loadingChanged;
    std::function<void()> ended;
};

class ConversationReloader final {
public:
    explicit ConversationReloader(ConversationReloaderPage page);
    ~ConversationReloader();
    ConversationReloader(const ConversationReloader&) = delete;
    ConversationReloader& operator=(const ConversationReloader&) = delete;

    QCoro::Task<void> load();
    [[nodiscard]] bool loading() const { return loading_; }
    // The run asks for one more once it ended.
    void again() { pending_ = true; }
    // Whether a reload was pending; it no longer is.
    [[nodiscard]] bool takePending() { return std::exchange(pending_, false); }

private:
    ConversationReloaderPage page_;
    bool loading_ = false;
    bool pending_ = false;
    LifeGuard life_;
};

} // namespace kavo
