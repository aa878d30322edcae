// The records a one-to-one call leaves: the record of a call that ends, once per call, and of an
// invitation that never rang; and the ids of the calls finished, so that a replayed invitation neither
// rings again nor is recorded twice.
#pragma once

#include "base/json_fwd.h"
#include "calls/call_bounded_ids.h"
#include "calls/call_record.h"
#include "calls/call_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace kavo {

struct CallServerClock;

struct CallRecordHooks {
    std::function<QCoro::Task<void>(CallRecord record)> recordMissedCall;
    // Whether a record of the call is stored: a call finished before a restart is finished still.
    std::function<QCoro::Task<bool>(QString callId)> callRecorded;
    std::function<bool()> defaultBurnAfterRead;
};

class CallRecordKeeper final {
public:
    static constexpr std::size_t finishedIdsKept = 128;

    CallRecordKeeper(const CallServerClock& server, CallRecordHooks hooks);
    CallRecordKeeper(const CallRecordKeeper&) = delete;
    CallRecordKeeper& operator=(const CallRecordKeeper&) = delete;

    [[nodiscard]] bool finished(const QString& callId) const { return finished_.contains(callId); }
    void rememberFinished(const QString& callId) { finished_.add(callId); }
    // The record of the call ending now, the first time its id ends.
    [[nodiscard]] std::optional<CallRecord> takeFinished(const CallState& call, std::optional<CallOutcome> outcome);
    // Whether a record of the call is stored; a failed look-up counts as none, so that an invitation that
    // should ring is not lost to it.
    [[nodiscard]] QCoro::Task<bool> storedOrUnknown(QString callId) const;
    // The record of an invitation that never rang (missed or declined), stored once; a failed store is no
    // failure.
    QCoro::Task<void> recordMissedInvite(CallPeer peer, QString callId, Json inner, QString createdAt,
                                         CallOutcome outcome = CallOutcome::missed);

private:
    const CallServerClock& server_;
    CallRecordHooks hooks_;
    CallBoundedIds finished_{finishedIdsKept};
};

} // namespace kavo
