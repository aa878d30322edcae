// The errors a send raises besides the server's own, and which failed sends may pass on a later try. A
// changed key is the session's SafetyKeyChangedException, which the key-change review reads.
#pragma once

#include "base/errors.h"
#include "base/life_guard.h"
#include "session/safety_key_changed.h"

#include <QString>

#include <exception>

namespace kavo {

// A text send waited too long for the send before it, or ran too long itself.
class ConversationSendStalled final : public KavoError {
public:
    ConversationSendStalled() : KavoError("ConversationSendStalled") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "ConversationSendStalled"; }
};

// The kinds of StateError the outbox tells apart (each keeps "StateError" as its type name, which the send
// log prints). The conversation's history was cleared after the send was queued: it lands nothing.
class HistoryCleared final : public StateError {
public:
    HistoryCleared() : StateError("History cleared") {}
};

// The send's turn came when it could no longer run (the app was locked or closed, or what sends it is
// gone): the outbox holds the entry for a later try.
class QueuedSendInactive final : public StateError {
public:
    QueuedSendInactive() : StateError("Queued send is no longer active") {}
};

// Throws QueuedSendInactive once the object that sends is gone: a send's turn and each of its steps after a
// wait ask it before they read anything of their owner.
void checkSenderAlive(const LifeGuard::Watch& sender);

// The outbox could not store the entry's row, so it does not send it; a later try stores it again.
class OutboxRowNotStored final : public StateError {
public:
    OutboxRowNotStored() : StateError("Outbox row is not stored") {}
};

// True when a failed send may succeed later without any change.
[[nodiscard]] bool mediaSendErrorIsRetryable(const std::exception_ptr& error);

// Whether the error is a StateError with exactly this text.
[[nodiscard]] bool isStateError(const std::exception_ptr& error, const char* message);

} // namespace kavo
