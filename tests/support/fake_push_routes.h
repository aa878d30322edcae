// The push and unread-badge routes of the fake server: the session's unread count under a revision
// (read, published, consumed), and the push token registration.
#pragma once

#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <vector>

namespace kavo::test {

class FakePushRoutes final {
public:
    explicit FakePushRoutes(FakeServer& server);

    // The server's unread state. A publication must carry the next revision (else 409); one that repeats
    // the last accepted body is acknowledged again without being applied twice.
    std::int64_t revision = 0;
    std::int64_t count = 0;
    // Every message id the server took as consumed, once each.
    QStringList consumed;
    // Replies given instead of the next publications or consumptions, which are then not applied.
    std::deque<FakeReply> scriptedPublishReplies;
    // The reply of "/push/register-token".
    QByteArray registerReply = "{}";

    [[nodiscard]] std::vector<QByteArray> bodies(const QString& path) const;
    [[nodiscard]] int gets() const;
    // The answer to a publication or consumption, for a route that shares "/messages/consume".
    FakeReply publish(const FakeRequest& request);

private:
    FakeReply snapshot() const;

    FakeServer& server_;
    QByteArray lastAccepted_;
};

} // namespace kavo::test
