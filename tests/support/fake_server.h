// The loopback fake messenger server: tests register routes, script replies and read what arrived.
#pragma once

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

struct FakeRequest {
    QByteArray method;   // "GET", "POST", ...
    QString path;        // the path as sent, still percent-encoded
    QString query;       // without the "?"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they arrived
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
};

struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    QList<QPair<QByteArray, QByteArray>> headers;
    // Send the head (with the full Content-Length) and only this many body bytes, then either close the
    // connection (a cut-off reply) or keep it open and send nothing more (a stalled reply).
    std::optional<qsizetype> sendOnly{};
    bool closeAfterPartial = true;
    // A head-only reply (the answer to a HEAD): this Content-Length and no body at all.
    std::optional<qint64> headLength{};

    static FakeReply json(const QByteArray& body, int status = 200) { return {status, body, "application/json", {}}; }
    static FakeReply withType(const QByteArray& body, const QByteArray& contentType, int status = 200)
    {
        return {status, body, contentType, {}};
    }
    // The answer to a HEAD: status, Content-Length, the headers (an ETag, ...) and no body.
    static FakeReply head(qint64 length, QList<QPair<QByteArray, QByteArray>> headers = {}, int status = 200)
    {
        FakeReply reply{status, {}, "application/octet-stream", std::move(headers)};
        reply.headLength = length;
        return reply;
    }
    // Head and the first bytes of the body, then the connection closes.
    static FakeReply cutOff(const QByteArray& body, qsizetype after, int status = 200)
    {
        FakeReply reply{status, body, "application/octet-stream", {}};
        reply.sendOnly = after;
        return reply;
    }
    // Head and the first bytes of the body, then silence on an open connection.
    static FakeReply stalled(const QByteArray& body, qsizetype after, int status = 200)
    {
        FakeReply reply = cutOff(body, after, status);
        reply.closeAfterPartial = false;
        return reply;
    }
};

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

class FakeServer final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;

    FakeServer();
    ~FakeServer() override;

    // http://127.0.0.1:<port>, on a free port chosen when the server starts.
    [[nodiscard]] QUrl origin() const;
    [[nodiscard]] quint16 port() const { return port_; }

    // Routes match the method and the exact path (no query). A later route for the same pair replaces it.
    // A route whose handler points into an object names it as its owner, which removes its routes when it
    // goes (forgetRoutes): a request that arrives later gets the 404 of an unknown path.
    void route(const QByteArray& method, const QString& path, Handler handler, const void* owner = nullptr);
    void route(const QByteArray& method, const QString& path, FakeReply reply);
    // Answers every path under the prefix that no exact route takes (a family of ids).
    void routePrefix(const QByteArray& method, const QString& prefix, Handler handler, const void* owner = nullptr);
    // Removes the exact and prefix routes of the owner.
    void forgetRoutes(const void* owner);
    // Answers every path under the prefix that no exact route takes, whenever the handler calls its reply
    // function (at once, later, or never: the request then stays open like a held one).
    using Reply = std::function<void(FakeReply)>;
    void routePrefixLater(const QByteArray& method, const QString& prefix, std::function<void(const FakeRequest&, Reply)> handler);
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
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
        bool held = false;
        std::function<void(const FakeRequest&, Reply)> later;
        const void* owner = nullptr;
    };
    struct Held;

    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);
    Route* findRoute(const QByteArray& method, const QString& path);
    // A complete upgrade head arrived on the socket: refuse, hold or hand it to the WebSocket server.
    void upgrade(QTcpSocket* socket, const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers);
    void accept(std::unique_ptr<QWebSocket> socket);

    std::unique_ptr<Server> server_;
    quint16 port_ = 0;
    std::vector<Route> routes_;
    std::vector<Route> prefixRoutes_;
    std::vector<FakeRequest> requests_;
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
