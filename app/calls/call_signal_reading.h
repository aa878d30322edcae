// The strict readers of what the server delivers for calls: the answer of "/calls/sync", each delivered
// signal's outer fields, and the opened inner signal. Outside bytes: every field is checked for its kind.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kavo {

// A member of an object read as text: empty when missing or of another kind.
[[nodiscard]] QString textOf(const Json& object, const char* key);
// The member is the boolean true.
[[nodiscard]] bool isTrue(const Json& object, const char* key);
// The signal offers the TURN refresh protocol ("ice_refresh_protocol" 1).
[[nodiscard]] bool speaksRefreshProtocol(const Json& inner);

// A delivered signal's fields, each read as text (a missing or non-text value reads as empty).
struct CallDeliveredSignal {
    QString id;
    QString senderId;
    QString senderPublicKey;
    QString callId;
    QString type;
    QString ciphertext;
    QString createdAt;

    // Sender, key, call and ciphertext are all there.
    [[nodiscard]] bool complete() const;
};

struct CallSyncAnswer {
    // server_time when it is text that reads as a time.
    std::optional<Timestamp> serverTime;
    // "signals" was a list: only then is anything acknowledged.
    bool signalsListed = false;
    // The entries that are objects with an id, in the order listed.
    std::vector<CallDeliveredSignal> delivered;
    // The text entries of ended_call_ids, in order, each once.
    QStringList endedCallIds;
};

[[nodiscard]] CallDeliveredSignal readDeliveredSignal(const Json& entry);
[[nodiscard]] CallSyncAnswer readCallSync(const Json& answer);
// The inner signal when it is an object whose "call_id" and "type" are the outer ones; none otherwise.
// Text that is no JSON is a FormatError.
[[nodiscard]] std::optional<Json> readInnerSignal(const QString& plaintext, const QString& callId, const QString& type);

} // namespace kavo
