// The primary device's side of computers: approving and rejecting a computer's sign-in, listing and
// removing computers, and a computer signing itself out.
#include "base/api_exception.h"
#include "tests/linked/linked_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The space in the id is deliberate: it has to appear as %20 in the path, so an id put into the
// address without encoding would miss the route.
const QString kRequest = QStringLiteral("request 1");
const QString kRequestPath = QStringLiteral("/devices/request%201");

// Pending requests as a test lists them.
struct ListedRequests final : PairingRequestSource {
    QCoro::Task<QList<DevicePairingRequest>> pendingRequests(std::optional<QString> token) override
    {
        // A missing token is noted as an empty string, so every call leaves one entry.
        tokens << token.value_or(QString());
        // Returns a copy, so the test can still compare with its own list afterwards.
        co_return QList<DevicePairingRequest>(listed);
    }
    QList<DevicePairingRequest> listed;
    QStringList tokens;
};

// Adds a primary session to the linked fixture and two ways to look at the server's record: how
// often the own directory was fetched, which stands for a refresh after a change, and the last
// body sent to a path.
class LinkedApproval : public LinkedTest {
protected:
    // The phone's own session: a token without device claims.
    void signInPrimary()
    {
        // The key and the session are in place before the directories are published.
        ownKey = runSync(cryptoService->ensurePublicKey());
        state_->session().token = QStringLiteral("primary-token");
        state_->session().user = user(kMe);
        publishDirectories();
    }
    static DevicePairingRequest request() { return DevicePairingRequest{kRequest, QStringLiteral("Desk"), QStringLiteral("cHVi")}; }
    [[nodiscard]] int directoryRequests() const { return server.count("GET", QStringLiteral("/devices/directory")); }
    [[nodiscard]] Json lastBody(const QString& path) const
    {
        // From the newest request back, so a repeated call to one path gives its latest body. Only
        // the path is compared, not the method.
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
            if (it->path == path) return parseJson(it->body);
        // Without a match the result is null, which equals no object, so a request that was never
        // sent fails the comparison.
        return Json();
    }
};

TEST_F(LinkedApproval, AnApprovalSendsTheCodeAndKeyRefreshesTheOwnDirectoryAndReturnsTheComputer)
{
    signInPrimary();
    server.route("POST", kRequestPath + QStringLiteral("/approve"),
                 FakeReply::json(R"({"device":{"id":"computer-1","device_name":"Desk","platform":"windows"}})"));
    // The counter is compared with its earlier value and not with a fixed number, since signing in
    // may already have moved it.
    const int seen = changes;
    const std::optional<LinkedDeviceRecord> approved = runSync(controller->approve(request(), QStringLiteral("123456")));
    ASSERT_TRUE(approved.has_value());
    EXPECT_EQ(approved->id, QStringLiteral("computer-1"));
    EXPECT_EQ(approved->deviceName, QStringLiteral("Desk"));
    // The whole body is compared: the code comes from the argument, the key from the request, and
    // nothing else is sent.
    EXPECT_EQ(lastBody(kRequestPath + QStringLiteral("/approve")), (Json{{"pairing_code", "123456"}, {"public_key", "cHVi"}}));
    EXPECT_EQ(directoryRequests(), 1);
    EXPECT_GT(changes, seen);
    // The request was closed: it is not offered any more.
    EXPECT_FALSE(controller->takeApprovalRequest().has_value());
    EXPECT_TRUE(controller->pairingRequests().isEmpty());

    // A reply without a valid computer is still an approval, with nothing to show.
    server.route("POST", kRequestPath + QStringLiteral("/approve"), FakeReply::json(R"({"device":{"id":""}})"));
    // The empty id makes the computer invalid. The call then returns nothing but does not throw,
    // so callers must not read an empty result as a refusal.
    EXPECT_FALSE(runSync(controller->approve(request(), QStringLiteral("123456"))).has_value());
}

TEST_F(LinkedApproval, ARefusedApprovalPassesTheServersCodeOnAndRefreshesNothing)
{
    signInPrimary();
    server.route("POST", kRequestPath + QStringLiteral("/approve"),
                 FakeReply::json(R"({"detail":"device_pairing_code_invalid","attempts_left":2})", 400));
    try {
        // Must throw; if it returns, the FAIL below ends the test.
        runSync(controller->approve(request(), QStringLiteral("000000")));
        FAIL() << "approved";
    } catch (const ApiException& refusal) {
        // The message is the server's own code, unchanged, so a caller can tell a wrong code from
        // other errors.
        EXPECT_EQ(refusal.message(), "device_pairing_code_invalid");
        EXPECT_EQ(refusal.statusCode(), 400);
    }
    EXPECT_EQ(directoryRequests(), 0);
}

