// The errors a send raises besides the server's own, and which failed sends may pass on a later try. A
// changed key is the session's SafetyKeyChangedException, which the key-change review reads.
#pragma once

#include "base/errors.h"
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

// True when a failed send may succeed later without any change.
[[nodiscard]] bool mediaSendErrorIsRetryable(const std::exception_ptr& error);

// Whether the error is a StateError with exactly this text.
[[nodiscard]] bool isStateError(const std::exception_ptr& error, const char* message);

} // namespace kavo
