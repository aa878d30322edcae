// The fake server on QHttpServer's request parser, answering from the routes a test registered.
#include "tests/support/fake_server.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <iterator>

namespace kavo::test {

// Passes each parsed request straight to the owner's handle(), which returns true on every path,
// unknown routes included, so the 404 for a missing handler is not what a test normally sees.
// makeResponder is made public because handle() needs it from outside the class.
class FakeServer::Server final : public QAbstractHttpServer {
public:
    explicit Server(FakeServer& owner) : owner_(owner) {}
    using QAbstractHttpServer::makeResponder;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        return owner_.handle(request, socket);
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    FakeServer& owner_;
};

// Looks at each connection's request head before the HTTP server sees it: WebSocket upgrades go to the
// fake server's own handling (so that it can refuse or hold them), everything else to the HTTP server.
class FakeServer::Listener final : public QTcpServer {
public:
    explicit Listener(FakeServer& owner) : owner_(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The listener is the parent until someone else takes the socket, so a client that never
        // sends a whole head is still cleaned up, either here on disconnect or along with the
        // listener.
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { sort(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
    }

private:
    void sort(QTcpSocket* socket)
    {
        // Only peeked: whoever takes the connection reads the head again.
        const QByteArray data = socket->peek(socket->bytesAvailable());
        const qsizetype end = data.indexOf("\r\n\r\n");
        // The head may arrive in pieces. Nothing has been consumed, so the next readyRead peeks at
        // the same bytes plus the new ones.
        if (end < 0) return;
        // Drops both connections made in incomingConnection. Without this the readyRead emitted
        // below, or later data, would sort the socket a second time. The deleteLater on disconnect
        // goes too, so whoever takes the socket must see to its deletion.
        disconnect(socket, nullptr, this, nullptr);
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        QList<QPair<QByteArray, QByteArray>> headers;
        bool upgrade = false;
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines[index].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon or with nothing before it; the trim above has already
            // removed the carriage return left by splitting at the newline.
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            headers.append({name, value});
            if (name.compare("Upgrade", Qt::CaseInsensitive) == 0 && value.compare("websocket", Qt::CaseInsensitive) == 0)
                upgrade = true;
        }
        if (upgrade) {
            const QByteArray target = requestLine.value(1);
            const qsizetype query = target.indexOf('?');
            // Routes match without the query: "/ws?x=1" has its question mark at index 3, so "/ws"
            // is passed on. The query is not recorded for upgrades.
            owner_.upgrade(socket, QString::fromLatin1(query < 0 ? target : target.left(query)), headers);
            return;
        }
        addPendingConnection(socket);
        // The HTTP server listens from here on; the head has already arrived.
        Q_EMIT socket->readyRead();
    }

    FakeServer& owner_;
};

FakeSocket::FakeSocket(std::unique_ptr<QWebSocket> socket, QString path, QList<QPair<QByteArray, QByteArray>> headers)
    : socket_(std::move(socket)), path_(std::move(path)), headers_(std::move(headers))
{
    // The lambda keeps this, so a FakeSocket must stay at one address; it cannot be copied, and
    // the server holds it through a unique_ptr. The text is recorded before any answer, so a
    // "ping" shows up in received() as well.
    QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, socket_.get(), [this](const QString& text) {
        received_ << text;
        if (answering_ && text == u"ping") socket_->sendTextMessage(QStringLiteral("pong"));
    });
}

FakeSocket::~FakeSocket()
{
    // Signals are cut before the abort, so nothing connected to the socket runs while this object
    // is being destroyed.
    socket_->disconnect();
    socket_->abort();
}

QByteArray FakeSocket::header(const QByteArray& name) const
{
    // Names compare without case and the first match wins when a header is repeated; a missing
    // header gives an empty array.
    for (const auto& [key, value] : headers_)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

bool FakeSocket::isOpen() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void FakeSocket::send(const QString& text) { socket_->sendTextMessage(text); }

void FakeSocket::sendBinary(const QByteArray& bytes) { socket_->sendBinaryMessage(bytes); }

void FakeSocket::close() { socket_->close(); }

void FakeSocket::abort() { socket_->abort(); }

// A request whose connection is kept for later. An empty handler marks a late route, whose own
// reply function answers it; releaseHeld() relies on that to leave it alone.
struct FakeServer::Held {
    FakeRequest request;
    Handler handler;
    QHttpServerResponder responder;
    // The server deletes a socket when its client goes away; the responder would not know.
    QPointer<QTcpSocket> socket;
    bool answered = false; // a stalled reply is kept here only to keep its connection open
};

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

// Writes the reply; true when the connection stays open without the whole body (a stalled reply).
bool send(QHttpServerResponder& responder, const FakeReply& reply)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (!reply.contentType.isEmpty()) responder.writeHeader("Content-Type", reply.contentType);
    for (const auto& [k, v] : reply.headers) responder.writeHeader(k, v);
    // Announces a length without sending a body: a headLength of 500 gives "Content-Length: 500"
    // and no body bytes. It counts as finished, so the caller does not keep it.
    if (reply.headLength) {
        responder.writeHeader("Content-Length", QByteArray::number(*reply.headLength));
        responder.writeBody(QByteArray());
        return false;
    }
    // The full size is announced even when only a part follows. With a body of 100 bytes and
    // sendOnly of 40, the client gets 40 and goes on waiting for 60, or sees the connection end
    // early if closeAfterPartial is set.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (!reply.sendOnly) {
        responder.writeBody(reply.body);
        return false;
    }
    // The clamp keeps the part inside the body: for 4 bytes, a sendOnly of 10 sends all 4 and a
    // negative one sends none.
    const qsizetype part = std::clamp<qsizetype>(*reply.sendOnly, 0, reply.body.size());
    // Even with no body bytes this ends the head.
    responder.writeBody(reply.body.constData(), part);
    if (!reply.closeAfterPartial) return true;
    if (QTcpSocket* socket = responder.socket()) {
        socket->flush();
        socket->disconnectFromHost();
    }
    return false;
}

} // namespace

