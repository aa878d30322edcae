// What the end of a session asks of the services made after the session lifecycle (hints, the badge, the
// inbox, received media, notification targets): each joins with a port of its own; every step is optional.
#pragma once

#include <QCoro/QCoroTask>

namespace kavo {

class SessionEndPort {
public:
    virtual ~SessionEndPort() = default;
    // First of a clear, a sign-out and the wipe: nothing may open the ending session any more.
    virtual void sessionEnding() {}
    // The session generation has moved: checks running for the old session fail from here on.
    virtual void sessionInvalidated() {}
    // The session is forgotten: what the service keeps of it in memory goes.
    virtual void sessionForgotten() {}
    // The wipe after the last failed unlock: loops stop and forget what they were running.
    virtual void wiped() {}
    // Completes when the service's work on the local store has ended; awaited before the store closes.
    virtual QCoro::Task<void> settle() { co_return; }
};

} // namespace kavo
