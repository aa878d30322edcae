// The road's requests and replies over QHttpServer's plain request hook, and the events sockets sorted out
// of the same port before the HTTP server sees them.
#include "dev_server.h"

#include "dev_answers.h"
#include "dev_games.h"
#include "dev_journal.h"
#include "dev_primary.h"

#include "server/coturn_server.h"
#include "server/media_routes.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace kavo::devserver {
namespace {

// Serves HTTP and WebSocket clients on one local port. The listener peeks at each connection's
// head and gives upgrades to the game sockets and the rest to the HTTP server, which turns a
// request into a DevRequest and writes back the DevReply. With the primary road the primary
// answers requests and commands, and the games exist beside it; otherwise the relay does and
// upgrades are refused. The two are made together in the constructor, so code that has found a
// primary may use the games. listen has to succeed before origin names a usable port.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

} // namespace

// Holds plain pointers to the relay and the primary, which the DevServer owns. A null primary
// means that the relay answers.
class DevServer::Http final : public QAbstractHttpServer {
public:
    Http(DevRelay& relay, DevPrimary* primary) : relay_(relay), primary_(primary) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        DevRequest received;
        received.method = methodName(request.method());
        // Left encoded so that a %2F inside an id is not taken for a path separator; the routes
        // decode the parts they need.
        received.path = request.url().path(QUrl::FullyEncoded);
        received.query = request.url().query(QUrl::FullyEncoded);
        received.authorization = request.value("Authorization");
        received.body = request.body();
        received.headers = request.headers();
        const DevReply answer = guarded([&] { return primary_ ? primary_->handle(received) : relay_.handle(received); });
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
        // A reply with an empty content type goes out without the header.
        if (!answer.contentType.isEmpty()) responder.writeHeader("Content-Type", answer.contentType);
        for (const auto& [name, value] : answer.headers) responder.writeHeader(name, value);
        // The length normally comes from the body. For a HEAD reply with headLength 5000 and an
        // empty body the header says 5000 and no bytes follow.
        responder.writeHeader("Content-Length", QByteArray::number(answer.headLength.value_or(answer.body.size())));
        responder.writeBody(answer.body);
        return true;
    }
    // The base class requires it, for requests that handleRequest declines. As handleRequest above
    // returns true for every request, unknown paths get their 404 from the routes instead.
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    DevRelay& relay_;
    DevPrimary* primary_;
};

// Looks at each connection's request head: a WebSocket upgrade goes to the game sockets (or is refused),
// everything else to the HTTP server.
class DevServer::Listener final : public QTcpServer {
public:
    // The largest request body taken: the largest upload the media routes accept, and room for its head.
    static constexpr qint64 largestBody = server::MediaRoutes::maxUploadBytes + 1024 * 1024;

    explicit Listener(DevGames* games)
        : games_(games), sockets_(QStringLiteral("kavos_devserver"), QWebSocketServer::NonSecureMode)
    {
        QObject::connect(&sockets_, &QWebSocketServer::newConnection, this, [this] {
            // One signal may stand for several waiting sockets, hence the loop. The unique_ptr
            // owns the socket from here, so without games it is closed and deleted at the end of
            // the pass.
            while (sockets_.hasPendingConnections()) {
                std::unique_ptr<QWebSocket> socket(sockets_.nextPendingConnection());
                const QString path = socket->requestUrl().path(QUrl::FullyEncoded);
                if (games_) games_->accept(std::move(socket), path);
            }
        });
    }

protected:
    // Replaces the default, which would queue the connection for the HTTP server at once. The
    // socket stays with the listener until its head is complete; a client that leaves earlier is
    // cleaned up by the disconnected handler.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { sort(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
    }

private:
    // Runs again on each arrival of data until the blank line that ends the head is there, then
    // decides once.
    void sort(QTcpSocket* socket)
    {
        // Only peeked: whoever takes the connection reads the head again.
        const QByteArray data = socket->peek(socket->bytesAvailable());
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0) {
            // A head still unfinished after 64 KiB ends the connection, which bounds what is
            // buffered and searched again at each arrival.
            if (data.size() > 64 * 1024) socket->abort();
            return;
        }
        // Removes both handlers set in incomingConnection, so later data does not sort the socket
        // a second time. The deleteLater goes with them, which is why the branches that keep or
        // refuse the socket connect it anew.
        disconnect(socket, nullptr, this, nullptr);
        const QList<QByteArray> lines = data.left(end).split('\n');
        bool upgrade = false;
        QByteArray authorization;
        qint64 length = 0;
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines[index].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name.compare("Upgrade", Qt::CaseInsensitive) == 0 && value.compare("websocket", Qt::CaseInsensitive) == 0)
                upgrade = true;
            if (name.compare("Authorization", Qt::CaseInsensitive) == 0) authorization = value;
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
        }
        // A body past the largest upload is refused before the HTTP server would hold it all in memory.
        if (!upgrade && length > largestBody) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The JSON body is exactly 30 bytes long, as the Content-Length says; the two must
            // change together. disconnectFromHost sends what is still buffered before it closes.
            socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\nContent-Length: 30\r\n"
                          "Connection: close\r\n\r\n{\"detail\":\"Request too large\"}");
            socket->disconnectFromHost();
            return;
        }
        if (!upgrade) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            addPendingConnection(socket);
            // The HTTP server listens from here on; the head has already arrived.
            Q_EMIT socket->readyRead();
            return;
        }
        // From "GET /a/b?x=1 HTTP/1.1" this takes "/a/b?x=1" and then the path "/a/b". A malformed
        // request line gives an empty path, since value() does not fail on a missing part.
        const QByteArray target = lines.value(0).trimmed().split(' ').value(1);
        const qsizetype query = target.indexOf('?');
        const QString path = QString::fromLatin1(query < 0 ? target : target.left(query));
        // Zero means admitted, anything else is the HTTP status to refuse with. Asking here,
        // before the handshake, lets a refused client see a plain HTTP answer.
        const int refused = games_ ? games_->admit(path, authorization) : 404;
        if (refused != 0) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write("HTTP/1.1 " + QByteArray::number(refused) + " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // The WebSocket server takes ownership of the socket, so the listener has to let go of it
        // first.
        socket->setParent(nullptr);
        sockets_.handleConnection(socket);
        // The handshake was only peeked at and the client now waits for the answer, so no new data
        // would raise this signal. Without it both sides would wait.
        Q_EMIT socket->readyRead();
    }

    DevGames* games_;
    QWebSocketServer sockets_;
};