FakeServer::FakeServer()
    : server_(std::make_unique<Server>(*this)),
      socketServer_(std::make_unique<QWebSocketServer>(QStringLiteral("fake"), QWebSocketServer::NonSecureMode))
{
    // Port 0 lets the system choose a free port, which can be read only after listen(). The
    // WebSocket server never listens itself; it gets its connections from upgrade(), so both
    // protocols share this one port.
    auto* listener = new Listener(*this);
    listener->listen(QHostAddress::LocalHost, 0);
    port_ = listener->serverPort();
    // The HTTP server takes the listener over.
    server_->bind(listener);
    connect(socketServer_.get(), &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several finished handshakes, so the queue is emptied each time.
        while (socketServer_->hasPendingConnections())
            accept(std::unique_ptr<QWebSocket>(socketServer_->nextPendingConnection()));
    });
}

FakeServer::~FakeServer()
{
    // The accepted sockets go first, while the WebSocket server they came from still exists. Held
    // handshakes are then aborted; a null pointer means that the client left earlier and its
    // socket was deleted.
    sockets_.clear();
    for (const QPointer<QTcpSocket>& socket : heldHandshakes_)
        if (socket) socket->abort();
}

void FakeServer::socketRoute(const QString& path, std::function<void(FakeSocket&)> opened)
{
    // The empty admit is what marks an exact route for findSocketRoute() and lets upgrade() accept
    // without asking.
    socketRoutes_.push_back({path, std::move(opened), {}});
}

void FakeServer::socketRoutePrefix(const QString& prefix, Admission admit, std::function<void(FakeSocket&)> opened)
{
    socketRoutes_.push_back({prefix, std::move(opened), std::move(admit)});
}

const FakeServer::SocketRoute* FakeServer::findSocketRoute(const QString& path) const
{
    // Exact routes win whatever the order of registration: with a prefix "/ws/" and an exact
    // "/ws/a", the path "/ws/a" goes to the exact one. Among prefixes the first registered wins,
    // not the longest. The pointer leads into the vector, so registering another socket route can
    // invalidate it.
    for (const SocketRoute& route : socketRoutes_)
        if (!route.admit && route.path == path) return &route;
    for (const SocketRoute& route : socketRoutes_)
        if (route.admit && path.startsWith(route.path)) return &route;
    return nullptr;
}