TEST_F(LinkedApproval, AnApprovalAnsweredAfterTheSessionChangedChangesNothing)
{
    signInPrimary();
    const QString path = kRequestPath + QStringLiteral("/approve");
    server.route("POST", path, FakeReply::json(R"({"device":{"id":"computer-1"}})"));
    // Holds the answer back, so the session can change between the request and its reply.
    server.hold("POST", path);
    // Two levels: the outer optional says that the call has ended, the inner one is what it
    // returned. With a single level, an empty result would look like a call still running.
    std::optional<std::optional<LinkedDeviceRecord>> result;
    // Captures nothing and takes everything as a parameter: parameters live in the coroutine's
    // frame, while captures would depend on the lambda object.
    auto approveInto = [](LinkedDeviceController* controller, DevicePairingRequest pending,
                          std::optional<std::optional<LinkedDeviceRecord>>* out) -> QCoro::Task<void> {
        const std::optional<LinkedDeviceRecord> approved = co_await controller->approve(pending, QStringLiteral("123456"));
        *out = approved;
    };
    QCoro::Task<void> waiting = approveInto(controller.get(), request(), &result);
    // The request must have reached the server before the token changes; otherwise the change
    // would come before the approval and not during it.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    state_->session().token = QStringLiteral("another-token");
    const int seen = changes;
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    // The reply named a valid computer, yet the result is empty: an answer to the old session is
    // dropped, with no refresh and no notification.
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(directoryRequests(), 0);
    EXPECT_EQ(changes, seen);
}

TEST_F(LinkedApproval, ARejectionOfAnUnknownRequestCountsAsDoneAndOtherFailuresPassOn)
{
    signInPrimary();
    const QString path = kRequestPath + QStringLiteral("/reject");
    // 404 means that the request is already gone, which is what a rejection wants, so it ends
    // without an error and still notifies.
    server.route("POST", path, FakeReply::json(R"({"detail":"Device request not found"})", 404));
    const int seen = changes;
    runSync(controller->reject(request()));
    EXPECT_EQ(lastBody(path), Json::object());
    EXPECT_GT(changes, seen);

    server.route("POST", path, FakeReply::json(R"({"detail":"Server error"})", 500));
    EXPECT_THROW(runSync(controller->reject(request())), ApiException);
    server.route("POST", path, FakeReply::json(R"({"ok":true})"));
    EXPECT_NO_THROW(runSync(controller->reject(request())));
}

TEST_F(LinkedApproval, NothingListsPendingRequestsSoNoneIsOffered)
{
    signInPrimary();
    // No source was set, so the refresh has nobody to ask. It must end normally with an empty
    // list.
    runSync(controller->refreshPairingRequests());
    EXPECT_TRUE(controller->pairingRequests().isEmpty());
    EXPECT_FALSE(controller->takeApprovalRequest().has_value());
    EXPECT_FALSE(controller->takeApprovalRequest().has_value());
}

TEST_F(LinkedApproval, AListedRequestIsOfferedOnceNewestFirstAndAHandledOneNeverAgain)
{
    signInPrimary();
    auto source = std::make_shared<ListedRequests>();
    const DevicePairingRequest older{QStringLiteral("r1"), QStringLiteral("Old"), QStringLiteral("a2V5")};
    const DevicePairingRequest newer{QStringLiteral("r2"), QString(), QStringLiteral("a2V5")};
    // The source lists the newest first, and the controller offers them in that order.
    source->listed = {newer, older};
    controller->setPairingRequestSource(source);
    const int seen = changes;
    runSync(controller->refreshPairingRequests());
    // The source is asked once, with the token of the current session.
    EXPECT_EQ(source->tokens, QStringList{QStringLiteral("primary-token")});
    EXPECT_GT(changes, seen);
    EXPECT_EQ(controller->pairingRequests().size(), 2);
    EXPECT_EQ(controller->takeApprovalRequest().value().id, QStringLiteral("r2"));
    // One offer per refresh: r1 is still open, but it is held back until the next refresh.
    EXPECT_FALSE(controller->takeApprovalRequest().has_value());

    // The next refresh offers the older one; once it is taken as well nothing is offered.
    runSync(controller->refreshPairingRequests());
    // approvalRequest only looks, so the take after it still gets the same request.
    EXPECT_EQ(controller->approvalRequest().value().id, QStringLiteral("r1"));
    EXPECT_EQ(controller->takeApprovalRequest().value().id, QStringLiteral("r1"));
    runSync(controller->refreshPairingRequests());
    EXPECT_FALSE(controller->approvalRequest().has_value());
    // Taking a request only ends its offer; both stay in the list for as long as the source names
    // them.
    EXPECT_EQ(controller->pairingRequests().size(), 2);
}

