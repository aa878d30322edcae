// The tests' scripting over the server's push and unread-badge routes: one badge that every request
// reads (the tests' sessions are not named to it), replies given instead of the next publications, the
// registration's reply, and what arrived.
#pragma once

#include "server/push_routes.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <vector>

namespace kavo::test {

class FakePushRoutes final : public server::PushRoutes {
public:
    explicit FakePushRoutes(FakeServer& server);

    // The server's unread state.
    std::int64_t& revision;
    std::int64_t& count;
    // Every message id the server took as consumed, once each.
    QStringList& consumed;
    // Replies given instead of the next publications or consumptions, which are then not applied.
    std::deque<FakeReply> scriptedPublishReplies;
    // The reply of "/push/register-token".
    QByteArray registerReply = "{}";

    [[nodiscard]] std::vector<QByteArray> bodies(const QString& path) const;
    [[nodiscard]] int gets() const;
    // The answer to a publication or consumption, for a route that shares "/messages/consume".
    FakeReply publish(const FakeRequest& request);

protected:
    [[nodiscard]] QByteArray badgeKey(const FakeRequest&) const override { return {}; }

private:
    FakeServer& server_;
};

} // namespace kavo::test
