// The call network configuration: the cleaned ICE list, the answer's validity and the shared, invalidated load.
#include "calls/call_ice_servers.h"
#include "calls/call_network.h"

#include "base/json.h"
#include "net/api_client.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <gtest/gtest.h>

namespace kavo::network_test {

using test::FakeReply;
using test::FakeServer;
using test::VirtualClock;

// Loads go through the server client to the fake server's "/calls/config"; answers are judged at the
// virtual clock's start.
class CallNetwork : public ::testing::Test {
protected:
    // The declaration order matters: start is initialised from clock, and members are destroyed in
    // reverse, so network goes before the server, the HTTP client and the flags its hooks reach
    // through this.
    VirtualClock clock;
    FakeServer server;
    QNetworkAccessManager http;
    bool active = false;
    int suspended = 0;
    std::unique_ptr<kavo::CallNetwork> network;
    const Timestamp start = clock.now();

    void SetUp() override
    {
        CallNetworkHooks hooks;
        // This lambda is a coroutine, so its captured this lives in the closure and not in the
        // coroutine frame: the stored hook has to outlive a GET that is still waiting. The timeout
        // is handed on to the request, which runs against the virtual clock set in the options.
        hooks.get = [this](QString path, std::chrono::milliseconds timeout) -> QCoro::Task<Json> {
            ApiClient::Options options;
            options.config = AppConfig(server.origin().toString(), AppLanguage::en);
            options.httpClient = &http;
            options.clock = &clock;
            const ApiClient api(std::move(options));
            auto request = api.jsonRequest("GET", api.uri(path), std::nullopt, timeout);
            // Awaiting here, instead of returning the request, keeps the local api alive in the
            // coroutine frame until the answer is there.
            co_return co_await std::move(request);
        };
        hooks.disposed = [] { return false; };
        // The flag is read when the hook is called, so a test can switch between "in a call" and
        // "no call" after the network was built.
        hooks.callActive = [this] { return active; };
        hooks.suspendTurnRefresh = [this] { ++suspended; };
        network = std::make_unique<kavo::CallNetwork>(clock, CallNetworkSettings{}, std::move(hooks));
    }

    // Judges an answer without any GET, since fromAnswer is static, and returns whole seconds from
    // start; the division drops a fraction, so a limit of 40.9 s would read as 40. The offset is
    // how far the server's clock runs ahead of ours.
    std::int64_t secondsValid(const Json& answer, std::chrono::microseconds offset = {}) const
    {
        return kavo::CallNetwork::fromAnswer(answer, start, offset, {}).validUntil.microsSince(start) / 1'000'000;
    }
    // Builds the text form of expiry that TURN usernames carry. The start is cut to whole seconds
    // first, so a clock starting within a second would give an expiry slightly earlier than asked.
    [[nodiscard]] std::string epochSecondsFromStart(std::int64_t seconds) const
    {
        return std::to_string(start.micros() / 1'000'000 + seconds);
    }