int FakeServer::heldUpgrades() const
{
    // Entries are not removed when a client leaves, so the count has to skip deleted and
    // disconnected sockets.
    return static_cast<int>(std::count_if(heldHandshakes_.begin(), heldHandshakes_.end(), [](const QPointer<QTcpSocket>& s) {
        return s && s->state() == QAbstractSocket::ConnectedState;
    }));
}

void FakeServer::upgrade(QTcpSocket* socket, const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    FakeRequest received;
    received.method = "GET";
    received.path = path;
    received.headers = headers;
    // Recorded before the decision, so refused and held upgrades also appear in requests() and are
    // counted as GET.
    requests_.push_back(received);
    Q_EMIT requestReceived();

    const SocketRoute* route = findSocketRoute(path);
    // No route gives 404, an exact route gives 0, and a prefix route gives whatever its admit
    // returns. Refusal is decided before holding, so a refused upgrade is answered even while
    // upgrades are held.
    const int refused = !route ? 404 : route->admit ? route->admit(path, headers) : 0;
    if (refused != 0) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        ++refusedUpgrades_;
        socket->write("HTTP/1.1 " + QByteArray::number(refused) + " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (holdUpgrades_) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Only the list remembers this socket; turning holding off later does not answer it.
        heldHandshakes_.append(socket);
        return;
    }
    // The WebSocket server hands back a new QWebSocket later, so the path and headers are kept
    // until then under the client's port, by which accept() finds them. This must come before
    // handleConnection().
    handshakes_.push_back({socket->peerPort(), path, headers});
    // The WebSocket server takes ownership, so the listener must stop being the parent. The head
    // was only peeked at and its signal has passed, hence the readyRead emitted by hand to start
    // the handshake.
    socket->setParent(nullptr);
    socketServer_->handleConnection(socket);
    Q_EMIT socket->readyRead();
}

void FakeServer::accept(std::unique_ptr<QWebSocket> socket)
{
    const auto handshake = std::find_if(handshakes_.begin(), handshakes_.end(),
                                        [&socket](const Handshake& h) { return h.peerPort == socket->peerPort(); });
    // A socket without a remembered handshake is dropped, as the unique_ptr deletes it on return.
    if (handshake == handshakes_.end()) return;
    auto accepted = std::make_unique<FakeSocket>(std::move(socket), handshake->path, handshake->headers);
    // Copied because the erase below invalidates the handshake, and the path is still needed to
    // find the route.
    const QString path = handshake->path;
    handshakes_.erase(handshake);
    // Stored before opened runs, so the callback already finds it in sockets(). The reference
    // stays good when the vector grows, since the FakeSocket itself does not move.
    sockets_.push_back(std::move(accepted));
    FakeSocket& opened = *sockets_.back();
    if (const SocketRoute* route = findSocketRoute(path); route && route->opened) route->opened(opened);
}

QUrl FakeServer::origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

void FakeServer::hold(const QByteArray& method, const QString& path)
{
    // Does nothing for an unknown route, so the route has to be registered first. The route's own
    // method and path are stored rather than the arguments, because isHeld() compares with those;
    // holding twice adds no second entry.
    if (const Route* existing = findRoute(method, path); existing && !isHeld(*existing))
        heldRoutes_.append({existing->method, existing->path});
}

void FakeServer::unhold(const QByteArray& method, const QString& path)
{
    if (const Route* existing = findRoute(method, path)) heldRoutes_.removeAll({existing->method, existing->path});
}

bool FakeServer::isHeld(const Route& route) const { return heldRoutes_.contains({route.method, route.path}); }

void FakeServer::releaseHeld()
{
    // Takes the list away first, so that handlers run below can cause requests to be held without
    // disturbing this loop. Entries that must stay are put back one by one.
    auto held = std::move(held_);
    for (auto& h : held) {
        // Answered, or waiting for its own reply function.
        if (h->answered || !h->handler) {
            held_.push_back(std::move(h));
            continue;
        }
        // A request whose client has gone is dropped without running its handler.
        if (!h->socket || h->socket->state() != QAbstractSocket::ConnectedState) continue;
        h->answered = true;
        // The handler runs only now, so the reply reflects the routes' state at release, not at
        // arrival. If it turns out to be a stalled reply, the entry goes back to keep the
        // connection open.
        if (send(h->responder, h->handler(h->request))) held_.push_back(std::move(h));
    }
}

