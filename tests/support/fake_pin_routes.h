// The fake server's shared pins: the snapshot pages after a cursor, and per conversation the pin with its
// revision, read with GET and changed by a compare-and-set POST (a clean-up names the message it expects
// gone). Refusals (403, 404, 500, ...), another protocol and a pin of another conversation can be scripted.
#pragma once

#include "base/json.h"
#include "tests/support/fake_server.h"

#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace kavo::test {

class FakePinRoutes final {
public:
    struct Pin {
        std::optional<QString> messageId;
        std::int64_t revision = 0;
        bool pendingDelivery = false;
    };

    explicit FakePinRoutes(FakeServer& server);

    // The pin object of the conversation as the server states it.
    [[nodiscard]] Json pinJson(const QString& peerId) const;
    // The first snapshot page of every conversation's pin (for the synchronisation's "shared_pins").
    [[nodiscard]] Json snapshot() const;

    std::map<QString, Pin> pins;
    // GET "/messages/pins" answers pages[after].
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
    FakeReply conversation(const FakeRequest& request);

    FakeServer& server_;
};

} // namespace kavo::test