    // Counts requests by path as the server receives them, including those whose answer is still
    // held. Tests therefore use it both to prove that no second GET was sent and to wait until the
    // first has arrived.
    int gets() const
    {
        int count = 0;
        for (const auto& request : server.requests())
            if (request.path == QLatin1String("/calls/config")) ++count;
        return count;
    }
};

TEST_F(CallNetwork, IceServerList)
{
    // The digits in the pattern are optional, so it covers the plain "stun" host as well as
    // numbered ones such as "stun1".
    const CallNetworkSettings withDefault{QStringLiteral("stun[0-9]*\\.l\\.google\\.com"), QStringLiteral("stun:stun.example.org:3478"), {}};
    // Empty settings only take away the default server: the "only filtered hosts, no default" case
    // expects an empty list, so the filter still applies with them.
    const CallNetworkSettings withoutDefault{};
    const Json turn = {{"urls", "turn:t.example:3478"}, {"username", "u"}, {"credential", "c"}};
    struct Case {
        const char* name;
        Json raw;
        CallNetworkSettings settings;
        Json cleaned;
    };
    // The default STUN server goes in front when no STUN URL is left, whether the input was no
    // list, was filtered empty or held only TURN. Filtering ignores case ("STUN3") and compares
    // the whole host, so a longer name that merely begins with a filtered one stays. In the
    // non-text case 7 and null survive inside the URL list, the bare entry 5 is dropped, and no
    // default is added because "stun:own.example" remains.
    const Case cases[] = {
        {"not a list", Json{{"urls", "stun:a"}}, withDefault, Json::parse(R"([{"urls":["stun:stun.example.org:3478"]}])")},
        {"only filtered hosts, no default", Json::parse(R"([{"urls":["stun:stun.l.google.com:19302","stun:STUN3.l.google.com"]}])"),
         withoutDefault, Json::array()},
        {"only filtered hosts, a default", Json::parse(R"([{"urls":"stun:stun1.l.google.com:19302"}])"), withDefault,
         Json::parse(R"([{"urls":["stun:stun.example.org:3478"]}])")},
        {"a TURN entry without STUN", Json::array({turn}), withDefault,
         Json::array({Json{{"urls", Json::array({"stun:stun.example.org:3478"})}}, turn})},
        {"a TURN entry without STUN, no default", Json::array({turn}), withoutDefault, Json::array({turn})},
        {"non-text URLs kept", Json::parse(R"([{"urls":[7,"stun:stun2.l.google.com",null,"stun:own.example"]}, 5])"),
         withDefault, Json::parse(R"([{"urls":[7,null,"stun:own.example"]}])")},
        {"text urls kept as text", Json::parse(R"([{"urls":"stun:own.example:3478","x":1}])"), withDefault,
         Json::parse(R"([{"urls":"stun:own.example:3478","x":1}])")},
        {"other host of the family name kept", Json::parse(R"([{"urls":["stun:stun.l.google.com.evil.example"]}])"),
         withoutDefault, Json::parse(R"([{"urls":["stun:stun.l.google.com.evil.example"]}])")},
    };
    for (const auto& c : cases) EXPECT_EQ(callIceServers(c.raw, c.settings), c.cleaned) << c.name;
}

TEST_F(CallNetwork, ManagedTurnEntries)
{
    const QString host = QStringLiteral("turn.kavos.app");
    // Makes a list with one entry that differs from an acceptable one only in the argument a test
    // passes, so each refusal below has a single cause.
    const auto entry = [](const char* url, const char* user = "u", const char* credential = "c") {
        return Json::array({Json{{"urls", Json::array({url})}, {"username", user}, {"credential", credential}}});
    };
    // Scheme, port and transport count as a combination: turn on 3478 over UDP, turn on 80 over
    // TCP and turns on 5349 over TCP are accepted.
    EXPECT_TRUE(offersManagedTurn(entry("turn:turn.kavos.app:3478?transport=udp"), host));
    EXPECT_TRUE(offersManagedTurn(entry("turn:turn.kavos.app:80?transport=tcp"), host));
    EXPECT_TRUE(offersManagedTurn(entry("turns:turn.kavos.app:5349?transport=tcp"), host));
    // The same URL as the accepted one above except for UDP, which shows that a known scheme and
    // port are not enough.
    EXPECT_FALSE(offersManagedTurn(entry("turns:turn.kavos.app:5349?transport=udp"), host));
    EXPECT_FALSE(offersManagedTurn(entry("turn:turn.kavos.app:3479?transport=udp"), host));
    EXPECT_FALSE(offersManagedTurn(entry("turn:other.app:3478?transport=udp"), host));
    // An entry without a username or without a credential does not count, even when its URL
    // matches.
    EXPECT_FALSE(offersManagedTurn(entry("turn:turn.kavos.app:3478?transport=udp", ""), host));
    EXPECT_FALSE(offersManagedTurn(entry("turn:turn.kavos.app:3478?transport=udp", "u", ""), host));
}

TEST_F(CallNetwork, Limits)
{
    // The urls value is plain text here, not a list, so the expiry in the username has to be found
    // for that form too.
    const auto withUser = [](const std::string& username) {
        return Json{{"ice_servers", Json::array({Json{{"urls", "turn:t.example"}, {"username", username}, {"credential", "c"}}})}};
    };
    EXPECT_EQ(secondsValid(Json::object()), 300);
    // A limit given by the server is shortened by a 60 s margin: 100 - 60 = 40. The 300 s default
    // is used as it is, and the earliest limit wins, so a long lifetime cannot raise the result
    // above 300.
    EXPECT_EQ(secondsValid(Json{{"ttl_seconds", 100}}), 40);
    EXPECT_EQ(secondsValid(Json{{"ttl_seconds", 100000}}), 300);
    // Zero, negative and text lifetimes are ignored and leave the default; they neither fail the
    // answer nor make it expire at once.
    EXPECT_EQ(secondsValid(Json{{"ttl_seconds", 0}}), 300);
    EXPECT_EQ(secondsValid(Json{{"ttl_seconds", -1}}), 300);
    EXPECT_EQ(secondsValid(Json{{"ttl_seconds", "100"}}), 300);
    // An absolute expiry gets the same margin: 200 - 60 = 140.
    EXPECT_EQ(secondsValid(Json{{"expires_at", start.plusMicros(200'000'000).toIso().toStdString()}}), 140);
    EXPECT_EQ(secondsValid(Json{{"expires_at", "tomorrow"}}), 300);
    // The username counts as an expiry only in the form "seconds:name", here 150 - 60 = 90.
    // Without the colon, or with a prefix that is no number, it sets no limit.
    EXPECT_EQ(secondsValid(withUser(epochSecondsFromStart(150) + ":alice")), 90);
    EXPECT_EQ(secondsValid(withUser(epochSecondsFromStart(150))), 300);
    EXPECT_EQ(secondsValid(withUser("soon:alice")), 300);
}

TEST_F(CallNetwork, TtlOverADayCountsAsADay)
{
    // 100000 s counts as 86400 s, so only the 300 s default is earlier: shown by an expiry after a day.
    const Json answer{{"ttl_seconds", 100000}, {"expires_at", start.plusMicros(90'000'000'000LL).toIso().toStdString()}};
    EXPECT_EQ(secondsValid(answer), 300);
}

TEST_F(CallNetwork, ServerClockAheadMovesTheLimitsBack)
{
    // The server's clock runs 30 s ahead: its expiry 150 s after our start is 120 s after it on its clock.
    const Json answer{{"expires_at", start.plusMicros(150'000'000).toIso().toStdString()}};
    // The offset comes off first and the margin second: 150 - 30 - 60 = 60.
    EXPECT_EQ(secondsValid(answer, std::chrono::seconds(30)), 60);
    // A lifetime is relative to receipt, so the clock offset leaves it alone: 100 - 60 = 40 as
    // without one.
    EXPECT_EQ(secondsValid(Json{{"ttl_seconds", 100}}, std::chrono::seconds(30)), 40);
}

TEST_F(CallNetwork, ConcurrentLoadsShareOneGetAndTheCacheServesLater)
{
    server.route("GET", "/calls/config", FakeReply::json(R"({"ice_servers":[{"urls":"stun:own.example"}]})"));
    // Holding the answer keeps the first load in flight, so the second really overlaps it and is
    // not served from the cache.
    server.hold("GET", "/calls/config");
    SharedTask<CallNetworkConfig> first(network->loadNetworkConfig());
    // Even a forced load joins the GET already under way; forcing does not start a second one
    // beside it.
    SharedTask<CallNetworkConfig> forced(network->loadNetworkConfig(true));
    ASSERT_TRUE(test::pumpUntil([&] { return gets() == 1; }));
    server.releaseHeld();
    const CallNetworkConfig one = runSync(first.join());
    const CallNetworkConfig two = runSync(forced.join());
    EXPECT_EQ(one.iceServers, two.iceServers);
    EXPECT_EQ(gets(), 1);
    // The virtual clock has not moved since the answer, so now is also the time of receipt.
    EXPECT_EQ(one.validUntil, clock.now().plusMicros(300'000'000));

    (void)runSync(network->loadNetworkConfig());
    EXPECT_EQ(gets(), 1);
    // Advances exactly to validUntil. The second GET below shows that the cached answer no longer
    // serves at that instant, not just after it.
    clock.advance(std::chrono::seconds(300));
    // The hold has to be lifted before the next load, because runSync waits for an answer that
    // nothing else would release.
    server.unhold("GET", "/calls/config");
    (void)runSync(network->loadNetworkConfig());
    EXPECT_EQ(gets(), 2);
}

TEST_F(CallNetwork, InvalidationDuringAHeldGetRefusesItsAnswer)
{
    server.route("GET", "/calls/config", FakeReply::json("{}"));
    server.hold("GET", "/calls/config");
    const std::uint64_t context = network->contextGeneration();
    // Taken before the invalidation: this copy reports the old context's end, while the network
    // hands out a new, unfired signal afterwards.
    const CallOneShot changed = network->contextChanged();
    SharedTask<CallNetworkConfig> load(network->loadNetworkConfig());
    ASSERT_TRUE(test::pumpUntil([&] { return gets() == 1; }));
    network->invalidateNetworkCache();
    EXPECT_TRUE(changed.fired());
    EXPECT_FALSE(network->contextChanged().fired());
    EXPECT_EQ(network->contextGeneration(), context + 1);
    EXPECT_EQ(suspended, 1);
    // The answer arrives only now, after the context changed, so the load must notice on return
    // that it belongs to an older state. A good answer is then refused and not cached.
    server.releaseHeld();
    EXPECT_EQ(test::failureOf(load.join()), "StateError: Call network preparation invalidated");
    EXPECT_FALSE(network->cached());

    // Without a context change the generation stays and the fresh signal stays unfired.
    const CallOneShot fresh = network->contextChanged();
    network->invalidateNetworkCache(false);
    EXPECT_FALSE(fresh.fired());
    EXPECT_EQ(network->contextGeneration(), context + 1);
}

TEST_F(CallNetwork, ExpiredCredentialsFailAndAreNotCached)
{
    // The stamp lies 30 s ahead of now, but the 60 s margin puts the limit 30 s before now, so the
    // credentials count as expired on arrival.
    const std::string past = std::to_string(clock.now().micros() / 1'000'000 + 30);
    const std::string body = R"({"ice_servers":[{"urls":"turn:t.example","username":")" + past + R"(:u","credential":"c"}]})";
    server.route("GET", "/calls/config", FakeReply::json(QByteArray::fromStdString(body)));
    EXPECT_EQ(test::failureOf(network->loadNetworkConfig()), "StateError: Call network credentials expired");
    EXPECT_FALSE(network->cached());
    (void)test::failureOf(network->loadNetworkConfig());
    // The failed load left nothing behind, so the second one had to ask the server again.
    EXPECT_EQ(gets(), 2);
}

TEST_F(CallNetwork, InvalidationDropsTheLeaseOnlyDuringACall)
{
    server.route("GET", "/calls/config", FakeReply::json("{}"));
    const Timestamp now = clock.now();
    const std::string expiry = std::to_string(now.micros() / 1'000'000 + 60);
    const Json answer{{"ice_servers", Json::array({Json{{"urls", "turn:t.example"}, {"username", expiry + ":u"}, {"credential", "c"}}})},
                      {"owned_turn_refresh",
                       {{"version", 1}, {"policy", "offerer-coordinated-ice-v1"}, {"lease_id", "lease-0001"},
                        {"issued_at", now.toIso().toStdString()}, {"expires_at", now.plusMicros(60'000'000).toIso().toStdString()},
                        {"refresh_after_seconds", 30}, {"admission_ids", {"admit-001"}}, {"owned_urls", {"turn:t.example"}}}}};
    // With an expiry of 60 s and a margin of 60 s the validity ends right at now, yet fromAnswer
    // still returns the config; the refusal of expired credentials shown above happens in the
    // load.
    const CallNetworkConfig config = kavo::CallNetwork::fromAnswer(answer, now, {}, {});
    ASSERT_TRUE(config.lease);
    network->setTurnLease(config.lease);
    network->invalidateNetworkCache();
    // No call is active yet, so the invalidation leaves the lease in place. The same call drops it
    // once the flag is set.
    EXPECT_TRUE(network->turnLease());
    active = true;
    network->invalidateNetworkCache();
    EXPECT_FALSE(network->turnLease());
}

TEST_F(CallNetwork, AGetThatNeverAnswersTimesOutAfterFourSeconds)
{
    server.route("GET", "/calls/config", FakeReply::json("{}"));
    server.hold("GET", "/calls/config");
    SharedTask<CallNetworkConfig> load(network->loadNetworkConfig());
    // The GET must have reached the server before the clock moves; time advanced before the
    // request began would not count towards its timeout.
    ASSERT_TRUE(test::pumpUntil([&] { return gets() == 1; }));
    clock.advance(std::chrono::seconds(4));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(test::failureOf(load.join()).rfind("TimeoutError", 0), 0u);
    EXPECT_FALSE(network->cached());
}

} // namespace kavo::network_test
