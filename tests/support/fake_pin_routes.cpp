// The tests' scripting over the server's shared pin routes.
#include "tests/support/fake_pin_routes.h"

#include <QUrl>
#include <QUrlQuery>

namespace kavo::test {
namespace {

// Puts test scripting in front of the shared pin routes: scripted() records each pin request, then
// refuses it, answers it from pages, or lets the base class answer and rewrites the result. A
// nullopt from it means that no scripted reply applies. The prefix ends in a slash, so the
// snapshot path "/messages/pins" does not match it.
const QString kPrefix = QStringLiteral("/messages/pins/");

} // namespace

FakePinRoutes::FakePinRoutes(FakeServer& server) : PinRoutes(server), pins(pinsOf({}))
{
    server.intercept([this](const FakeRequest& request) { return scripted(request); });
}

std::optional<FakeReply> FakePinRoutes::scripted(const FakeRequest& request)
{
    if (request.method == "GET" && request.path == u"/messages/pins") {
        const QString after = QUrlQuery(request.query).queryItemValue(QStringLiteral("after"), QUrl::FullyDecoded);
        // Recorded before pages is checked, so requests without a scripted page are listed too.
        pageRequests.push_back(after);
        if (pages.empty()) return std::nullopt;
        const auto found = pages.find(after);
        if (found == pages.end()) return FakeReply::json(R"({"detail":"Not found"})", 404);
        return FakeReply::json(dumpJson(found->second));
    }
    if (!request.path.startsWith(kPrefix) || (request.method != "GET" && request.method != "POST")) return std::nullopt;
    const QString peer = QUrl::fromPercentEncoding(request.path.mid(kPrefix.size()).toUtf8());
    if (request.method == "GET") {
        reads.push_back(peer);
    } else {
        posts.push_back(parseJson(request.body));
        postPeers.push_back(peer);
        // A refused change returns before conversation(), so it never reaches the pins.
        if (!refusals.empty()) {
            const int status = refusals.front();
            refusals.pop_front();
            return FakeReply::json(R"({"detail":"refused"})", status);
        }
    }
    FakeReply reply = conversation(request);
    // Errors pass through unchanged, as do answers when nothing is scripted.
    if (reply.status != 200 || (protocol == 1 && !answerAsPeer)) return reply;
    Json answer = parseJson(reply.body);
    answer["protocol"] = protocol;
    // Only the answer is altered; a POST has already been handled for its real peer.
    if (answerAsPeer) answer["pin"] = PinRoutes::pinJson({}, *answerAsPeer);
    return FakeReply::json(dumpJson(answer));
}

} // namespace kavo::test
