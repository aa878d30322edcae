// Whether the selected candidate pair of the statistics runs through an owned relay.
#include "calls/call_relay_probe.h"

#include "base/json.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Feeds hand-built connection statistics to the relay probe and compares its answer with yes, no
// or unknown. The probe goes from the transport report to the selected pair, from there to the
// pair's local candidate, and judges that candidate by its type and relay URL against this list.
// The helpers below are tied together by fixed ids: the transport names CP1, and the pairs name
// L1. A test row breaks one link of that chain or varies one value in it.
const QStringList ownedRelays{QStringLiteral("turn:turn.kavos.test:3478"), QStringLiteral("turns:turn.kavos.test:5349")};

// The default URL is an owned relay. Passing a null value leaves the key out, which is a different
// case from a URL of the wrong type, such as the number 3478.
Json localCandidate(const char* type, Json url = "turn:turn.kavos.test:3478")
{
    Json candidate{{"id", "L1"}, {"type", "local-candidate"}, {"candidateType", type}};
    if (!url.is_null()) candidate["url"] = std::move(url);
    return candidate;
}

// Every pair made here points to the candidate L1. The extra keys are written last, so they add
// flags or replace the defaults.
Json candidatePair(const char* id, Json extra = Json::object())
{
    Json report{{"id", id}, {"type", "candidate-pair"}, {"localCandidateId", "L1"}};
    for (const auto& [key, value] : extra.items()) report[key] = value;
    return report;
}

// Files the reports under their own ids in one object. Two reports with the same id would leave
// only the later one, so the rows give each pair its own.
Json statsOf(std::vector<Json> list)
{
    Json byId = Json::object();
    for (Json& report : list) {
        // The id is copied out before the report is moved from on the next line.
        const std::string id = report["id"].get<std::string>();
        byId[id] = std::move(report);
    }
    return byId;
}

const Json transport{{"id", "T1"}, {"type", "transport"}, {"selectedCandidatePairId", "CP1"}};

// No is kept for a candidate that is known not to use an owned relay. Statistics that leave the
// question open give unknown, so a caller can tell the two apart.
TEST(CallRelayProbe, TheSelectedPairsLocalCandidateDecides)
{
    struct Case {
        const char* name;
        Json statistics;
        CallRelayUse use;
    };
    // URLs match in any letter case and with a udp or tcp suffix, while the tls suffix counts as
    // another relay. The host, srflx and prflx rows carry an owned URL and still give no, so the
    // type is judged first. Without a usable transport report the flags decide: selected is enough
    // alone, nominated also needs the state succeeded. Two selected pairs give unknown even though
    // both lead to the same owned relay. A plain list of reports is read like the object keyed by
    // id.
    const Case cases[] = {
        {"transport's pair through an owned relay", statsOf({transport, candidatePair("CP1"), localCandidate("relay")}), CallRelayUse::yes},
        {"url in other letter case", statsOf({transport, candidatePair("CP1"), localCandidate("relay", "TURN:Turn.KAVOS.test:3478")}), CallRelayUse::yes},
        {"udp transport suffix", statsOf({transport, candidatePair("CP1"), localCandidate("relay", "turn:turn.kavos.test:3478?transport=udp")}), CallRelayUse::yes},
        {"tcp transport suffix", statsOf({transport, candidatePair("CP1"), localCandidate("relay", "turns:turn.kavos.test:5349?transport=tcp")}), CallRelayUse::yes},
        {"another relay", statsOf({transport, candidatePair("CP1"), localCandidate("relay", "turn:other.test:3478")}), CallRelayUse::no},
        {"another suffix", statsOf({transport, candidatePair("CP1"), localCandidate("relay", "turn:turn.kavos.test:3478?transport=tls")}), CallRelayUse::no},
        {"host", statsOf({transport, candidatePair("CP1"), localCandidate("host")}), CallRelayUse::no},
        {"srflx", statsOf({transport, candidatePair("CP1"), localCandidate("srflx")}), CallRelayUse::no},
        {"prflx", statsOf({transport, candidatePair("CP1"), localCandidate("prflx")}), CallRelayUse::no},
        {"unknown type", statsOf({transport, candidatePair("CP1"), localCandidate("mystery")}), CallRelayUse::unknown},
        {"relay without url", statsOf({transport, candidatePair("CP1"), localCandidate("relay", Json())}), CallRelayUse::unknown},
        {"relay url not text", statsOf({transport, candidatePair("CP1"), localCandidate("relay", 3478)}), CallRelayUse::unknown},
        {"pair without its local candidate", statsOf({transport, candidatePair("CP1")}), CallRelayUse::unknown},
        {"selected flag", statsOf({candidatePair("CP1", {{"selected", true}}), localCandidate("relay")}), CallRelayUse::yes},
        {"nominated and succeeded", statsOf({candidatePair("CP1", {{"nominated", true}, {"state", "succeeded"}}), localCandidate("relay")}), CallRelayUse::yes},
        {"nominated, still checking", statsOf({candidatePair("CP1", {{"nominated", true}, {"state", "in-progress"}}), localCandidate("relay")}), CallRelayUse::unknown},
        {"transport pointing nowhere falls back to the flags",
         statsOf({Json{{"id", "T1"}, {"type", "transport"}, {"selectedCandidatePairId", "gone"}}, candidatePair("CP1", {{"selected", true}}), localCandidate("relay")}),
         CallRelayUse::yes},
        {"transport's pair wins over flags", statsOf({transport, candidatePair("CP1"), candidatePair("CP2", {{"selected", true}}), localCandidate("relay")}), CallRelayUse::yes},
        {"two selected pairs", statsOf({candidatePair("CP1", {{"selected", true}}), candidatePair("CP2", {{"selected", true}}), localCandidate("relay")}), CallRelayUse::unknown},
        {"no pair", statsOf({localCandidate("relay")}), CallRelayUse::unknown},
        {"a list of reports", Json::array({transport, candidatePair("CP1"), localCandidate("relay")}), CallRelayUse::yes},
        {"not reports", Json("statistics"), CallRelayUse::unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(selectedPairUsesRelay(c.statistics, ownedRelays), c.use) << c.name;
}

} // namespace
} // namespace kavo
