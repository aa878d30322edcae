// Fuzzes the reader of the call network's answer ("/calls/config"): the cleaned ICE servers, how long the
// answer may be used and the TURN lease. An answer is read or refused with a house error; what is read
// keeps the lease's promises and never lasts longer than the server allows.
#include "base/json.h"
#include "calls/call_ice_servers.h"
#include "calls/call_network.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace kavo;

// A fixed request time keeps each run repeatable; the seeds derive their expiry from it, so they
// stay unexpired however late the fuzzer runs.
const Timestamp requestTime = Timestamp::fromMicros(1'767'225'600'000'000);

// Turns one answer into a config and checks its promises. Errors thrown while reading pass through
// to the caller, which counts house errors as refusals.
void readAnswer(const Json& answer, std::chrono::microseconds offset)
{
    CallNetworkSettings settings;
    settings.defaultStunUrl = QStringLiteral("stun:stun.kavos.app:3478");
    const CallNetworkConfig config = CallNetwork::fromAnswer(answer, requestTime, offset, settings);
    fuzz::check(config.iceServers.is_array(), "ICE servers that are no list");
    for (const Json& entry : config.iceServers) (void)iceServerUrls(entry);
    // The limit is 300 s after requestTime, whatever the answer asks for: 600 s in the first seed,
    // 1e300 s in the second.
    fuzz::check(config.validUntil <= requestTime.plusMicros(300'000'000), "an answer kept beyond five minutes");
    (void)config.canReplace(std::nullopt);
    // A config without a lease is a valid result; the checks below need one to look at.
    if (!config.lease) return;
    const CallTurnLease& lease = *config.lease;
    fuzz::check(!lease.leaseId().isEmpty() && !lease.ownedUrls().isEmpty(), "a lease without id or owned URLs");
    // Equal times pass: a lease may fall due for refresh at the moment it expires.
    fuzz::check(lease.refreshAt() <= lease.expiresAt(), "a lease refreshed after it expires");
    fuzz::check(lease.cacheMargin() >= std::chrono::seconds(3) && lease.cacheMargin() <= std::chrono::seconds(20),
                "a lease margin outside 3 to 20 s");
    // The comparison must be strict, or the same lease arriving twice would count as newer than
    // itself.
    fuzz::check(!lease.supersedes(lease), "a lease supersedes itself");
    (void)config.canReplace(config.lease);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without this, data[0] would be read from an empty input and size - 1 would wrap to a huge
    // length.
    if (size == 0) return 0;
    // The first byte: the server's clock ahead of ours by that many seconds, less 128.
    const std::chrono::microseconds offset = std::chrono::seconds(int(data[0]) - 128);
    // Parsing happens inside the guard, so malformed JSON counts as a refusal like any other.
    fuzz::refusesCleanly([&] { readAnswer(parseJson(fuzz::bytesOf(data + 1, size - 1)), offset); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // One expiry, 60 s after the request, feeds the username, the answer and the lease, so the
    // three agree; the refresh after 30 s falls before it.
    const Timestamp expires = requestTime.plusMicros(60'000'000);
    const std::string owned = "turn:t.example:3478?transport=udp";
    const Json leased{
        {"ice_servers", Json::array({Json{{"urls", Json::array({"stun:own.example", owned})},
                                          {"username", std::to_string(expires.micros() / 1'000'000) + ":device"},
                                          {"credential", "secret"}},
                                     Json{{"urls", "stun:stun1.l.google.com:19302"}}})},
        {"ttl_seconds", 600},
        {"expires_at", expires.toIso().toStdString()},
        {"owned_turn_refresh",
         {{"version", 1}, {"policy", "offerer-coordinated-ice-v1"}, {"lease_id", "lease-0001"},
          {"issued_at", requestTime.toIso().toStdString()}, {"expires_at", expires.toIso().toStdString()},
          {"refresh_after_seconds", 30}, {"admission_ids", Json::array({"admit-001"})},
          {"owned_urls", Json::array({owned})}}}};
    const Json managed{{"ice_servers", Json::array({Json{{"urls", "turn:turn.kavos.app:443?transport=tcp"},
                                                         {"username", "u"}, {"credential", "c"}}})},
                       {"managed_turn_fallback", true}, {"ttl_seconds", 1e300}};
    // The leading bytes give clock offsets of 0 s (128 - 128), +72 s (200 - 128) and -128 s (0 -
    // 128).
    return {
        QByteArray(1, char(128)) + dumpJson(leased),
        QByteArray(1, char(200)) + dumpJson(managed),
        QByteArray(1, char(0)) + R"({"ice_servers":"stun:x","expires_at":"9999-12-31T23:59:59Z","ttl_seconds":-1})",
    };
}
