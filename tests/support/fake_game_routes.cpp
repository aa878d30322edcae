// The game routes of the fake server and their faults.
#include "tests/support/fake_game_routes.h"

#include "base/clock.h"
#include "tests/support/fake_server.h"

#include <algorithm>
#include <memory>

namespace kavo::test {
namespace {

// Mounts the game rooms model on the fake server and bends its answers by scripted faults. A
// request under the social prefix first looks for a queued fault that fits its method, path and
// user; without one it goes straight to the model and its reply is sent. Event sockets are checked
// against the model, then remembered as watchers, and the model's change callback tells the
// matching ones what changed. Handlers may outlive this object, so they test a shared liveness
// mark before touching it.
gameserver::GameRoomsRequest modelRequest(const FakeRequest& request)
{
    return {request.method, request.path, request.query, request.header("Authorization"), request.body};
}

FakeReply replyOf(const gameserver::GameRoomsReply& reply) { return FakeReply::json(dumpJson(reply.body), reply.status); }

} // namespace

FakeGameRoutes::FakeGameRoutes(FakeServer& server, gameserver::GameRoomsModel& model, Clock& clock)
    : server_(server), model_(model), clock_(clock)
{
    // The mark expires with this object. The server keeps the handlers, and a delayed request may
    // sit on the clock, so each checks it before using the captured pointer.
    const std::weak_ptr<char> alive = alive_;
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
        server_.routePrefixLater(method, QStringLiteral("/social/"), [this, alive](const FakeRequest& request, FakeServer::Reply reply) {
            if (alive.expired()) {
                reply(FakeReply::json(R"({"detail":"Not Found"})", 404));
                return;
            }
            // Request and reply are captured by copy because a delayed run happens after this
            // handler has returned.
            auto run = [this, alive, request, reply] {
                if (alive.expired()) return;
                const std::optional<gameserver::GameRoomsReply> answered = model_.handle(modelRequest(request));
                reply(answered ? replyOf(*answered) : FakeReply::json(R"({"detail":"Not Found"})", 404));
            };
            // The query is not part of the key, so a fault meets the path whatever its query.
            auto queued = faults_.find({request.method, request.path});
            const std::optional<QString> user = model_.userOf(request.header("Authorization"));
            // Takes the first fault that fits, not simply the front one. With one fault for "a"
            // queued before one for anybody, a request from "b" meets the second and the first
            // stays for "a". A request with no known user can meet only faults for anybody.
            auto meets = queued == faults_.end() ? std::deque<GameRouteFault>::iterator()
                                                 : std::find_if(queued->second.begin(), queued->second.end(), [&user](const GameRouteFault& f) {
                                                       return !f.onlyFor || f.onlyFor == user;
                                                   });
            if (queued == faults_.end() || meets == queued->second.end()) {
                run();
                return;
            }
            // Copied before the erase, which ends the life of the queued element. Each fault is
            // thus met once.
            const GameRouteFault fault = *meets;
            queued->second.erase(meets);
            using Kind = GameRouteFault::Kind;
            switch (fault.kind) {
            case Kind::refuse:
                reply(FakeReply::json(dumpJson(Json{{"detail", fault.detail}}), fault.status));
                return;
            case Kind::delay:
                // The model sees nothing until the clock gets there, so requests arriving
                // meanwhile are applied first.
                clock_.schedule(fault.delay, run);
                return;
            case Kind::applyThen503:
            case Kind::applyThenCut:
            case Kind::applyThenHold: {
                // The model applies the request before the reply goes wrong, so the client sees a
                // failure although the change was made. A retry then meets the changed state.
                const std::optional<gameserver::GameRoomsReply> answered = model_.handle(modelRequest(request));
                const QByteArray body = answered ? dumpJson(answered->body) : QByteArray();
                if (fault.kind == Kind::applyThen503)
                    reply(FakeReply::json(R"({"detail":"Service unavailable"})", 503));
                else if (fault.kind == Kind::applyThenCut)
                    reply(FakeReply::cutOff(body, body.size() / 2));
                // Held: the reply function is never called, the connection stays open.
                return;
            }
            }
        });
    }
    server_.socketRoutePrefix(
        QStringLiteral("/social/"),
        [this, alive](const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers) {
            // A path that names no events target is refused before the session is looked at, so it
            // gives 404 even with a bad token.
            if (alive.expired() || !model_.eventsTarget(path)) return 404;
            for (const auto& [name, value] : headers)
                if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && model_.userOf(value)) return 0;
            return 401;
        },
        [this, alive](FakeSocket& socket) {
            if (!alive.expired()) opened(socket);
        });
    model_.onChange([this](const gameserver::GameRoomsChange& change) { changed(change); });
}

// The model may live longer than this object, and its callback holds a bare pointer here, so it is
// cleared.
FakeGameRoutes::~FakeGameRoutes() { model_.onChange({}); }

void FakeGameRoutes::fault(const QByteArray& method, const QString& path, GameRouteFault fault)
{
    faults_[{method, path}].push_back(std::move(fault));
}

int FakeGameRoutes::pendingFaults() const
{
    // Faults nobody met still count, so a test can check for zero to know that all its faults were
    // used.
    int pending = 0;
    for (const auto& [route, queued] : faults_) pending += int(queued.size());
    return pending;
}

void FakeGameRoutes::opened(FakeSocket& socket)
{
    const std::optional<gameserver::GameRoomsChange> target = model_.eventsTarget(socket.path());
    if (!target) return;
    const bool silent = socketFault_ == GameSocketFault::silence;
    // A silent socket still gets its "ready" first and goes quiet afterwards; its watcher is
    // marked so that later changes skip it.
    if (socketFault_ != GameSocketFault::noReady) socket.send(QStringLiteral(R"({"type":"ready"})"));
    if (silent) socket.stopAnswering();
    // Watchers are not removed when a socket closes; later uses ask isOpen() instead. The raw
    // pointer therefore needs the socket object to stay alive as long as this list is used.
    watchers_.push_back({&socket, *target, model_.userOf(socket.header("Authorization")).value_or(QString()), silent});
}

void FakeGameRoutes::changed(const gameserver::GameRoomsChange& change)
{
    for (const Watcher& watcher : watchers_) {
        if (watcher.silent || !watcher.socket->isOpen()) continue;
        // An empty room id marks a hall watcher, which is matched by hall path even when the
        // change names a room. One change can so reach both the hall's sockets and the room's.
        if (watcher.target.roomId.isEmpty() && watcher.target.hallPath == change.hallPath)
            watcher.socket->send(QStringLiteral(R"({"type":"hall_changed"})"));
        else if (!watcher.target.roomId.isEmpty() && watcher.target.roomId == change.roomId)
            watcher.socket->send(dumpJsonText(Json{{"type", "room_changed"}, {"room_id", change.roomId}}));
    }
}

void FakeGameRoutes::drop(const QString& roomId, const std::optional<QString>& userId)
{
    // Silent sockets are dropped too. An empty room id matches the watchers of every hall.
    for (const Watcher& watcher : watchers_)
        if (watcher.target.roomId == roomId && (!userId || watcher.userId == *userId) && watcher.socket->isOpen())
            watcher.socket->abort();
}

int FakeGameRoutes::openSockets(const QString& roomId) const
{
    int open = 0;
    for (const Watcher& watcher : watchers_)
        if (watcher.target.roomId == roomId && watcher.socket->isOpen()) ++open;
    return open;
}

} // namespace kavo::test