// The relay is made on both roads, since relay() hands out a reference. On the primary road the
// games come first because the primary is built on their rooms. The clock function and the
// password are copied for the relay and may therefore be moved into the primary afterwards.
DevServer::DevServer(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password, DevRoad road,
                     DevJournal* journal, bool everyoneContacts)
    : log_(log), relay_(std::make_unique<DevRelay>(log, nowSeconds, password))
{
    if (road == DevRoad::primary) {
        // The rooms draw from the journal's seed, so replayed starts deal the same positions.
        games_ = std::make_unique<DevGames>(log, clock_, journal ? journal->seed() : QRandomGenerator::global()->generate64());
        primary_ = std::make_unique<DevPrimary>(log, std::move(nowSeconds), std::move(password), games_->rooms(), clock_, journal);
        primary_->setEveryoneAContact(everyoneContacts);
        primary_->replay();
        // The lambda keeps a bare pointer, so it may be called only while primary_ lives.
        games_->authorizeWith([primary = primary_.get()](const QByteArray& authorization) {
            return primary->routedAuthorization(authorization);
        });
    }
    http_ = std::make_unique<Http>(*relay_, primary_.get());
}

// Takes things down against the order of their dependence: the primary was built on the rooms of
// games_, and the listener inside http_ points to games_, so http_ goes last.
DevServer::~DevServer()
{
    turn_.reset();
    // The rooms' sockets go before the socket server that accepted them.
    primary_.reset();
    games_.reset();
    http_.reset();
}

// Takes connections from this machine only. Port 0 lets the system choose, and the result is the
// port really in use; a result of 0 means that listening failed and port_ is unchanged.
quint16 DevServer::listen(quint16 port)
{
    auto listener = std::make_unique<Listener>(games_.get());
    if (!listener->listen(QHostAddress::LocalHost, port)) return 0;
    port_ = listener->serverPort();
    // The HTTP server takes the listener over.
    http_->bind(listener.release());
    return port_;
}

// Gives the relay's address for the operator, or nothing on the relay-only road or when the
// process does not start. A failed start logs at most the last 400 characters of its output.
std::optional<QString> DevServer::startTurn()
{
    if (!primary_) return std::nullopt;
    auto turn = std::make_unique<server::CoturnServer>();
    if (!turn->start()) {
        log_(QStringLiteral("turnserver did not start (scripts/install-deps installs coturn): ") +
             QString::fromUtf8(turn->log()).trimmed().right(400));
        return std::nullopt;
    }
    // The longest lease a client takes (two minutes), refreshed at half time by a coordinated ICE restart.
    primary_->leaseTurn(turn->leaseTerms(120, 60));
    // Kept only after a successful start; on failure the local pointer destroys the server on
    // return.
    turn_ = std::move(turn);
    return turn_->url();
}

QString DevServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

DevRelay& DevServer::relay() { return *relay_; }

// Null on the relay-only road, where no games exist; routes() behaves the same way.
gameserver::GameRoomsModel* DevServer::rooms() { return games_ ? &games_->rooms() : nullptr; }

const server::RouteTable* DevServer::routes() const { return primary_ ? &primary_->routes() : nullptr; }

// Both get the same source, so the codes follow it whichever of the two handles the sign-in.
void DevServer::setPairingCodes(const std::function<QString()>& next)
{
    relay_->setPairingCodes(next);
    if (primary_) primary_->setPairingCodes(next);
}

// On the relay-only road the raw line is passed on, as the relay splits it and catches errors
// itself. Otherwise both happen here.
void DevServer::command(const QString& line)
{
    if (!primary_) {
        relay_->command(line);
        return;
    }
    const QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    try {
        runCommand(words);
    } catch (const std::exception& error) {
        log_(QStringLiteral("%1 failed: %2").arg(words.first(), QString::fromUtf8(error.what())));
    }
}

void DevServer::runCommand(const QStringList& words)
{
    // The games see the words only when the primary did not take them, so a verb known to both
    // belongs to the primary. The help appears when neither did.
    if (primary_->command(words) || games_->command(words)) return;
    log_(QStringLiteral("commands: approve CODE | reject CODE | users | from PEER TEXT | photo PEER FILE | rooms | room ID | "
                        "position ID FILE | drop ID"));
}

} // namespace kavo::devserver
