// The JSON request frame against the fake server: headers, route guard, replies, refusals, time-outs.
#include "net/api_client.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "base/json.h"
#include "tests/net/api_client_fixture.h"
#include "tests/support/qt_warnings.h"

#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class ApiClientTest : public ::testing::Test, public ApiClientFixture {};

// What the transport adds on its own; everything else on the wire is ours.
bool isTransportHeader(const QByteArray& name)
{
    static const QByteArray own[] = {"host", "connection", "accept-encoding", "accept-language", "user-agent",
                                     "content-length"};
    return std::find(std::begin(own), std::end(own), name.toLower()) != std::end(own);
}

HeaderList ourHeaders(const FakeRequest& request)
{
    HeaderList ours;
    for (const auto& header : request.headers)
        if (!isTransportHeader(header.first)) ours.push_back(header);
    return ours;
}

HeaderList frameHeaders(const QByteArray& locale)
{
    return {{"Content-Type", "application/json"}, {"X-KAVO-Documents", "1"},  {"X-KAVO-Voice", "1"},
            {"X-KAVO-Groups", "1"},               {"X-KAVO-Group-Media", "1"}, {"X-KAVO-Module-Notifications", "1"},
            {"X-KAVO-Mahjong", "1"},              {"X-KAVO-Games", kavoGameProtocols}, {"X-KAVO-Locale", locale}};
}

// Header names arrive in whatever case the transport writes; compare them without case.
void expectHeaders(const HeaderList& actual, const HeaderList& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first.toLower(), expected[i].first.toLower()) << i;
        EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first.toStdString();
    }
}

ApiException refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ApiException& e) {
        return e;
    }
    ADD_FAILURE() << "no ApiException";
    return ApiException("none");
}

TEST_F(ApiClientTest, HeadersInOrderWithToken)
{
    server.route("POST", "/users/profile", FakeReply::json(R"({"ok":true})"));
    const Json answer = finish(client(AppLanguage::ja).post("/users/profile", Json{{"name", "Ann"}}));
    EXPECT_EQ(answer, Json({{"ok", true}}));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    HeaderList expected = frameHeaders("ja");
    expected.push_back({"Authorization", "Bearer tok-1"});
    expectHeaders(ourHeaders(request), expected);
    EXPECT_TRUE(request.header("Accept").isEmpty());
    EXPECT_EQ(request.body, QByteArray(R"({"name":"Ann"})"));
}

TEST_F(ApiClientTest, HeadersWithoutTokenHaveNoAuthorization)
{
    token.reset();
    server.route("GET", "/users/me", FakeReply::json("{}"));
    (void)finish(client().get("/users/me"));
    ASSERT_EQ(server.requests().size(), 1u);
    expectHeaders(ourHeaders(server.requests()[0]), frameHeaders("en"));
    EXPECT_EQ(server.requests()[0].method, QByteArray("GET"));
}

TEST_F(ApiClientTest, LanguageChangeReachesOnlyNewClients)
{
    server.route("GET", "/users/me", FakeReply::json("{}"));
    const ApiClient before = client(AppLanguage::en);
    const ApiClient after(ApiClient::Options{before.config().copyWith(AppLanguage::de), {}, &http, {}, {}, {},
                                             std::chrono::seconds(10), {}, &clock});
    (void)finish(before.get("/users/me"));
    (void)finish(after.get("/users/me"));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].header("X-KAVO-Locale"), QByteArray("en"));
    EXPECT_EQ(server.requests()[1].header("X-KAVO-Locale"), QByteArray("de"));
}

