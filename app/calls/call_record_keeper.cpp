/*
 * Builds the records of ended calls and unanswered invitations, and keeps one call from leaving
 * two while its id is remembered. Both paths share one bounded set of finished ids: takeFinished
 * returns its record for the caller to store, whereas recordMissedInvite stores its own through a
 * hook. For ids not in memory, storedOrUnknown asks the store.
 */
#include "calls/call_record_keeper.h"

#include "base/json.h"
#include "calls/call_records.h"
#include "calls/call_server_clock.h"

namespace kavo {

CallRecordKeeper::CallRecordKeeper(const CallServerClock& server, CallRecordHooks hooks)
    : server_(server), hooks_(std::move(hooks))
{
}

std::optional<CallRecord> CallRecordKeeper::takeFinished(const CallState& call, std::optional<CallOutcome> outcome)
{
    if (!call.id || finished_.contains(*call.id)) return std::nullopt;
    std::optional<CallRecord> record = finishedCallRecord(call, server_.clock.now(), outcome);
    // The id is marked only when a record came out, so a call that had no peer yet or was idle can
    // still leave one later.
    if (record) finished_.add(*call.id);
    return record;
}

QCoro::Task<bool> CallRecordKeeper::storedOrUnknown(QString callId) const
{
    // The copy lives in the coroutine's frame, so the callable outlasts the suspension even if the
    // keeper does not.
    const std::function<QCoro::Task<bool>(QString)> lookUp = hooks_.callRecorded;
    try {
        auto looking = lookUp(std::move(callId));
        co_return co_await std::move(looking);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> CallRecordKeeper::recordMissedInvite(CallPeer peer, QString id, Json inner, QString createdAt,
                                                       CallOutcome outcome)
{
    if (finished_.contains(id)) co_return;
    // Marked before the store is awaited, so a second delivery in the meantime stops at the test
    // above. The mark stays even if storing fails.
    finished_.add(id);
    CallRecord record;
    record.id = id;
    record.peerId = peer.id;
    const Json* video = jsonMember(inner, "video");
    record.video = video && video->is_boolean() && video->get<bool>();
    record.outgoing = false;
    record.durationSeconds = 0;
    record.outcome = outcome;
    const std::optional<Timestamp> posted = Timestamp::tryParse(createdAt);
    // The stamp is server time while endedAt is local, hence the conversion; an unreadable stamp
    // falls back to the present.
    record.endedAt = posted ? server_.toLocal(*posted) : server_.clock.now();
    const Json* burn = jsonMember(inner, "burn_after_read");
    record.burnAfterRead = burn && burn->is_boolean() ? burn->get<bool>() : hooks_.defaultBurnAfterRead();
    const std::function<QCoro::Task<void>(CallRecord)> store = hooks_.recordMissedCall;
    try {
        auto storing = store(std::move(record));
        co_await std::move(storing);
    } catch (...) {
        // An invitation's record is worth no failure.
    }
}

} // namespace kavo
