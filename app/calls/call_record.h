// The record a one-to-one call leaves in its conversation: a call message whose body is this record's
// JSON. Each side writes its own from its own view of the call; the conversation reads it back.
#pragma once

#include "base/timestamp.h"

#include <QString>

#include <optional>

namespace kavo {

// The names are the stored values.
enum class CallOutcome { completed, missed, declined, canceled, busy, failed };

[[nodiscard]] QString callOutcomeName(CallOutcome outcome);
[[nodiscard]] std::optional<CallOutcome> callOutcomeFromName(const QString& name);

struct CallRecord {
    static constexpr int maxDurationSeconds = 86'400;

    QString id;
    QString peerId;
    bool video = false;
    bool outgoing = false;
    Timestamp endedAt;
    int durationSeconds = 0;
    CallOutcome outcome = CallOutcome::missed;
    std::optional<bool> burnAfterRead; // written only when set

    // The keys in the order of the fields; ended_at in UTC with fractional seconds.
    [[nodiscard]] QString encode() const;
    // A call message's body; any defect gives none.
    [[nodiscard]] static std::optional<CallRecord> decode(const QString& body);
};

} // namespace kavo
