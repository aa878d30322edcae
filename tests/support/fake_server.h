// The loopback fake messenger server: tests register routes, script replies and read what arrived.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;
class QHttpServerRequest;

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
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    static FakeReply json(const QByteArray& body, int status = 200) { return {status, body, "application/json", {}}; }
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
    void route(const QByteArray& method, const QString& path, Handler handler);
    void route(const QByteArray& method, const QString& path, FakeReply reply);
    // Requests to a route marked held get no reply until releaseHeld() answers them.
    void hold(const QByteArray& method, const QString& path);
    void releaseHeld();

    [[nodiscard]] const std::vector<FakeRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

Q_SIGNALS:
    void requestReceived();

private:
    class Server;
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
        bool held = false;
    };
    struct Held;

    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);
    Route* findRoute(const QByteArray& method, const QString& path);

    std::unique_ptr<Server> server_;
    quint16 port_ = 0;
    std::vector<Route> routes_;
    std::vector<FakeRequest> requests_;
    std::vector<std::unique_ptr<Held>> held_;
};

} // namespace kavo::test