TEST_F(ApiClientTest, LinkedComputerTokenIsKeptToItsRoutes)
{
    token = linkedToken();
    server.route("GET", "/groups", FakeReply::json("{}"));
    server.route("GET", "/contacts", FakeReply::json(R"({"contacts":[]})"));
    server.route("GET", "/", FakeReply::json(R"({"name":"kavo"})"));
    const ApiClient api = client();

    const ApiException refused = refusal([&] { (void)finish(api.get("/groups")); });
    EXPECT_EQ(refused.message(), "device_not_supported");
    EXPECT_EQ(refused.statusCode(), 403);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(reachability.empty());

    (void)finish(api.get("/contacts"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer " + token->toUtf8());

    (void)finish(api.get("/"));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.requests()[1].header("Authorization").isEmpty());
}

TEST_F(ApiClientTest, GuardJudgesTheExactPathSent)
{
    token = linkedToken();
    server.route("GET", "/keys/u%2F2", FakeReply::json(R"({"key":"k"})"));
    const ApiClient api = client();
    EXPECT_THROW((void)finish(api.get("/devices/../groups")), ArgumentError);
    EXPECT_THROW((void)finish(api.get("/devices/%2E%2E/groups")), ArgumentError);
    EXPECT_TRUE(server.requests().empty());

    // One segment holding a slash stays one segment on the wire.
    EXPECT_EQ(finish(api.get(apiPath({u"keys", u"u/2"}))), Json({{"key", "k"}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, QStringLiteral("/keys/u%2F2"));
}

TEST_F(ApiClientTest, QueryIsAFormQueryAndTheOriginPathIsDropped)
{
    server.route("GET", "/contacts/search", FakeReply::json("{}"));
    ApiClient::Options options;
    options.config = AppConfig(server.origin().toString() + QStringLiteral("/ignored/base"), AppLanguage::en);
    options.httpClient = &http;
    options.clock = &clock;
    const ApiClient api(std::move(options));
    (void)finish(api.get("/contacts/search", {{"q", "a b&c"}, {"n", "1"}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, QStringLiteral("/contacts/search"));
    EXPECT_EQ(server.requests()[0].query, QStringLiteral("q=a+b%26c&n=1"));
}

TEST_F(ApiClientTest, SuccessReplies)
{
    struct Case {
        FakeReply reply;
        std::optional<Json> value; // none: a FormatError
    };
    // The object and its nested lists: as deep as JSON from outside may go.
    const QByteArray deepest = "{\"a\":" + QByteArray(maxJsonDepth - 1, '[') + QByteArray(maxJsonDepth - 1, ']') + "}";
    const Case cases[] = {
        {FakeReply::json(R"({"a":[1,"é"]})"), Json::parse(R"({"a":[1,"é"]})")},
        {FakeReply::withType("{\"a\":\"\xE9\"}", "application/json; charset=iso-8859-1"), Json{{"a", "é"}}},
        {FakeReply::withType(R"({"a":1})", ""), Json{{"a", 1}}},
        {FakeReply::json("[1,2]"), std::nullopt},
        {FakeReply::json(""), std::nullopt},
        {FakeReply::withType("<html>ok</html>", "text/html"), std::nullopt},
        {FakeReply::json("{\"a\":\"\xC3\x28\"}"), std::nullopt},
        {FakeReply::json(deepest), Json::parse(deepest.toStdString())},
        {FakeReply::json("{\"a\":" + QByteArray(maxJsonDepth, '[') + QByteArray(maxJsonDepth, ']') + "}"), std::nullopt},
    };
    const ApiClient api = client();
    int n = 0;
    for (const auto& c : cases) {
        const QString path = QStringLiteral("/case/%1").arg(n++);
        server.route("GET", path, c.reply);
        if (c.value)
            EXPECT_EQ(finish(api.get(path)), *c.value) << n;
        else
            EXPECT_THROW((void)finish(api.get(path)), FormatError) << n;
    }
    // Every reply was a reply: the server is reachable.
    EXPECT_EQ(reachability, std::vector<bool>(std::size(cases), true));
}

TEST_F(ApiClientTest, RefusalsCarryTheServersReason)
{
    struct Case {
        FakeReply reply;
        std::string message;
        bool details;
    };
    const Case cases[] = {
        {FakeReply::json(R"({"detail":"Invalid token"})", 401), "Invalid token", true},
        {FakeReply::json(R"({"detail":null,"error":"Nope"})", 400), "Nope", true},
        {FakeReply::json(R"({"error":"Gone"})", 410), "Gone", true},
        {FakeReply::json(R"({"detail":[{"loc":"x"}]})", 422), R"({"detail":[{"loc":"x"}]})", true},
        {FakeReply::json(R"({"detail":"","error":"e"})", 409), R"({"detail":"","error":"e"})", true},
        {FakeReply::withType("plain failure", "text/plain", 404), "plain failure", false},
        {FakeReply::json("[1]", 403), "[1]", false},
    };
    const ApiClient api = client();
    int n = 0;
    for (const auto& c : cases) {
        const QString path = QStringLiteral("/refuse/%1").arg(n++);
        server.route("GET", path, c.reply);
        const ApiException e = refusal([&] { (void)finish(api.get(path)); });
        EXPECT_EQ(e.message(), c.message) << n;
        EXPECT_EQ(e.statusCode(), c.reply.status) << n;
        EXPECT_EQ(e.details() != nullptr, c.details) << n;
        EXPECT_FALSE(e.alreadyLocalized());
    }
    EXPECT_EQ(reachability, std::vector<bool>(std::size(cases), true));
    EXPECT_EQ(serverTrouble, 0);
}

TEST_F(ApiClientTest, RefusalWithMalformedTextIsStillARefusal)
{
    server.route("GET", "/users/me", FakeReply::json("{\"detail\":\"bad \xC3\x28\"}", 401));
    const ApiException e = refusal([&] { (void)finish(client().get("/users/me")); });
    EXPECT_EQ(e.statusCode(), 401);
}

TEST_F(ApiClientTest, ServerTroubleGoesToItsObserver)
{
    server.route("DELETE", "/contacts/u2", FakeReply::json(R"({"detail":"Down"})", 503));
    EXPECT_EQ(refusal([&] { (void)finish(client().del("/contacts/u2")); }).statusCode(), 503);
    EXPECT_EQ(server.requests().at(0).method, QByteArray("DELETE"));
    EXPECT_EQ(serverTrouble, 1);
    EXPECT_TRUE(reachability.empty());

    withServerTrouble = false;
    EXPECT_THROW((void)finish(client().del("/contacts/u2")), ApiException);
    EXPECT_EQ(reachability, std::vector<bool>{false});
}

TEST_F(ApiClientTest, HeldReplyTimesOutOnTheClockAndIsAborted)
{
    server.route("GET", "/users/me", FakeReply::json("{}"));
    server.hold("GET", "/users/me");
    Pending<Json> pending(client().get("/users/me"));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    clock.advance(std::chrono::milliseconds(9'999));
    EXPECT_FALSE(pending.done());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(pending.done());
    EXPECT_THROW((void)pending.get(), TimeoutError);
    EXPECT_EQ(reachability, std::vector<bool>{false});
    EXPECT_TRUE(pumpUntil([&] { return server.openHeld() == 0; })) << "connection left open";
}

TEST_F(ApiClientTest, AReplyAbortedByItsTimeLimitIsNotReadAgain)
{
    server.route("GET", "/users/me", FakeReply::json("{}"));
    server.hold("GET", "/users/me");
    const QtWarnings warnings;
    Pending<Json> pending(client().get("/users/me"));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
    EXPECT_THROW((void)pending.get(), TimeoutError);
    EXPECT_TRUE(QtWarnings::caught().filter(QStringLiteral("device not open")).isEmpty())
        << QtWarnings::caught().join(u'\n').toStdString();
}

TEST_F(ApiClientTest, ATransportDestroyedUnderARequestEndsItWithAnError)
{
    server.route("GET", "/users/me", FakeReply::json("{}"));
    server.hold("GET", "/users/me");
    auto dying = std::make_unique<QNetworkAccessManager>();
    transport = dying.get();
    Pending<Json> pending(client().get("/users/me"));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    dying.reset();
    ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
    EXPECT_THROW((void)pending.get(), HttpClientError);
    // The request's own time limit, still set on the clock, finds nothing left to abort.
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(reachability, std::vector<bool>{false});
}

TEST_F(ApiClientTest, CallerTimeoutOverridesTheDefault)
{
    server.route("POST", "/devices/media/complete", FakeReply::json("{}"));
    server.hold("POST", "/devices/media/complete");
    const ApiClient api = client();
    Pending<Json> pending(api.jsonRequest("POST", api.uri("/devices/media/complete"), Json::object(),
                                          std::chrono::seconds(300)));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    clock.advance(std::chrono::seconds(299));
    EXPECT_FALSE(pending.done());
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pending.done());
    EXPECT_THROW((void)pending.get(), TimeoutError);
}

TEST_F(ApiClientTest, RefusedConnectionIsASocketError)
{
    // A port that is held but never listened on refuses connections, and nothing else can take it meanwhile.
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 port = holder.localPort();
    ApiClient::Options options;
    options.config = AppConfig(QStringLiteral("http://127.0.0.1:%1").arg(port), AppLanguage::en);
    options.httpClient = &http;
    options.clock = &clock;
    options.connectionObserver = [this](bool reachable) { reachability.push_back(reachable); };
    EXPECT_THROW((void)finish(ApiClient(std::move(options)).get("/users/me")), SocketError);
    EXPECT_EQ(reachability, std::vector<bool>{false});
}

TEST_F(ApiClientTest, DecodeOf65535BytesRunsInPlaceAndOf65536OnAWorker)
{
    const auto bodyOf = [](qsizetype size) -> QByteArray {
        QByteArray body = R"({"a":")";
        body += QByteArray(size - body.size() - 2, 'x');
        return body + "\"}";
    };
    server.route("GET", "/small", FakeReply::json(bodyOf(65535)));
    server.route("GET", "/large", FakeReply::json(bodyOf(65536)));
    const ApiClient api = client();
    PoolBlocker blocker(workers->pool("kavo-json-answer"));

    Pending<Json> small(api.get("/small"));
    ASSERT_TRUE(pumpUntil([&] { return small.done(); }));
    EXPECT_EQ(small.get()["a"].get<std::string>().size(), 65535u - 8);

    Pending<Json> large(api.get("/large"));
    // The status is reported before decoding: from then on only the worker can finish the call.
    ASSERT_TRUE(pumpUntil([&] { return reachability.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(large.done());
    blocker.unblock();
    ASSERT_TRUE(pumpUntil([&] { return large.done(); }));
    EXPECT_EQ(large.get()["a"].get<std::string>().size(), 65536u - 8);
}

TEST_F(ApiClientTest, AnswersBeyondTheSizeCapAreRefusedButRefusalsKeepTheirStatus)
{
    const auto bodyOf = [](qsizetype size) -> QByteArray {
        QByteArray body = R"({"detail":")";
        body += QByteArray(size - body.size() - 2, 'x');
        return body + "\"}";
    };
    server.route("GET", "/at-cap", FakeReply::json(bodyOf(ApiClient::maxJsonReplyBytes)));
    server.route("GET", "/over-cap", FakeReply::json(bodyOf(ApiClient::maxJsonReplyBytes + 1)));
    server.route("GET", "/refused-over-cap", FakeReply::json(bodyOf(ApiClient::maxJsonReplyBytes + 1), 401));
    const ApiClient api = client();

    // Eight megabytes an answer: a cap that a loaded machine cannot run past.
    constexpr int capMs = 120'000;
    EXPECT_EQ(finish(api.get("/at-cap"), capMs)["detail"].get_ref<const std::string&>().size(),
              std::size_t(ApiClient::maxJsonReplyBytes) - 13);
    EXPECT_THROW((void)finish(api.get("/over-cap"), capMs), FormatError);
    const ApiException refused = refusal([&] { (void)finish(api.get("/refused-over-cap"), capMs); });
    EXPECT_EQ(refused.statusCode(), 401);
    // Every one was an answer: the server is reachable.
    EXPECT_EQ(reachability, std::vector<bool>(3, true));
}

TEST_F(ApiClientTest, RepeatedLargeAnswersAreRememberedPerRequest)
{
    QByteArray body = R"({"contacts":")" + QByteArray(70'000, 'c') + "\"}";
    server.route("GET", "/contacts", [&](const FakeRequest&) { return FakeReply::json(body); });
    const ApiClient api = client();
    const Json first = finish(api.get("/contacts"));
    EXPECT_EQ(memory->length(), 1u);
    EXPECT_EQ(finish(api.get("/contacts")), first);

    body[20] = 'd';
    EXPECT_NE(finish(api.get("/contacts")), first);
    EXPECT_EQ(memory->length(), 1u);

    // A query never uses the memory; a small answer drops the entry.
    (void)finish(api.get("/contacts", {{"page", "2"}}));
    EXPECT_EQ(memory->length(), 1u);
    body = R"({"contacts":[]})";
    (void)finish(api.get("/contacts"));
    EXPECT_EQ(memory->length(), 0u);
}

} // namespace
} // namespace kavo::test
