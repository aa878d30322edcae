// Storing a call's record as a chat message of kind call in the conversation with the peer: the calls
// module's operations behind the engine's recordCompletedCall and recordMissedCall hooks.
#pragma once

#include "calls/call_record.h"
#include "calls/call_state.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace kavo {

class AppState;
namespace store {
class LocalStore;
}

struct CallRecordStore {
    // The session (token and signed-in user), the read-once setting and the listeners to tell.
    AppState* state = nullptr;
    store::LocalStore* store = nullptr;
    // Reloads the conversations' unread hints without telling the listeners.
    std::function<QCoro::Task<void>()> reloadHintsQuietly;
};

// The record of the call that ends now: none without its peer and id or while idle; completed once it
// connected, with its duration, else the outcome given (missed without one).
[[nodiscard]] std::optional<CallRecord> finishedCallRecord(const CallState& call, Timestamp now,
                                                           std::optional<CallOutcome> outcome);

// "call-record-" and the call id.
[[nodiscard]] QString callRecordMessageId(const QString& callId);
// The record's chat message; burn-after-read is the record's flag, else the given setting.
[[nodiscard]] ChatMessage callRecordMessage(const CallRecord& record, bool readOnceSetting);

// Saves the record's message (the same call id updates the one message), reloads the hints quietly,
// then notifies. Nothing without a session; a failed save propagates.
QCoro::Task<void> recordCompletedCall(CallRecordStore services, CallRecord record);
// The same, unless the call's message exists already.
QCoro::Task<void> recordMissedCall(CallRecordStore services, CallRecord record);
// Whether the call's message is stored; false without a session or when the look-up fails.
QCoro::Task<bool> callRecordStored(CallRecordStore services, QString callId);

} // namespace kavo
