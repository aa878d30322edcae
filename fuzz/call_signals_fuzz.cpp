// Fuzzes the call readers of server bytes: the first byte chooses the "/calls/sync" answer, an opened inner
// signal with its refresh id, or a stored call record. Every input is read or refused with a house error;
// what is read keeps the readers' promises.
#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_record.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_reading.h"
#include "fuzz/fuzz_harness.h"

#include <QSet>

namespace {

using namespace kavo;

// Parses and reads a sync answer, then checks what was kept. Unusable entries may be dropped by
// the reader, but none may survive in a form that breaks the checks below.
void readSync(const QByteArray& bytes)
{
    const CallSyncAnswer read = readCallSync(parseJson(bytes));
    for (const CallDeliveredSignal& signal : read.delivered) fuzz::check(!signal.id.isEmpty(), "a signal without id was kept");
    // The set folds duplicates, so equal sizes prove each id is listed once. The seed lists
    // "call-x" twice: kept twice, it would give a set of 1 against a list of 2.
    const QSet<QString> ended(read.endedCallIds.begin(), read.endedCallIds.end());
    fuzz::check(ended.size() == read.endedCallIds.size(), "an ended call id was listed twice");
    // Reads as an implication: when the signals were not a list, nothing may have been delivered.
    fuzz::check(read.signalsListed || read.delivered.empty(), "signals kept from a non-list");
}

// Always asks for call "call-x" and type "offer", the pair the offer seed carries, so a result
// naming anything else means the reader ignored what it was asked for.
void readInner(const QByteArray& bytes)
{
    const std::optional<Json> inner = readInnerSignal(QString::fromUtf8(bytes), QStringLiteral("call-x"), QStringLiteral("offer"));
    if (!inner) return;
    fuzz::check((*inner)["call_id"] == "call-x" && (*inner)["type"] == "offer", "inner signal of another call taken");
    // A missing refresh id is fine; one that is returned must have 8 to 128 characters. The seed's
    // "ice-abcdefgh" has 12.
    if (const auto id = callRefreshId(*inner))
        fuzz::check(id->size() >= 8 && id->size() <= 128, "refresh id of a bad length taken");
}

// Decodes a record, checks its duration, then encodes and decodes it once more to show that the
// written form keeps its meaning.
void readRecord(const QByteArray& bytes)
{
    const std::optional<CallRecord> record = CallRecord::decode(QString::fromUtf8(bytes));
    if (!record) return;
    fuzz::check(record->durationSeconds >= 0 && record->durationSeconds <= CallRecord::maxDurationSeconds,
                "duration outside its range");
    // Fields are compared rather than text, because accepted input may be spelled differently from
    // what encode() writes.
    const std::optional<CallRecord> again = CallRecord::decode(record->encode());
    fuzz::check(again && again->id == record->id && again->endedAt == record->endedAt &&
                    again->durationSeconds == record->durationSeconds && again->outcome == record->outcome,
                "call record round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no choosing byte, and size - 1 would wrap.
    if (size == 0) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    fuzz::refusesCleanly([&] {
        // The remainder gives every byte value a reader: 0 and 3 both choose the sync answer, 2
        // the record.
        switch (data[0] % 3) {
        case 0: readSync(rest); break;
        case 1: readInner(rest); break;
        default: readRecord(rest); break;
        }
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // Mixes one complete signal with one lacking its id and a bare number, and repeats an ended
    // call id beside a number, so the lenient paths are reached from the start.
    const Json sync{{"server_time", "2026-01-01T00:00:00.000000Z"},
                    {"signals", Json::array({Json{{"id", "sig-1"}, {"sender_id", "amy"}, {"sender_public_key", "k"},
                                                  {"call_id", "call-x"}, {"signal_type", "invite"}, {"ciphertext", "c"},
                                                  {"created_at", "2026-01-01T00:00:00Z"}},
                                             Json{{"sender_id", "amy"}}, 7})},
                    {"ended_call_ids", Json::array({"call-x", "call-x", 3})}};
    const Json offer = callInnerSignal(
        QStringLiteral("call-x"), QStringLiteral("offer"),
        Json{{"video", true}, {"sdp", "v=0"}, {"sdp_type", "offer"}, {"restart_ice", true}, {"credential_refresh", true},
             {"ice_refresh_protocol", 1}, {"ice_refresh_id", "ice-abcdefgh"}, {"ice_refresh_seq", 2}});
    CallRecord record;
    record.id = QStringLiteral("call-x");
    record.peerId = QStringLiteral("amy");
    // The 123'456 microseconds past the full second make a round trip that cuts the time to
    // seconds or milliseconds show up.
    record.endedAt = Timestamp::fromMicros(1'767'225'600'123'456);
    record.durationSeconds = 61;
    record.outcome = CallOutcome::completed;
    record.burnAfterRead = true;
    // The zero byte is built by count, since QByteArray("\0") would be empty and the first
    // character of the JSON would then choose the reader.
    return {QByteArray(1, '\0') + dumpJson(sync), QByteArray("\x01") + dumpJson(offer),
            QByteArray("\x02") + record.encode().toUtf8(), QByteArray(1, '\0') + fuzz::tooDeepJson(),
            QByteArray("\x01") + fuzz::tooDeepJson()};
}
