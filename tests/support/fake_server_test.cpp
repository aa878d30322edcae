// The fake server answers its routes, logs requests in arrival order and holds replies on request.
#include "tests/support/run_sync.h"
#include "tests/support/fake_server.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

using kavo::test::FakeReply;
using kavo::test::FakeServer;

namespace {
// Values copied out of the network reply, which is deleted when the coroutine that read it ends.
struct Answer {
    int status;
    QByteArray body;
    QByteArray contentType;
};

// The url and body are taken by value so that the coroutine keeps its own copies across the
// suspension; a caller's temporary would be gone by then. The manager is only referenced and has
// to outlive the task.
QCoro::Task<Answer> post(QNetworkAccessManager& net, QUrl url, QByteArray body)
{
    QNetworkRequest request(url);
    request.setRawHeader("X-First", "1");
    request.setRawHeader("Content-Type", "application/json");
    // Awaiting the reply resumes when it has finished and yields the same pointer, which the
    // unique_ptr then owns.
    std::unique_ptr<QNetworkReply> reply(co_await net.post(request, body));
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                     reply->rawHeader("Content-Type")};
}
} // namespace

TEST(FakeServer, AnswersRoutesAndLogsRequests)
{
    FakeServer server;
    ASSERT_NE(server.port(), 0);
    // The request body is spliced in as it came, so {"a":1} returns as {"echo":{"a":1}}. The
    // status 201 differs from the usual 200 and shows that the route's own status gets through.
    server.route("POST", "/messages/send", [](const kavo::test::FakeRequest& r) {
        return FakeReply::json("{\"echo\":" + r.body + "}", 201);
    });
    QNetworkAccessManager net;
    QUrl url = server.origin();
    url.setPath("/messages/send");
    const auto answer = kavo::runSync(post(net, url, "{\"a\":1}"));
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, QByteArray("{\"echo\":{\"a\":1}}"));
    EXPECT_EQ(answer.contentType, QByteArray("application/json"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, QByteArray("POST"));
    EXPECT_EQ(server.requests()[0].header("x-first"), QByteArray("1"));

    // No route covers this path, and the server still answers, with 404, instead of leaving the
    // request open.
    url.setPath("/nowhere");
    EXPECT_EQ(kavo::runSync(post(net, url, {})).status, 404);
}

TEST(FakeServer, HeldRepliesWaitForRelease)
{
    FakeServer server;
    server.route("POST", "/slow", FakeReply::json("{}"));
    server.hold("POST", "/slow");
    QNetworkAccessManager net;
    QUrl url = server.origin();
    url.setPath("/slow");
    // The task posts its request right away, but nothing is delivered until runSync turns the
    // event loop, so connecting to requestReceived afterwards misses no signal.
    auto pending = post(net, url, "{}");
    // Release as soon as the request is in; the reply can only come after that.
    QObject::connect(&server, &FakeServer::requestReceived, &server, [&] { server.releaseHeld(); },
                     Qt::QueuedConnection);
    EXPECT_EQ(kavo::runSync(std::move(pending)).status, 200);
}

TEST(FakeServer, RoutesOfAnOwnerThatWentAnswerNotFound)
{
    FakeServer server;
    struct Owner {
        int answers = 0;
    };
    // Kept on the heap so that it can be destroyed while the server lives on. The raw pointer
    // serves twice: the handler counts through it, and the routes are registered under it as their
    // owner.
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    server.routePrefix("POST", "/items/", [raw](const kavo::test::FakeRequest&) {
        ++raw->answers;
        return FakeReply::json("{}");
    }, raw);
    // An exact route beside the prefix one, under the same owner, so that forgetting has to cover
    // both kinds.
    server.route("POST", "/items", [](const kavo::test::FakeRequest&) { return FakeReply::json("{}"); }, raw);
    server.route("POST", "/other", FakeReply::json("{}"));
    QNetworkAccessManager net;
    QUrl url = server.origin();
    url.setPath("/items/1");
    EXPECT_EQ(kavo::runSync(post(net, url, "{}")).status, 200);
    EXPECT_EQ(raw->answers, 1);

    // The routes go before the owner does: the prefix handler writes through the raw pointer, and
    // a request reaching it after the reset would touch freed memory.
    server.forgetRoutes(raw);
    owner.reset();
    EXPECT_EQ(kavo::runSync(post(net, url, "{}")).status, 404);
    url.setPath("/items");
    EXPECT_EQ(kavo::runSync(post(net, url, "{}")).status, 404);
    // Routes without that owner stay.
    url.setPath("/other");
    EXPECT_EQ(kavo::runSync(post(net, url, "{}")).status, 200);
}
