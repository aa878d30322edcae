// The TURN lease: its rules, its refresh point and margin, which lease replaces which.
#include "calls/call_network.h"
#include "calls/call_turn_lease.h"

#include "base/errors.h"
#include "base/json.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavo {
namespace {

// Timestamp counts microseconds, so every offset given in seconds is multiplied by this before it
// is added.
constexpr std::int64_t second = 1'000'000;
// The request time is fixed and falls on a whole second, so an expiry a whole number of seconds
// away turns into the username's seconds without a remainder.
const Timestamp requestTime = Timestamp::fromMicros(1'767'225'600'000'000);
// This URL stands both in the issued server entry and in the default list of owned URLs, which is
// what lets an unchanged lease find its endpoint.
const std::string owned = "turn:t.example:3478?transport=udp";

// Builds the server's answer for one lease. The defaults pass every rule, so a test changes only
// the fields it is about and calls answer(). Fields of type Json can also hold values of a wrong
// kind, such as 30.5 for a whole number.
struct Lease {
    std::int64_t issuedOffset = 0; // seconds from the request
    std::int64_t lifetime = 60;
    Json refreshAfter = 30;
    Json admissions = Json::array({"admit-001"});
    Json ownedUrls = Json::array({owned});
    // Set only to make the username disagree with the lease.
    std::optional<std::int64_t> usernameExpiry; // none: the lease's own
    Json version = 1;

    // The lifetime counts from the issue, not from the request: issued 50 s ago with a lifetime of
    // 60 s, the lease ends 10 s after the request.
    [[nodiscard]] Timestamp expiresAt() const { return requestTime.plusMicros((issuedOffset + lifetime) * second); }
    [[nodiscard]] Json answer() const
    {
        // The username begins with the expiry in whole seconds. By default it is taken from
        // expiresAt(), so changing the offset or the lifetime keeps both in step and does not
        // cause a mismatch by accident.
        const std::int64_t expiry = usernameExpiry.value_or(expiresAt().micros() / second);
        return Json{{"ice_servers", Json::array({Json{{"urls", Json::array({"stun:own.example", owned})},
                                                      {"username", std::to_string(expiry) + ":device"},
                                                      {"credential", "secret"}}})},
                    {"owned_turn_refresh",
                     {{"version", version}, {"policy", "offerer-coordinated-ice-v1"}, {"lease_id", "lease-0001"},
                      {"issued_at", requestTime.plusMicros(issuedOffset * second).toIso().toStdString()},
                      {"expires_at", expiresAt().toIso().toStdString()}, {"refresh_after_seconds", refreshAfter},
                      {"admission_ids", admissions}, {"owned_urls", ownedUrls}}}};
    }
};

// Turns the three ways a parse can end into one string to compare: "lease", "none" for an answer
// without a lease, or the text of the StateError. An exception of another type is not caught and
// fails the test.
std::string outcome(const Json& answer)
{
    try {
        // An answer without servers is parsed with an empty list, so the tests of an absent lease
        // need not build one.
        const auto lease = CallTurnLease::parse(answer, answer.value("ice_servers", Json::array()), requestTime);
        return lease ? "lease" : "none";
    } catch (const StateError& error) {
        return error.message();
    }
}

// The ids are distinct and equally long, from admit-1000 on, so only their number can decide:
// ids(17) ends with admit-1016.
Json ids(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back("admit-" + std::to_string(1000 + i));
    return list;
}

// Each row names the exact message it expects, so a lease refused by the wrong rule fails too.
// Most limits are tested on both sides, the last accepted value next to the first refused one.
TEST(CallTurnLease, Rules)
{
    const std::string invalid = "Invalid short-lived owned TURN provenance";
    const std::string unsupported = "Unsupported owned TURN refresh policy";
    const std::string mismatch = "Owned TURN lease does not match issued credentials";
    const std::string missing = "Owned TURN lease endpoints are missing";
    struct Case {
        const char* name;
        std::function<void(Lease&)> change;
        std::string expected;
    };
    // A row moves a second field where the default would break another rule. With a lifetime of 14
    // s the refresh point goes to 5 s, inside the allowed 5 to 9 s, so the lifetime alone is at
    // fault. The long URLs count the five characters of "turn:", so 508 more make 513.
    const Case cases[] = {
        {"as issued", [](Lease&) {}, "lease"},
        {"lifetime 14 s", [](Lease& l) { l.lifetime = 14; l.refreshAfter = 5; }, invalid},
        {"lifetime 15 s", [](Lease& l) { l.lifetime = 15; l.refreshAfter = 5; }, "lease"},
        {"lifetime 120 s", [](Lease& l) { l.lifetime = 120; }, "lease"},
        {"lifetime 121 s", [](Lease& l) { l.lifetime = 121; }, invalid},
        {"refresh after 4 s", [](Lease& l) { l.refreshAfter = 4; }, invalid},
        {"refresh after 5 s", [](Lease& l) { l.refreshAfter = 5; }, "lease"},
        {"refresh after lifetime - 5", [](Lease& l) { l.refreshAfter = 55; }, "lease"},
        {"refresh after lifetime - 4", [](Lease& l) { l.refreshAfter = 56; }, invalid},
        {"refresh after not an integer", [](Lease& l) { l.refreshAfter = 30.5; }, invalid},
        {"issued 5 s ahead", [](Lease& l) { l.issuedOffset = 5; }, "lease"},
        {"issued 6 s ahead", [](Lease& l) { l.issuedOffset = 6; }, invalid},
        // A lease 120 s old has at most 0 s left: the age rule never decides alone within the lifetime rule.
        {"issued 110 s ago", [](Lease& l) { l.issuedOffset = -110; l.lifetime = 120; l.refreshAfter = 100; }, "lease"},
        {"issued 120 s ago", [](Lease& l) { l.issuedOffset = -120; l.lifetime = 120; l.refreshAfter = 100; }, invalid},
        {"10 s left", [](Lease& l) { l.issuedOffset = -50; }, "lease"},
        {"9 s left", [](Lease& l) { l.issuedOffset = -51; }, invalid},
        {"no admission id", [](Lease& l) { l.admissions = Json::array(); }, invalid},
        {"1 admission id", [](Lease& l) { l.admissions = ids(1); }, "lease"},
        {"16 admission ids", [](Lease& l) { l.admissions = ids(16); }, "lease"},
        {"17 admission ids", [](Lease& l) { l.admissions = ids(17); }, invalid},
        {"an admission id too short", [](Lease& l) { l.admissions = Json::array({"short"}); }, invalid},
        {"a turns: URL", [](Lease& l) { l.ownedUrls = Json::array({"turns:t.example:5349"}); }, missing},
        {"a stun: URL", [](Lease& l) { l.ownedUrls = Json::array({"stun:own.example"}); }, invalid},
        {"a 513-character URL", [](Lease& l) { l.ownedUrls = Json::array({"turn:" + std::string(508, 'a')}); }, invalid},
        {"a 512-character URL in no entry", [](Lease& l) { l.ownedUrls = Json::array({"turn:" + std::string(507, 'a')}); }, missing},
        {"a username of another expiry", [](Lease& l) { l.usernameExpiry = l.expiresAt().micros() / second + 1; }, mismatch},
        {"an owned URL in no entry", [](Lease& l) { l.ownedUrls = Json::array({owned, "turn:other.example"}); }, missing},
        {"version 2", [](Lease& l) { l.version = 2; }, unsupported},
    };
    for (const auto& c : cases) {
        // A new lease for each row keeps one row's change out of the next.
        Lease lease;
        c.change(lease);
        EXPECT_EQ(outcome(lease.answer()), c.expected) << c.name;
    }
}

// A missing or null lease object means there is no lease and is no error, while an object of the
// wrong kind is refused.
TEST(CallTurnLease, AbsentOrMalformedLeaseObject)
{
    EXPECT_EQ(outcome(Json::object()), "none");
    EXPECT_EQ(outcome(Json{{"owned_turn_refresh", nullptr}}), "none");
    EXPECT_EQ(outcome(Json{{"owned_turn_refresh", "v1"}}), "Unsupported owned TURN refresh policy");
    Json otherPolicy = Lease{}.answer();
    otherPolicy["owned_turn_refresh"]["policy"] = "server-coordinated";
    EXPECT_EQ(outcome(otherPolicy), "Unsupported owned TURN refresh policy");
    Json noCredential = Lease{}.answer();
    noCredential["ice_servers"][0]["credential"] = "";
    EXPECT_EQ(outcome(noCredential), "Owned TURN lease does not match issued credentials");
    // The expiry moves to 60.5 s after the request while the username still names second 60, so
    // the two no longer agree.
    Json fractionalExpiry = Lease{}.answer();
    fractionalExpiry["owned_turn_refresh"]["expires_at"] = requestTime.plusMicros(60 * second + 500'000).toIso().toStdString();
    EXPECT_EQ(outcome(fractionalExpiry), "Owned TURN lease does not match issued credentials");
}

// The refresh point is the issue time plus the refresh delay. The expected margins are half the
// time from that point to the expiry, held at 20 s: 60/30 gives 15, 36/30 gives 3, and 120/5 gives
// 20 instead of 57.5. For 60/55 half is 2.5 s and the margin is 3.
TEST(CallTurnLease, RefreshPointAndMargin)
{
    struct Case {
        std::int64_t lifetime;
        std::int64_t refreshAfter;
        std::int64_t margin;
    };
    for (const Case c : {Case{60, 30, 15}, Case{60, 55, 3}, Case{120, 5, 20}, Case{36, 30, 3}}) {
        Lease issued;
        issued.lifetime = c.lifetime;
        issued.refreshAfter = c.refreshAfter;
        const Json answer = issued.answer();
        const auto lease = CallTurnLease::parse(answer, answer["ice_servers"], requestTime);
        // The lease is dereferenced below, so the test has to stop here without one.
        ASSERT_TRUE(lease);
        EXPECT_EQ(lease->refreshAt(), requestTime.plusMicros(c.refreshAfter * second));
        EXPECT_EQ(lease->cacheMargin(), std::chrono::seconds(c.margin)) << c.lifetime << "/" << c.refreshAfter;
        EXPECT_EQ(lease->ownedUrls(), QStringList{QString::fromStdString(owned)});
    }
}

TEST(CallTurnLease, ValidityFollowsTheLease)
{
    // 300 s, less the lease's expiry less its 15 s margin.
    const CallNetworkConfig config = CallNetwork::fromAnswer(Lease{}.answer(), requestTime, {}, {});
    // The lease ends at 60 s, and 60 - 15 = 45 s comes before the 300 s limit, so the lease
    // decides.
    EXPECT_EQ(config.validUntil, requestTime.plusMicros(45 * second));
    EXPECT_FALSE(config.managedFallback);
}

// The same answer is judged twice, first by the local clock alone and then with the offset between
// the clocks.
TEST(CallTurnLease, ServerClockJudgesTheTimeWindows)
{
    // The computer's clock is 30 s behind the server's: the lease was issued "30 s ahead" of it.
    Lease issued;
    issued.issuedOffset = 30;
    const Json answer = issued.answer();
    EXPECT_EQ(outcome(answer), "Invalid short-lived owned TURN provenance");
    // With the 30 s offset the request falls at the server's second 30, the moment of issue, so
    // the lease is no longer ahead of its time.
    const CallNetworkConfig config = CallNetwork::fromAnswer(answer, requestTime, std::chrono::seconds(30), {});
    ASSERT_TRUE(config.lease);
    // On the local clock: the expiry (request + 90 s on the server's) less the lease's 15 s margin, less
    // the offset.
    EXPECT_EQ(config.validUntil, requestTime.plusMicros(90 * second - 15 * second - 30 * second));
}

// A lease gives way only to one with another id and a later expiry.
TEST(CallTurnLease, SupersedesAndCanReplace)
{
    // All leases are issued at the request time, so the lifetime alone orders their expiries: 60,
    // 90, 90 and 40 s after it.
    const auto parsed = [](const char* id, std::int64_t lifetime) {
        Lease issued;
        issued.lifetime = lifetime;
        Json answer = issued.answer();
        answer["owned_turn_refresh"]["lease_id"] = id;
        return CallNetwork::fromAnswer(answer, requestTime, {}, {});
    };
    const CallNetworkConfig current = parsed("lease-0001", 60);
    const CallNetworkConfig sameIdLater = parsed("lease-0001", 90);
    const CallNetworkConfig otherLater = parsed("lease-0002", 90);
    const CallNetworkConfig otherEarlier = parsed("lease-0002", 40);
    EXPECT_FALSE(sameIdLater.canReplace(current.lease));
    EXPECT_TRUE(otherLater.canReplace(current.lease));
    EXPECT_FALSE(otherEarlier.canReplace(current.lease));
    EXPECT_TRUE(otherLater.lease->supersedes(*current.lease));
    EXPECT_FALSE(current.lease->supersedes(*otherLater.lease));

    // A configuration without a lease cannot replace one unless it is marked as the managed
    // fallback.
    CallNetworkConfig managed;
    EXPECT_FALSE(managed.canReplace(current.lease));
    managed.managedFallback = true;
    EXPECT_TRUE(managed.canReplace(current.lease));
}

} // namespace
} // namespace kavo
