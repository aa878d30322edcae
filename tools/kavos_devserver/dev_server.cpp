// The relay's requests and replies over QHttpServer's plain request hook.
#include "dev_server.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

namespace kavo::devserver {
namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    default: return "OTHER";
    }
}

} // namespace

class DevServer::Http final : public QAbstractHttpServer {
public:
    explicit Http(DevRelay& relay) : relay_(relay) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        DevRequest received;
        received.method = methodName(request.method());
        received.path = request.url().path(QUrl::FullyEncoded);
        received.query = request.url().query(QUrl::FullyEncoded);
        received.authorization = request.value("Authorization");
        received.body = request.body();
        const DevReply answer = relay_.handle(received);
        makeResponder(request, socket).write(answer.body, "application/json",
                                             static_cast<QHttpServerResponder::StatusCode>(answer.status));
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    DevRelay& relay_;
};

DevServer::DevServer(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password)
    : relay_(std::make_unique<DevRelay>(std::move(log), std::move(nowSeconds), std::move(password))),
      http_(std::make_unique<Http>(*relay_))
{
}

DevServer::~DevServer() = default;

quint16 DevServer::listen(quint16 port)
{
    port_ = http_->listen(QHostAddress::LocalHost, port);
    return port_;
}

QString DevServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

DevRelay& DevServer::relay() { return *relay_; }

} // namespace kavo::devserver
