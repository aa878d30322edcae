// The closing transport: requests in flight end at the close, and requests asked after it end at once.
#include "net/closing_transport.h"

#include "tests/net/net_test_support.h"
#include "tests/support/fake_server.h"

#include <QNetworkReply>
#include <QPointer>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Sends requests to a local server whose route can be held, so that a request there ends only when
// something aborts it. The tests close the transport before, during or after a request and look at
// how the reply ends. The last test does the same to a plain manager through closeTransport.
class ClosingTransportTest : public ::testing::Test {
protected:
    QNetworkReply* get() { return transport.get(QNetworkRequest(server.origin().resolved(QUrl(QStringLiteral("/slow"))))); }

    // Declared before the transport and so destroyed after it: replies never outlive the server
    // they talk to.
    FakeServer server;
    ClosingTransport transport;
};

TEST_F(ClosingTransportTest, TheCloseAbortsWhatRunsAndEveryLaterRequest)
{
    server.route("GET", QStringLiteral("/slow"), FakeReply::json(R"({"ok":true})"));
    server.hold("GET", QStringLiteral("/slow"));
    QNetworkReply* running = get();
    // The request must have reached the server before the close, or nothing would be in flight to
    // abort.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));

    transport.close();
    // No events run in between, so the abort has to finish the reply inside close() itself.
    EXPECT_TRUE(running->isFinished());
    EXPECT_EQ(running->error(), QNetworkReply::OperationCanceledError);

    // Without the close this one would wait on the held route forever.
    QNetworkReply* later = get();
    // The end is reported through the event loop, which leaves a caller time to connect to the
    // reply first.
    EXPECT_FALSE(later->isFinished());
    ASSERT_TRUE(pumpUntil([&] { return later->isFinished(); }));
    EXPECT_EQ(later->error(), QNetworkReply::OperationCanceledError);
    delete running;
    delete later;
}

TEST_F(ClosingTransportTest, AnOpenTransportAnswersAndAReplyDeletedAfterTheCloseIsNoTrouble)
{
    server.route("GET", QStringLiteral("/slow"), FakeReply::json(R"({"ok":true})"));
    QNetworkReply* answered = get();
    ASSERT_TRUE(pumpUntil([&] { return answered->isFinished(); }));
    EXPECT_EQ(answered->error(), QNetworkReply::NoError);
    delete answered;

    transport.close();
    // The cancellation of this reply is still to come when it is deleted, so the events processed
    // below must cope with its absence.
    QPointer<QNetworkReply> gone = get();
    delete gone.data();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
}

TEST(CloseTransport, APlainManagerHasItsRequestsInFlightAborted)
{
    FakeServer server;
    server.route("GET", QStringLiteral("/slow"), FakeReply::json(R"({"ok":true})"));
    server.hold("GET", QStringLiteral("/slow"));
    QNetworkAccessManager plain;
    QNetworkReply* running = plain.get(QNetworkRequest(server.origin().resolved(QUrl(QStringLiteral("/slow")))));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    closeTransport(&plain);
    EXPECT_EQ(running->error(), QNetworkReply::OperationCanceledError);
    closeTransport(nullptr);
    delete running;
}

} // namespace
} // namespace kavo::test
