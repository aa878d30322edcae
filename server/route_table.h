// The server's requests, replies and routes: a route answers one method and exact path, or every path
// under a prefix that no exact route takes; the transports (the development server, the tests' loopback
// server) look a request's route up here and answer with it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::server {

struct Request {
    QByteArray method;   // "GET", "POST", ...
    QString path;        // the path as sent, still percent-encoded
    QString query;       // without the "?"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they arrived
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    // The bearer token of the Authorization header, or an empty one.
    [[nodiscard]] QByteArray bearer() const;
};

struct Reply {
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

    static Reply json(const QByteArray& body, int status = 200) { return {status, body, "application/json", {}}; }
    static Reply withType(const QByteArray& body, const QByteArray& contentType, int status = 200)
    {
        return {status, body, contentType, {}};
    }
    // The answer to a HEAD: status, Content-Length, the headers (an ETag, ...) and no body.
    static Reply head(qint64 length, QList<QPair<QByteArray, QByteArray>> headers = {}, int status = 200)
    {
        Reply reply{status, {}, "application/octet-stream", std::move(headers)};
        reply.headLength = length;
        return reply;
    }
    // Head and the first bytes of the body, then the connection closes.
    static Reply cutOff(const QByteArray& body, qsizetype after, int status = 200)
    {
        Reply reply{status, body, "application/octet-stream", {}};
        reply.sendOnly = after;
        return reply;
    }
    // Head and the first bytes of the body, then silence on an open connection.
    static Reply stalled(const QByteArray& body, qsizetype after, int status = 200)
    {
        Reply reply = cutOff(body, after, status);
        reply.closeAfterPartial = false;
        return reply;
    }
};

class RouteTable {
public:
    using Handler = std::function<Reply(const Request&)>;
    // Answers whenever it calls its reply function: at once, later, or never.
    using Answer = std::function<void(Reply)>;
    using LaterHandler = std::function<void(const Request&, Answer)>;

    struct Route {
        QByteArray method;
        QString path; // the exact path, or the prefix
        Handler handler;
        LaterHandler later;
        const void* owner = nullptr;
    };

    RouteTable() = default;
    RouteTable(const RouteTable&) = delete;
    RouteTable& operator=(const RouteTable&) = delete;

    // Routes match the method and the exact path (no query). A later route for the same pair replaces it.
    // A route whose handler points into an object names it as its owner, which removes its routes when it
    // goes (forgetRoutes): a request that arrives later gets the 404 of an unknown path.
    void route(const QByteArray& method, const QString& path, Handler handler, const void* owner = nullptr);
    void route(const QByteArray& method, const QString& path, Reply reply);
    // Answers every path under the prefix that no exact route takes (a family of ids).
    void routePrefix(const QByteArray& method, const QString& prefix, Handler handler, const void* owner = nullptr);
    void routePrefixLater(const QByteArray& method, const QString& prefix, LaterHandler handler, const void* owner = nullptr);
    // Removes the exact and prefix routes of the owner.
    void forgetRoutes(const void* owner);

    // Every route: the exact ones, then the prefix ones, in the order they were added.
    [[nodiscard]] const std::vector<Route>& exactRoutes() const { return routes_; }
    [[nodiscard]] const std::vector<Route>& prefixRoutes() const { return prefixRoutes_; }

    // The exact route of the method and path, else the first prefix route that covers the path.
    [[nodiscard]] const Route* findRoute(const QByteArray& method, const QString& path) const;

private:
    std::vector<Route> routes_;
    std::vector<Route> prefixRoutes_;
};

} // namespace kavo::server
