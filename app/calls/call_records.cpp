// The records of calls: built when a call finishes or an invitation never rang, and stored by the calls
// module as the conversation's call message.
#include "calls/call_records.h"

#include "base/json.h"
#include "session/app_state.h"
#include "store/local_store.h"

#include <QPointer>

#include <algorithm>

namespace kavo {

// Saving and looking up both build the id here. Changing the prefix would hide the records already
// stored from callRecordStored, and the same call could then be saved twice.
QString callRecordMessageId(const QString& callId) { return QStringLiteral("call-record-") + callId; }

ChatMessage callRecordMessage(const CallRecord& record, bool readOnceSetting)
{
    ChatMessage message(callRecordMessageId(record.id), record.peerId, record.outgoing, record.encode(), record.endedAt,
                        QStringLiteral("call"), record.burnAfterRead.value_or(readOnceSetting));
    message.kind = MessageKind::call;
    return message;
}

QCoro::Task<void> recordCompletedCall(CallRecordStore services, CallRecord record)
{
    // The guarded pointer becomes null when the state is destroyed during one of the awaits; the
    // raw pointer in services would dangle. That is why it is tested again after each of them.
    const QPointer<AppState> state = services.state;
    if (!state || !state->session().token || !state->session().user || !services.store) co_return;
    // Built before the first suspension, so the read-once setting that applies is the one in force
    // now, not one changed while saving.
    const ChatMessage message = callRecordMessage(record, state->onboarding().readOnceEnabled);
    auto saving = services.store->messages().saveMessage(message);
    co_await std::move(saving);
    if (!state) co_return;
    if (services.reloadHintsQuietly) {
        auto reloading = services.reloadHintsQuietly();
        co_await std::move(reloading);
        if (!state) co_return;
    }
    // Notifying comes last, when the message is saved and the hints are reloaded, so listeners
    // that read on this signal find both up to date.
    state->notifyFeatureChange(StateSlices(StateSlice::messages) | StateSlice::hints);
}

QCoro::Task<bool> callRecordStored(CallRecordStore services, QString callId)
{
    const QPointer<AppState> state = services.state;
    if (!state || !state->session().token || !state->session().user || !services.store) co_return false;
    try {
        auto looking = services.store->messages().loadMessageById(callRecordMessageId(callId));
        co_return (co_await std::move(looking)) != nullptr;
    } catch (...) {
        // A failed look-up counts as no record: a second record only updates the first.
        co_return false;
    }
}

QCoro::Task<void> recordMissedCall(CallRecordStore services, CallRecord record)
{
    const QPointer<AppState> state = services.state;
    if (!state || !state->session().token || !state->session().user || !services.store) co_return;
    // services is passed as a copy because it is needed again below, where it is moved.
    auto looking = callRecordStored(services, record.id);
    const bool exists = co_await std::move(looking);
    // recordCompletedCall checks the session anew, so a sign-out during the look-up still leads to
    // nothing being stored.
    if (exists || !state) co_return;
    auto storing = recordCompletedCall(std::move(services), std::move(record));
    co_await std::move(storing);
}

std::optional<CallRecord> finishedCallRecord(const CallState& call, Timestamp now, std::optional<CallOutcome> outcome)
{
    if (!call.peer || !call.id || call.phase == KavoCallPhase::idle) return std::nullopt;
    CallRecord record;
    record.id = *call.id;
    record.peerId = call.peer->id;
    record.video = call.video;
    record.outgoing = call.outgoing;
    record.endedAt = now;
    if (call.connectedAt) {
        // The division drops the fraction: 59,999,999 microseconds give 59 seconds. A local clock
        // set back during the call makes the result negative, which the clamp turns into 0;
        // clamping in 64 bits also keeps the cast to int in range.
        const std::int64_t seconds = (now.micros() - call.connectedAt->micros()) / 1'000'000;
        record.durationSeconds =
            static_cast<int>(std::clamp<std::int64_t>(seconds, 0, CallRecord::maxDurationSeconds));
    }
    // Having connected outweighs the outcome passed in: a call that connected and then ended with
    // failed is recorded as completed.
    record.outcome = call.connectedAt ? CallOutcome::completed : outcome.value_or(CallOutcome::missed);
    record.burnAfterRead = call.burnAfterRead;
    return record;
}

} // namespace kavo
