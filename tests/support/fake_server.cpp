// The fake server on QHttpServer's request parser, answering from the routes a test registered.
#include "tests/support/fake_server.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

namespace kavo::test {

QByteArray FakeRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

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
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (!reply.sendOnly) {
        responder.writeBody(reply.body);
        return false;
    }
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

FakeServer::FakeServer() : server_(std::make_unique<Server>(*this))
{
    port_ = server_->listen(QHostAddress::LocalHost, 0);
}

FakeServer::~FakeServer() = default;

QUrl FakeServer::origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

void FakeServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    if (Route* existing = findRoute(method, path)) {
        existing->handler = std::move(handler);
        return;
    }
    routes_.push_back({method, path, std::move(handler), false});
}

void FakeServer::route(const QByteArray& method, const QString& path, FakeReply reply)
{
    route(method, path, [reply](const FakeRequest&) { return reply; });
}

void FakeServer::routePrefix(const QByteArray& method, const QString& prefix, Handler handler)
{
    prefixRoutes_.push_back({method, prefix, std::move(handler), false});
}

void FakeServer::hold(const QByteArray& method, const QString& path)
{
    if (Route* existing = findRoute(method, path)) existing->held = true;
}

void FakeServer::unhold(const QByteArray& method, const QString& path)
{
    if (Route* existing = findRoute(method, path)) existing->held = false;
}

void FakeServer::releaseHeld()
{
    auto held = std::move(held_);
    for (auto& h : held) {
        if (h->answered) {
            held_.push_back(std::move(h));
            continue;
        }
        if (!h->socket || h->socket->state() != QAbstractSocket::ConnectedState) continue;
        h->answered = true;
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
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const FakeRequest& r) {
        return r.method == method && r.path == path;
    }));
}

FakeServer::Route* FakeServer::findRoute(const QByteArray& method, const QString& path)
{
    for (auto& r : routes_)
        if (r.method == method && r.path == path) return &r;
    for (auto& r : prefixRoutes_)
        if (r.method == method && path.startsWith(r.path)) return &r;
    return nullptr;
}

bool FakeServer::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    FakeRequest received;
    received.method = methodName(request.method());
    received.path = request.url().path(QUrl::FullyEncoded);
    received.query = request.url().query(QUrl::FullyEncoded);
    received.headers = request.headers();
    received.body = request.body();
    requests_.push_back(received);
    Q_EMIT requestReceived();

    Route* route = findRoute(received.method, received.path);
    auto responder = Server::makeResponder(request, socket);
    if (!route) {
        send(responder, FakeReply::json(R"({"detail":"Not Found"})", 404));
        return true;
    }
    if (route->held) {
        held_.push_back(std::unique_ptr<Held>(new Held{received, route->handler, std::move(responder), socket}));
        return true;
    }
    const FakeReply reply = route->handler(received);
    if (reply.sendOnly && !reply.closeAfterPartial) {
        auto kept = std::unique_ptr<Held>(new Held{received, route->handler, std::move(responder), socket});
        kept->answered = true;
        send(kept->responder, reply);
        held_.push_back(std::move(kept));
        return true;
    }
    send(responder, reply);
    return true;
}

} // namespace kavo::test
