// The loopback fake messenger server: tests register routes, script replies and read what arrived.
#pragma once

#include "server/route_table.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
class QHttpServerRequest;
class QWebSocket;
class QWebSocketServer;

namespace kavo::test {

using FakeRequest = server::Request;
using FakeReply = server::Reply;

// A WebSocket the fake server accepted on a socket route: the handshake it came with, the text frames it
// received, and the server's side of it. A text frame "ping" is answered "pong" until stopAnswering().
class FakeSocket final {
public:
    FakeSocket(std::unique_ptr<QWebSocket> socket, QString path, QList<QPair<QByteArray, QByteArray>> headers);
    ~FakeSocket();
    FakeSocket(const FakeSocket&) = delete;
    FakeSocket& operator=(const FakeSocket&) = delete;

    // The handshake's path (still percent-encoded) and headers, as they arrived.
    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] const QStringList& received() const { return received_; }
    [[nodiscard]] bool isOpen() const;

    void send(const QString& text);
    void sendBinary(const QByteArray& bytes);
    // A normal close with its close frame.
    void close();
    // Gone without a close frame.
    void abort();
    // Silence: frames are still recorded, "ping" gets no "pong".
    void stopAnswering() { answering_ = false; }

private:
    std::unique_ptr<QWebSocket> socket_;
    QString path_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    QStringList received_;
    bool answering_ = true;
};

// The server's routes on a loopback port, with the tests' scripting over them: held and late replies,
// cut-off and stalled bodies, refused or held upgrades, and every request recorded.
class FakeServer final : public QObject, public server::RouteTable {
    Q_OBJECT
public:

    FakeServer();
    ~FakeServer() override;

    // http://127.0.0.1:<port>, on a free port chosen when the server starts.
    [[nodiscard]] QUrl origin() const;
    [[nodiscard]] quint16 port() const { return port_; }

    // A late route's reply function (a request it never answers stays open like a held one).
    using Reply = Answer;
    // Requests to a route marked held get no reply until releaseHeld() answers them.
    void hold(const QByteArray& method, const QString& path);
    // Later requests to the route are answered again; requests already held stay held.
    void unhold(const QByteArray& method, const QString& path);
    void releaseHeld();
    // Held or stalled requests whose client is still connected (a client that gave up has closed it).
    [[nodiscard]] int openHeld() const;
    // Requests that arrived for a method and exact path.
    [[nodiscard]] int count(const QByteArray& method, const QString& path) const;

    [[nodiscard]] const std::vector<FakeRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // The requests the test's predicate takes, in the order they arrived.
    [[nodiscard]] std::vector<FakeRequest> requestsWhere(const std::function<bool(const FakeRequest&)>& takes) const;

    // Scripting over the routes: a request to a route first passes the interceptors (when the route
    // would answer it: a held one as it is released), in the order they were added; the first that
    // answers replaces the route's own answer (a refusal, a scripted reply).
    using Interceptor = std::function<std::optional<FakeReply>(const FakeRequest&)>;
    void intercept(Interceptor interceptor) { interceptors_.push_back(std::move(interceptor)); }
    // Shaping of the routes' own answers (not of the interceptors'): each shaper, in the order they were
    // added, may change the reply a route that answers at once gave to the request (a member of its
    // body, its status).
    using Shaper = std::function<void(const FakeRequest&, FakeReply&)>;
    void shape(Shaper shaper) { shapers_.push_back(std::move(shaper)); }

    // WebSocket upgrades on the routes' own port, matched by exact path (no query); opened runs for each
    // accepted socket. An upgrade to a path without a socket route is refused with 404.
    void socketRoute(const QString& path, std::function<void(FakeSocket&)> opened = {});
    // Upgrades to paths under the prefix that no exact socket route takes; admit answers 0 to accept the
    // handshake or the HTTP status it is refused with.
    using Admission = std::function<int(const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers)>;
    void socketRoutePrefix(const QString& prefix, Admission admit, std::function<void(FakeSocket&)> opened);
    // While held, upgrade handshakes get no answer at all (the connection stays open).
    void holdUpgrades(bool hold) { holdUpgrades_ = hold; }
    // Held handshakes whose client is still connected.
    [[nodiscard]] int heldUpgrades() const;
    [[nodiscard]] int refusedUpgrades() const { return refusedUpgrades_; }
    // Every accepted socket, in the order they opened.
    [[nodiscard]] const std::vector<std::unique_ptr<FakeSocket>>& sockets() const { return sockets_; }

Q_SIGNALS:
    void requestReceived();

private:
    class Server;
    class Listener;
    struct Held;

    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);
    [[nodiscard]] bool isHeld(const Route& route) const;
    [[nodiscard]] std::optional<FakeReply> intercepted(const FakeRequest& request) const;
    // A complete upgrade head arrived on the socket: refuse, hold or hand it to the WebSocket server.
    void upgrade(QTcpSocket* socket, const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers);
    void accept(std::unique_ptr<QWebSocket> socket);

    std::unique_ptr<Server> server_;
    quint16 port_ = 0;
    // The held routes, by method and route path.
    QList<QPair<QByteArray, QString>> heldRoutes_;
    std::vector<FakeRequest> requests_;
    std::vector<Interceptor> interceptors_;
    std::vector<Shaper> shapers_;
    std::vector<std::unique_ptr<Held>> held_;

    struct SocketRoute {
        QString path;
        std::function<void(FakeSocket&)> opened;
        Admission admit; // set for a prefix route
    };
    [[nodiscard]] const SocketRoute* findSocketRoute(const QString& path) const;
    struct Handshake {
        quint16 peerPort = 0;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    std::unique_ptr<QWebSocketServer> socketServer_;
    std::vector<SocketRoute> socketRoutes_;
    std::vector<Handshake> handshakes_;
    std::vector<std::unique_ptr<FakeSocket>> sockets_;
    QList<QPointer<QTcpSocket>> heldHandshakes_;
    bool holdUpgrades_ = false;
    int refusedUpgrades_ = 0;
};

} // namespace kavo::test
