// The tests' scripting over the server library's routes: replies and refusals answered in place of a
// route's own answer, members of a route's answer shaped for a case, and the counts and bodies of the
// requests that reached a route, read from the loopback server's record. The routes' behaviour stays the
// library's.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "server/call_routes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "server/message_routes.h"
#include "server/social_routes.h"
#include "server/task_routes.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kavo::test {

// Replies answered, in order, in place of the route's own to the requests a predicate takes (the route
// does not see them). Shared with the server's interceptor, so a request that arrives after the owner
// went is passed on.
class ScriptedReplies final {
public:
    ScriptedReplies(FakeServer& server, std::function<bool(const FakeRequest&)> takes);
    void push_back(FakeReply reply) { queued_->push_back(std::move(reply)); }
    // Refusals {"detail": detail} with the status.
    void refuseNext(int status, const QByteArray& detail, int times = 1);

private:
    std::shared_ptr<std::deque<FakeReply>> queued_;
};

// The scripting of one owner on the loopback server: it runs only while the owner lives.
class ScriptedLayer {
protected:
    explicit ScriptedLayer(FakeServer& server) : fake_(server) {}
    // Runs before the route; an answer replaces the route's.
    void intercept(std::function<std::optional<FakeReply>(const FakeRequest&)> script);
    // May change the route's own answer.
    void shape(FakeServer::Shaper shaper);
    // Changes the JSON body of the route's successful answers to the requests the predicate takes.
    void shapeJson(std::function<bool(const FakeRequest&)> takes, std::function<void(const FakeRequest&, Json&)> change);

    // Expires when the owner goes.
    [[nodiscard]] std::weak_ptr<int> life() const { return life_; }

    FakeServer& fake_;

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The message send with refusals, a shaped reply, and the record of send requests (direct and relayed,
// duplicates included).
class ScriptedMessageRoutes final : public server::MessageRoutes, private ScriptedLayer {
public:
    explicit ScriptedMessageRoutes(FakeServer& server, server::InboxRoutes* inbox = nullptr);
    void refuseNext(int status, const QByteArray& detail, int times = 1) { refusals_.refuseNext(status, detail, times); }
    // Replaces the reply of an accepted send (the message is stored all the same).
    std::function<QByteArray(const Stored&)> replyShape;
    [[nodiscard]] int sendRequests() const;
    [[nodiscard]] std::vector<QByteArray> sendBodies() const;

private:
    ScriptedReplies refusals_;
};

// The inbox with refused syncs, members every sync answer carries, and the count of syncs (every token's).
class ScriptedInboxRoutes final : public server::InboxRoutes, private ScriptedLayer {
public:
    explicit ScriptedInboxRoutes(FakeServer& server);
    void refuseNext(int status, const QByteArray& detail, int times = 1) { refusals_.refuseNext(status, detail, times); }
    // Extra members of the sync replies ("task_cards_available").
    Json extra = Json::object();
    [[nodiscard]] int syncRequests() const;

private:
    ScriptedReplies refusals_;
};

// The groups with refused creations, actions and sends, sends answered "recalled", and the record of
// lists and sends.
class ScriptedGroupRoutes final : public server::GroupRoutes, private ScriptedLayer {
public:
    explicit ScriptedGroupRoutes(FakeServer& server, server::InboxRoutes* inbox = nullptr);
    void refuseNext(int status, const QByteArray& detail) { refusals_.refuseNext(status, detail); }
    // The accepted sends answer "recalled": true.
    bool answerRecalled = false;
    [[nodiscard]] int listRequests() const;
    [[nodiscard]] int sendRequests() const { return static_cast<int>(sendBodies().size()); }
    // The bodies of the group sends, in order.
    [[nodiscard]] std::vector<Json> sendBodies() const;

private:
    ScriptedReplies refusals_;
};

// The tasks with shaped list pages, scripted writes and echo lists, missing tasks, extra echoes, and the
// record of writes, lists, echo, reminder and registration requests.
class ScriptedTaskRoutes final : public server::TaskRoutes, private ScriptedLayer {
public:
    explicit ScriptedTaskRoutes(FakeServer& server, server::InboxRoutes* inbox = nullptr);

    // Every list page's answer passes through this before it is sent (page index from 0, the requesting
    // user): rosters changed mid-paging, repeated or empty cursors.
    std::function<void(int page, const QString& userId, Json& answer)> editPage;
    // A focused task these ids name answers 404.
    QSet<QString> missingTasks;
    // The next writes (create, edit, status) are answered with these replies, without taking effect.
    ScriptedReplies writeReplies;
    // The next echo lists are answered with these replies.
    ScriptedReplies echoReplies;
    // Extra echoes at the front of every echo answer of the user (forged or broken ones), until acknowledged.
    std::map<QString, std::vector<Json>> extraEchoes;

    // Every write of a known user that arrived, in order, with its body as sent.
    [[nodiscard]] std::vector<FakeRequest> writes() const;
    [[nodiscard]] int registrations() const { return fake_.count("POST", QStringLiteral("/collaboration/cards/register")); }
    [[nodiscard]] int listRequests() const;
    [[nodiscard]] int echoRequests() const { return fake_.count("GET", QStringLiteral("/collaboration/cards/echoes")); }
    [[nodiscard]] int reminderRequests() const { return fake_.count("GET", QStringLiteral("/collaboration/cards/reminders")); }
};

// The test's clock run ahead by a skew: the server's own clock.
class SkewedClock final : public Clock {
public:
    explicit SkewedClock(Clock& clock) : clock_(clock) {}
    [[nodiscard]] Timestamp now() const override { return clock_.now().plusMicros(skew.count()); }
    [[nodiscard]] std::int64_t monotonicMicros() const override { return clock_.monotonicMicros(); }
    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override { return clock_.schedule(delay, std::move(fn)); }
    void cancel(TimerId id) override { clock_.cancel(id); }

    std::chrono::microseconds skew{0};

private:
    Clock& clock_;
};

struct ServerClockOf {
    SkewedClock serverClock;
};

// The call routes on a server clock ahead of the test's, with scripted sync members and configuration
// replies, and the counts of syncs and configuration loads.
class ScriptedCallRoutes final : private ServerClockOf, public server::CallRoutes, private ScriptedLayer {
public:
    ScriptedCallRoutes(FakeServer& server, Clock& clock);

    // The server clock runs this far ahead of the test's clock.
    std::chrono::microseconds& skew = serverClock.skew;
    // Text sent as server_time instead of the server clock's.
    std::optional<QString> serverTimeText;
    // Listed as ended on every sync of the receiver.
    QHash<QString, QStringList> endedCallIds;
    // Each sync also lists one signal object without an id.
    bool entryWithoutId = false;
    // "/calls/config": these replies first, then the routes' own answer.
    ScriptedReplies configReplies;

    [[nodiscard]] int syncs() const { return fake_.count("GET", QStringLiteral("/calls/sync")); }
    [[nodiscard]] int configGets() const { return fake_.count("GET", QStringLiteral("/calls/config")); }
};

// The social routes with refused people searches and the record of the searches asked.
class ScriptedSocialRoutes final : public server::SocialRoutes, private ScriptedLayer {
public:
    explicit ScriptedSocialRoutes(FakeServer& server);
    // Refuses that many people requests with 500.
    int failPeople = 0;
    // The queries of every people request, refused ones included.
    QStringList peopleQueries;
};

} // namespace kavo::test
