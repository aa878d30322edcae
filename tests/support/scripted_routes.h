// The tests' scripting over the server library's routes: refusals answered in place of a route's own
// answer, and the counts and bodies of the requests that reached a route, read from the loopback server's
// record. The routes' behaviour stays the library's.
#pragma once

#include "base/json.h"
#include "server/call_routes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "server/message_routes.h"
#include "server/task_routes.h"
#include "tests/support/fake_server.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kavo::test {

// Refusals of the requests a predicate takes, each answered {"detail": detail} with its status before
// the route sees the request (nothing is stored). Shared with the server's interceptor, so a request that
// arrives after the owner went is passed on.
class ScriptedRefusals final {
public:
    ScriptedRefusals(FakeServer& server, std::function<bool(const FakeRequest&)> takes);
    void refuseNext(int status, const QByteArray& detail, int times = 1);

private:
    std::shared_ptr<std::deque<std::pair<int, QByteArray>>> queued_;
};

// The message send with refusals and the record of send requests (direct and relayed, duplicates included).
class ScriptedMessageRoutes final : public server::MessageRoutes {
public:
    explicit ScriptedMessageRoutes(FakeServer& server, server::InboxRoutes* inbox = nullptr);
    void refuseNext(int status, const QByteArray& detail, int times = 1) { refusals_.refuseNext(status, detail, times); }
    [[nodiscard]] int sendRequests() const;
    [[nodiscard]] std::vector<QByteArray> sendBodies() const;

private:
    FakeServer& fake_;
    ScriptedRefusals refusals_;
};

// The inbox with refused syncs and their count (every token's).
class ScriptedInboxRoutes final : public server::InboxRoutes {
public:
    explicit ScriptedInboxRoutes(FakeServer& server);
    void refuseNext(int status, const QByteArray& detail, int times = 1) { refusals_.refuseNext(status, detail, times); }
    [[nodiscard]] int syncRequests() const;

private:
    FakeServer& fake_;
    ScriptedRefusals refusals_;
};

// The groups with refused creations, actions and sends, and the record of lists and sends.
class ScriptedGroupRoutes final : public server::GroupRoutes {
public:
    explicit ScriptedGroupRoutes(FakeServer& server, server::InboxRoutes* inbox = nullptr);
    void refuseNext(int status, const QByteArray& detail) { refusals_.refuseNext(status, detail); }
    [[nodiscard]] int listRequests() const;
    [[nodiscard]] int sendRequests() const { return static_cast<int>(sendBodies().size()); }
    // The bodies of the group sends, in order.
    [[nodiscard]] std::vector<Json> sendBodies() const;

private:
    FakeServer& fake_;
    ScriptedRefusals refusals_;
};

// The tasks with the counts of list, echo and reminder requests.
class ScriptedTaskRoutes final : public server::TaskRoutes {
public:
    explicit ScriptedTaskRoutes(FakeServer& server, server::InboxRoutes* inbox = nullptr);
    [[nodiscard]] int listRequests() const;
    [[nodiscard]] int echoRequests() const { return fake_.count("GET", QStringLiteral("/collaboration/cards/echoes")); }
    [[nodiscard]] int reminderRequests() const { return fake_.count("GET", QStringLiteral("/collaboration/cards/reminders")); }

private:
    FakeServer& fake_;
};

// The call routes with the counts of syncs and configuration loads.
class ScriptedCallRoutes final : public server::CallRoutes {
public:
    ScriptedCallRoutes(FakeServer& server, const Clock& clock) : CallRoutes(server, clock), fake_(server) {}
    [[nodiscard]] int syncs() const { return fake_.count("GET", QStringLiteral("/calls/sync")); }
    [[nodiscard]] int configGets() const { return fake_.count("GET", QStringLiteral("/calls/config")); }

private:
    FakeServer& fake_;
};

} // namespace kavo::test
