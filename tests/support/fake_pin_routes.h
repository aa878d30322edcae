// The tests' scripting over the server's shared pins: one set of pins that every request reads (the
// tests' sessions are not named to it), scripted snapshot pages after a cursor, refusals of the next
// changes, another protocol or a pin of another conversation in the answers, and what arrived.
#pragma once

#include "base/json.h"
#include "server/pin_routes.h"
#include "tests/support/fake_server.h"

#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace kavo::test {

class FakePinRoutes final : public server::PinRoutes {
public:
    explicit FakePinRoutes(FakeServer& server);

    [[nodiscard]] Json pinJson(const QString& peerId) const { return PinRoutes::pinJson({}, peerId); }
    [[nodiscard]] Json snapshot() const { return PinRoutes::snapshot({}); }

    std::map<QString, Pin>& pins;
    // When not empty, GET "/messages/pins" answers pages[after] (404 for another cursor).
    std::map<QString, Json> pages;
    // The protocol of the per-conversation answers.
    int protocol = 1;
    // When set, the per-conversation answers carry a pin of this conversation instead.
    std::optional<QString> answerAsPeer;
    // The next POSTs are refused with these statuses, in order.
    std::deque<int> refusals;

    std::vector<QString> pageRequests;   // the "after" of each page asked
    std::vector<QString> reads;          // the conversations read
    std::vector<Json> posts;             // the POST bodies, refused ones included
    std::vector<QString> postPeers;

private:
    std::optional<FakeReply> scripted(const FakeRequest& request);
};

} // namespace kavo::test