int FakeServer::openHeld() const
{
    int open = 0;
    for (const auto& h : held_)
        if (h->socket && h->socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

int FakeServer::count(const QByteArray& method, const QString& path) const
{
    // The query is stored apart from the path, so "/a?x=1" counts under "/a". Paths are compared
    // in their percent-encoded form.
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const FakeRequest& r) {
        return r.method == method && r.path == path;
    }));
}

std::optional<FakeReply> FakeServer::intercepted(const FakeRequest& request) const
{
    // Stops at the first interceptor that answers; the later ones are not called for that request.
    for (const Interceptor& interceptor : interceptors_)
        if (std::optional<FakeReply> scripted = interceptor(request)) return scripted;
    return std::nullopt;
}

std::vector<FakeRequest> FakeServer::requestsWhere(const std::function<bool(const FakeRequest&)>& takes) const
{
    std::vector<FakeRequest> taken;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(taken), takes);
    return taken;
}

bool FakeServer::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    FakeRequest received;
    received.method = methodName(request.method());
    received.path = request.url().path(QUrl::FullyEncoded);
    received.query = request.url().query(QUrl::FullyEncoded);
    received.headers = request.headers();
    received.body = request.body();
    // Recorded and signalled before the route is looked up, so requests without a route are seen
    // too, and a test hears of a request before its answer is written.
    requests_.push_back(received);
    Q_EMIT requestReceived();

    auto responder = Server::makeResponder(request, socket);
    const Route* route = findRoute(received.method, received.path);
    // An unknown route gets its 404 directly; neither interceptors nor shapers see it.
    if (!route) {
        send(responder, FakeReply::json(R"({"detail":"Not Found"})", 404));
        return true;
    }
    // Late routes ask the interceptors on arrival. They return before the isHeld() check and
    // before the shapers, so hold() and shape() have no effect on them.
    if (route->later) {
        if (std::optional<FakeReply> scripted = intercepted(received)) {
            send(responder, *scripted);
            return true;
        }
        auto waiting = std::unique_ptr<Held>(new Held{received, {}, std::move(responder), socket});
        Held* key = waiting.get();
        // Listed before later() is called, because the route may answer at once and the reply
        // function looks for its entry here.
        held_.push_back(std::move(waiting));
        const QPointer<FakeServer> self(this);
        route->later(received, [self, key](FakeReply reply) {
            if (!self) return;
            // The key is only compared until the entry is found; it may point to a Held that is
            // already gone. The answered flag makes a second call do nothing.
            const auto found = std::find_if(self->held_.begin(), self->held_.end(), [key](const auto& h) { return h.get() == key; });
            if (found == self->held_.end() || key->answered) return;
            key->answered = true;
            if (!key->socket || key->socket->state() != QAbstractSocket::ConnectedState) return;
            // A stalled reply stays listed to keep its connection open; the others are done.
            if (!send(key->responder, reply)) self->held_.erase(found);
        });
        return true;
    }
    // The scripting answers when the route would: a held request is refused as it is released.
    const Handler handler = [this, routed = route->handler](const FakeRequest& r) {
        if (std::optional<FakeReply> scripted = intercepted(r)) return *scripted;
        FakeReply reply = routed(r);
        for (const Shaper& shaper : shapers_) shaper(r, reply);
        return reply;
    };
    if (isHeld(*route)) {
        held_.push_back(std::unique_ptr<Held>(new Held{received, handler, std::move(responder), socket}));
        return true;
    }
    const FakeReply reply = handler(received);
    // A reply that will stall moves its responder into a Held before sending, so the same object
    // writes the part and then stays. It is marked answered so that releaseHeld() does not answer
    // it again, while openHeld() still counts it.
    if (reply.sendOnly && !reply.closeAfterPartial) {
        auto kept = std::unique_ptr<Held>(new Held{received, handler, std::move(responder), socket});
        kept->answered = true;
        send(kept->responder, reply);
        held_.push_back(std::move(kept));
        return true;
    }
    send(responder, reply);
    return true;
}

} // namespace kavo::test
