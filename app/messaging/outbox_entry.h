// One queued outgoing message of the outbox, its failure kinds, the events the outbox publishes, and
// the JSON form of the stored row (version 1).
#pragma once

#include "base/errors.h"
#include "base/json_fwd.h"
#include "base/timestamp.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "model/contact.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace kavo {

// Why an entry is held back; stored by name, in this order.
enum class OutboxFailure { network, held, refused, safetyKey };

[[nodiscard]] QString toWire(OutboxFailure failure);
[[nodiscard]] std::optional<OutboxFailure> outboxFailureFromWire(QStringView name);

// The group of a group conversation as far as the outbox needs it.
struct OutboxGroup final {
    QString id;
    QString status; // "active" for a group that can be sent to
    // The membership revision when the group was taken; not stored (after a restart the list's).
    std::int64_t revision = 0;
};

// The stored row's time form: UTC, three fractional digits (six when the microseconds are not zero), "Z".
[[nodiscard]] QString outboxTimeText(Timestamp time);

struct OutboxEntry final {
    QString peerId;
    std::optional<QString> groupId;
    std::optional<Contact> contact;
    std::int64_t seq = 0;
    Timestamp createdAt;
    std::shared_ptr<TextSendOperation> text;
    std::shared_ptr<MediaSendOperation> media;
    bool flowBound = false;
    std::optional<OutboxGroup> group;
    bool sending = false;
    bool failed = false;
    std::optional<OutboxFailure> failure;
    std::exception_ptr error;
    std::optional<ChatMessage> sentMessage;
    bool sent = false;
    int sessionRebinds = 0;
    // The last write of the row reached the database; not stored.
    bool durable = false;

    // "pending-" and the operation's client message id.
    [[nodiscard]] QString key() const;
    [[nodiscard]] std::shared_ptr<SendOperation> operation() const;

    // The row object without "session".
    [[nodiscard]] Json toJson() const;
    // FormatError "Unknown outbox entry" for another version; a FormatError for a mistyped value.
    [[nodiscard]] static std::shared_ptr<OutboxEntry> fromJson(const Json& row);
};

struct OutboxSent final {
    ChatMessage message;
    std::optional<QString> localPath;
};

struct OutboxFailed final {
    std::exception_ptr error;
    OutboxFailure failure;
};

struct OutboxEvent final {
    QString key;
    QString peerId;
    std::variant<OutboxSent, OutboxFailed> kind;

    [[nodiscard]] const OutboxSent* sent() const { return std::get_if<OutboxSent>(&kind); }
    [[nodiscard]] const OutboxFailed* failedEvent() const { return std::get_if<OutboxFailed>(&kind); }
};

// A delivery wait whose caller gave up.
class OutboxSendCancelled final : public KavoError {
public:
    OutboxSendCancelled() : KavoError("Send cancelled") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "OutboxSendCancelled"; }
};

} // namespace kavo
