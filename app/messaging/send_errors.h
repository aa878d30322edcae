// The errors a send raises besides the server's own, and which failed sends may pass on a later try.
#pragma once

#include "base/errors.h"
#include "model/contact.h"

#include <QString>

#include <exception>

namespace kavo {

// A text send waited too long for the send before it, or ran too long itself.
class ConversationSendStalled final : public KavoError {
public:
    ConversationSendStalled() : KavoError("ConversationSendStalled") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "ConversationSendStalled"; }
};

// The receiver's key differs from the pinned one; the message waits for the user's review.
class SafetyKeyChangedException final : public KavoError {
public:
    SafetyKeyChangedException(Contact contact, QString pinnedKey, QString newKey)
        : KavoError("Safety key changed"), contact_(std::move(contact)), pinnedKey_(std::move(pinnedKey)),
          newKey_(std::move(newKey))
    {
    }
    [[nodiscard]] const char* typeName() const noexcept override { return "SafetyKeyChangedException"; }
    [[nodiscard]] const Contact& contact() const { return contact_; }
    [[nodiscard]] const QString& pinnedKey() const { return pinnedKey_; }
    [[nodiscard]] const QString& newKey() const { return newKey_; }

private:
    Contact contact_;
    QString pinnedKey_;
    QString newKey_;
};

// True when a failed send may succeed later without any change.
[[nodiscard]] bool mediaSendErrorIsRetryable(const std::exception_ptr& error);

// Whether the error is a StateError with exactly this text.
[[nodiscard]] bool isStateError(const std::exception_ptr& error, const char* message);

} // namespace kavo
