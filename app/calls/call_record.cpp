/*
 * Turns a call's record into JSON text and back, with both directions sharing the key names and
 * the table of outcome names. Reading is strict about the id, peer, end time, outcome and
 * duration, where one defect rejects the whole record, but takes a missing or mistyped video or
 * outgoing flag as false. The duration is cut to whole seconds and held within its range. Parsing
 * errors thrown as standard exceptions become an empty result, so callers need only test for a
 * value.
 */
#include "calls/call_record.h"

#include "base/json.h"

#include <array>
#include <cmath>

namespace kavo {
namespace {

// The position is the enumerator's value, so the order must follow CallOutcome: busy is 4 and
// finds "busy". An enumerator added without a name here would index past the end.
constexpr std::array<const char*, 6> kOutcomeNames{"completed", "missed", "declined", "canceled", "busy", "failed"};

} // namespace

QString callOutcomeName(CallOutcome outcome) { return QString::fromLatin1(kOutcomeNames[static_cast<size_t>(outcome)]); }

std::optional<CallOutcome> callOutcomeFromName(const QString& name)
{
    // The comparison is exact, so "Missed" or an unknown name gives none, and decode then rejects
    // the record.
    for (size_t i = 0; i < kOutcomeNames.size(); ++i)
        if (name == QLatin1String(kOutcomeNames[i])) return static_cast<CallOutcome>(i);
    return std::nullopt;
}

QString CallRecord::encode() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["peer_id"] = peerId.toStdString();
    json["video"] = video;
    json["outgoing"] = outgoing;
    json["ended_at"] = endedAt.toIso().toStdString();
    json["duration_seconds"] = durationSeconds;
    json["outcome"] = callOutcomeName(outcome).toStdString();
    // A missing key means no choice was recorded; decode leaves the field empty and
    // callRecordMessage then takes the current setting.
    if (burnAfterRead) json["burn_after_read"] = *burnAfterRead;
    return dumpJsonText(json);
}

std::optional<CallRecord> CallRecord::decode(const QString& body)
{
    try {
        const Json json = parseJson(body);
        if (!json.is_object()) return std::nullopt;
        CallRecord record;
        const auto text = [&json](const char* key) -> std::optional<QString> {
            const Json* value = jsonMember(json, key);
            if (!value || !value->is_string()) return std::nullopt;
            return jsonString(*value);
        };
        const auto isTrue = [&json](const char* key) {
            const Json* value = jsonMember(json, key);
            return value && value->is_boolean() && value->get<bool>();
        };
        const std::optional<QString> id = text("id");
        const std::optional<QString> peerId = text("peer_id");
        const std::optional<QString> endedAt = text("ended_at");
        const std::optional<QString> outcome = text("outcome");
        if (!id || !peerId || !endedAt || !outcome) return std::nullopt;
        const std::optional<Timestamp> ended = Timestamp::tryParse(*endedAt);
        const std::optional<CallOutcome> known = callOutcomeFromName(*outcome);
        const Json* duration = jsonMember(json, "duration_seconds");
        if (!ended || !known || !duration || !duration->is_number()) return std::nullopt;
        const double seconds = duration->get<double>();
        // NaN would fail both range comparisons below and reach the cast to int, which is
        // undefined for it.
        if (std::isnan(seconds)) return std::nullopt;
        const double cut = std::trunc(seconds);
        // The range is tested before the cast because an out-of-range double has no defined int
        // value. So 59.9 gives 59, -3.2 gives 0 and 90000 gives 86400.
        record.durationSeconds = cut <= 0 ? 0 : cut >= maxDurationSeconds ? maxDurationSeconds : static_cast<int>(cut);
        if (const Json* burn = jsonMember(json, "burn_after_read")) {
            // Unlike the video and outgoing flags, a burn flag of the wrong type rejects the
            // record instead of counting as unset.
            if (!burn->is_boolean()) return std::nullopt;
            record.burnAfterRead = burn->get<bool>();
        }
        record.id = *id;
        record.peerId = *peerId;
        record.video = isTrue("video");
        record.outgoing = isTrue("outgoing");
        record.endedAt = *ended;
        record.outcome = *known;
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace kavo
