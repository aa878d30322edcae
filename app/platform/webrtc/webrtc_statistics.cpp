// Reading the stack's statistics into JSON.
#include "platform/webrtc/webrtc_statistics.h"

#include "base/errors.h"
#include "base/json.h"
#include "base/json_text.h"

#include <api/stats/rtc_stats.h>
#include <api/stats/rtc_stats_report.h>

#include <set>
#include <string>

namespace kavo::webrtc_adapter {

namespace {

// Expects a defined member: the dereferences read the stored value, which an undefined member does
// not have. Each cast has to match the type() tested in its case.
Json memberJson(const webrtc::RTCStatsMemberInterface& member)
{
    using Type = webrtc::RTCStatsMemberInterface::Type;
    switch (member.type()) {
    case Type::kBool:
        return *member.cast_to<webrtc::RTCStatsMember<bool>>();
    case Type::kInt32:
        return *member.cast_to<webrtc::RTCStatsMember<std::int32_t>>();
    case Type::kUint32:
        return *member.cast_to<webrtc::RTCStatsMember<std::uint32_t>>();
    case Type::kInt64:
        return *member.cast_to<webrtc::RTCStatsMember<std::int64_t>>();
    case Type::kUint64:
        return *member.cast_to<webrtc::RTCStatsMember<std::uint64_t>>();
    case Type::kDouble:
        return *member.cast_to<webrtc::RTCStatsMember<double>>();
    case Type::kString:
        return *member.cast_to<webrtc::RTCStatsMember<std::string>>();
    default:
        // Sequences and maps: the stack's own JSON form, read with the same bounds as any other.
        try {
            return parseJsonText(member.ValueToJson());
        } catch (const FormatError&) {
            // A text that cannot be parsed costs this one member its value; the rest of the report
            // is still delivered.
            return nullptr;
        }
    }
}

} // namespace

Json statisticsJson(const webrtc::RTCStatsReport& report)
{
    Json reports = Json::object();
    std::set<std::string> selectedPairs;
    for (const webrtc::RTCStats& stats : report) {
        // Microseconds become milliseconds, and the floating divisor keeps the fraction: 1500
        // gives 1.5.
        Json entry{{"id", stats.id()}, {"type", stats.type()}, {"timestamp", stats.timestamp_us() / 1000.0}};
        for (const webrtc::RTCStatsMemberInterface* member : stats.Members()) {
            // Undefined members are left out rather than written as null, so a missing key means
            // the stack had no value.
            if (!member->is_defined()) continue;
            entry[member->name()] = memberJson(*member);
        }
        // The ids are only collected here, because a pair can come before its transport in the
        // report; the marking waits for the second loop.
        if (entry["type"] == "transport" && entry.contains("selectedCandidatePairId"))
            selectedPairs.insert(entry["selectedCandidatePairId"].get<std::string>());
        reports[stats.id()] = std::move(entry);
    }
    for (auto& [id, entry] : reports.items()) {
        // Pairs that no transport names get an explicit false, so the key is present on each
        // candidate pair.
        if (entry["type"] == "candidate-pair") entry["selected"] = selectedPairs.contains(id);
    }
    return reports;
}

} // namespace kavo::webrtc_adapter
