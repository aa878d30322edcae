// One Kavos per user session: the first start listens on a local socket, a later start asks it to come forward.
#include "runner/portable/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace kavo::runner {
namespace {

// Keeps one running instance by means of a local socket and a one-line request and answer. claim()
// probes for a listener and otherwise becomes the server; when it returns false, the caller uses
// bringRunningForward() to send the request. The server side emits a signal for that request,
// confirms it and closes the connection.
const QByteArray kBringForward = QByteArrayLiteral("bring-forward\n");
const QByteArray kDone = QByteArrayLiteral("done\n");
constexpr qint64 kLongestRequest = 64;

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

// With XDG_RUNTIME_DIR=/run/user/1000 this gives /run/user/1000/Kavos.SingleInstance; without a
// usable folder, user 1000 gets Kavos.SingleInstance.1000.
QString SingleInstance::defaultServerName()
{
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && QFileInfo(runtimeFolder).isDir())
        return QDir(runtimeFolder).filePath(QStringLiteral("Kavos.SingleInstance"));
    return QStringLiteral("Kavos.SingleInstance.%1").arg(getuid());
}

// Connects without sending a request, so the running instance only sees a connection that ends
// again.
bool SingleInstance::anotherIsListening() const
{
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

bool SingleInstance::claim()
{
    if (anotherIsListening()) return false;
    server_ = new QLocalServer(this);
    // Takes effect only when set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_) && server_->serverError() == QAbstractSocket::AddressInUseError) {
        // Either a start that won a race just now, or the socket file of a run that crashed.
        if (anotherIsListening()) return false;
        // Done only after the second probe found nobody, since removing the name of a live server
        // would cut it off from later starts.
        QLocalServer::removeServer(serverName_);
        server_->listen(serverName_);
    }
    if (!server_->isListening()) {
        qWarning("Kavos: no single-instance guard (%s)", qUtf8Printable(server_->errorString()));
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces: wait for its newline, but drop a sender that exceeds
            // the limit without one.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest) socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(kLongestRequest);
            if (request == kBringForward) {
                emit bringForwardRequested();
                socket->write(kDone);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::bringRunningForward(int timeoutMs)
{
    // Uses blocking waits, so it works before the event loop runs; the timeout applies to each
    // wait separately.
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kBringForward);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine(kLongestRequest) == kDone;
}

} // namespace kavo::runner
