// Holds a bubble's reads back while the transcript around it scrolls: a wait ends when the list comes to
// rest, when the bubble moves to another list, when the gate opens it, or when what was wanted no longer is.
#pragma once

#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace kavo {

class ChatTranscriptView;

class ScrollIdleGate final {
public:
    ScrollIdleGate();
    // Ends every wait, each reading the gate gone.
    ~ScrollIdleGate();
    ScrollIdleGate(const ScrollIdleGate&) = delete;
    ScrollIdleGate& operator=(const ScrollIdleGate&) = delete;

    // Listens to this list's scrolling flag; every wait looks again.
    void setView(ChatTranscriptView* view);
    [[nodiscard]] ChatTranscriptView* view() const;
    // Every wait looks again whether the list scrolls and what it waits for is still wanted.
    void releaseAll();
    // Waits while wanted() holds and the list scrolls; then whether wanted() holds.
    QCoro::Task<bool> waitIdle(std::function<bool()> wanted);

private:
    struct Waiter;

    QPointer<ChatTranscriptView> view_;
    QMetaObject::Connection connection_;
    std::vector<std::shared_ptr<Waiter>> waiters_;
    LifeGuard life_;
};

} // namespace kavo