TEST_F(LinkedApproval, TheListKeepsOnlyEntriesWithAnIdInTheServersOrder)
{
    signInPrimary();
    // Five entries, of which two count: a missing id, an empty id and a plain string are skipped
    // without failing the rest. "b" comes before "a" to show that nothing is sorted.
    routes.deviceList = Json::array({Json{{"id", "b"}, {"platform", "windows"}, {"approved_at", "2025-03-07T09:05:00Z"}},
                                     Json{{"device_name", "no id"}}, Json{{"id", ""}}, Json("not an object"),
                                     Json{{"id", "a"}, {"device_name", "Desk"}, {"last_seen_at", "not a date"}}});
    const QList<LinkedDeviceRecord> devices = runSync(controller->listDevices());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].id, QStringLiteral("b"));
    EXPECT_EQ(devices[0].platform, QStringLiteral("windows"));
    EXPECT_TRUE(devices[0].approvedAt.has_value());
    EXPECT_EQ(devices[1].id, QStringLiteral("a"));
    EXPECT_EQ(devices[1].deviceName, QStringLiteral("Desk"));
    // A date that cannot be read leaves its field empty and does not cost the entry.
    EXPECT_FALSE(devices[1].lastSeenAt.has_value());

    // A missing list means no computers, but a list of the wrong type is an error, and so is a
    // failed request. An unreadable answer must not look like an empty list.
    server.route("GET", QStringLiteral("/devices"), FakeReply::json(R"({})"));
    EXPECT_TRUE(runSync(controller->listDevices()).isEmpty());
    server.route("GET", QStringLiteral("/devices"), FakeReply::json(R"({"devices":{"id":"a"}})"));
    EXPECT_THROW(runSync(controller->listDevices()), FormatError);
    server.route("GET", QStringLiteral("/devices"), FakeReply::json(R"({"detail":"Server error"})", 500));
    EXPECT_THROW(runSync(controller->listDevices()), ApiException);
}

TEST_F(LinkedApproval, RemovingAComputerRefreshesTheOwnDirectoryAndAFailureKeepsIt)
{
    signInPrimary();
    const QString path = QStringLiteral("/devices/computer%201/revoke");
    server.route("POST", path, FakeReply::json(R"({"ok":true})"));
    const int seen = changes;
    runSync(controller->revoke(QStringLiteral("computer 1")));
    EXPECT_EQ(server.count("POST", path), 1);
    EXPECT_EQ(lastBody(path), Json::object());
    EXPECT_EQ(directoryRequests(), 1);
    EXPECT_GT(changes, seen);

    server.route("POST", path, FakeReply::json(R"({"detail":"Server error"})", 500));
    EXPECT_THROW(runSync(controller->revoke(QStringLiteral("computer 1"))), ApiException);
    // Still the one fetch from the first removal: after a failure the directory is not asked
    // again.
    EXPECT_EQ(directoryRequests(), 1);
}

TEST_F(LinkedApproval, AComputerSigningItselfOutIsDoneWhenTheServerNoLongerKnowsIt)
{
    // done is what revokeSelf should return. 401 and 404 count as success, because a computer the
    // server does not know is signed out already. 403 and 500 leave it signed in.
    const struct {
        FakeReply reply;
        bool done;
    } cases[] = {
        {FakeReply::json(R"({"ok":true})"), true},
        {FakeReply::json(R"({"detail":"Invalid token"})", 401), true},
        {FakeReply::json(R"({"detail":"Not found"})", 404), true},
        {FakeReply::json(R"({"detail":"Server error"})", 500), false},
        {FakeReply::json(R"({"detail":"Forbidden"})", 403), false},
    };
    signIn();
    const QString path = QStringLiteral("/devices/") + kSession + QStringLiteral("/revoke");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.status);
        server.route("POST", path, c.reply);
        // Failures come back as false here, where revoke throws for them.
        EXPECT_EQ(runSync(controller->revokeSelf()), c.done);
    }
    // Five cases, five requests: no answer leads to a second try.
    EXPECT_EQ(server.count("POST", path), 5);

    // A primary session has no computer to sign out and asks nothing.
    state_->session().token = QStringLiteral("primary-token");
    // The count stays at five, so the answer is given without a request.
    EXPECT_FALSE(runSync(controller->revokeSelf()));
    EXPECT_EQ(server.count("POST", path), 5);
}

} // namespace
} // namespace kavo::test
