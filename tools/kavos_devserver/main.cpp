// kavos_devserver [--port N] [--password P]: the linked-computer road of the server on loopback, for trying the sign-in and the
// receive loop of Kavos by hand. Commands arrive on the standard input, one a line.
#include "dev_options.h"
#include "dev_relay.h"

#include "base/bytes.h"
#include "base/errors.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using kavo::devserver::DevRelay;
using kavo::devserver::DevReply;
using kavo::devserver::DevRequest;

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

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

class Server final : public QAbstractHttpServer {
public:
    explicit Server(DevRelay& relay) : relay_(relay) {}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kavo::devserver::DevOptions options;
    try {
        options = kavo::devserver::parseDevOptions(app.arguments().mid(1));
    } catch (const kavo::ArgumentError& error) {
        std::cerr << error.message() << "\n" << kavo::devserver::devUsage << std::endl;
        return 2;
    }
    // Known to the person at the keyboard only: printed here, or the one they chose.
    const QString password = options.password.value_or(kavo::toHex(kavo::secureRandomBytes(6)));
    DevRelay relay(say, [] { return QDateTime::currentSecsSinceEpoch(); }, password);
    Server server(relay);
    const quint16 bound = server.listen(QHostAddress::LocalHost, options.port);
    if (bound == 0) {
        say(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port));
        return 1;
    }
    say(QStringLiteral("password for every account: %1").arg(password));
    say(QStringLiteral("listening on http://127.0.0.1:%1").arg(bound));

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        relay.command(QString::fromStdString(line));
    });
    return app.exec();
}
