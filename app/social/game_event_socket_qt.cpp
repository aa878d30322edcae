// The game event socket over Qt WebSockets. QWebSocket has no connect time-out: the limit runs on the clock
// and aborts the opening, so a connection cannot complete after it.
#include "social/game_event_adapters.h"

#include "base/clock.h"
#include "base/errors.h"
#include "net/api_client.h"

#include <QNetworkRequest>
#include <QWebSocket>

namespace kavo {
namespace {

using SignalWait = detail::GameEventSignalWait;
using SignalAwaiter = detail::GameEventSignalAwaiter;

constexpr std::chrono::seconds kCloseLimit{5};

class QtGameEventSocket final : public GameEventSocket {
public:
    // Made before the opening: frames that arrive with the handshake's answer are heard too.
    explicit QtGameEventSocket(Clock& clock)
        : socket_(std::make_unique<QWebSocket>()), clock_(clock), listener_(std::make_shared<Listener>())
    {
        socket_->setMaxAllowedIncomingFrameSize(gameEventLargestFrame);
        socket_->setMaxAllowedIncomingMessageSize(gameEventLargestFrame);
        // Queued: the listener may close or drop this socket, which must not happen inside QWebSocket's code.
        const std::weak_ptr<Listener> listener = listener_;
        QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, socket_.get(), [listener](const QString& text) {
            if (const auto l = listener.lock(); l && l->frame) {
                const auto frame = l->frame; // the listener may be replaced while it runs
                frame(GameEventFrame{text, {}});
            }
        }, Qt::QueuedConnection);
        QObject::connect(socket_.get(), &QWebSocket::binaryMessageReceived, socket_.get(), [listener](const QByteArray& bytes) {
            if (const auto l = listener.lock(); l && l->frame) {
                const auto frame = l->frame;
                frame(GameEventFrame{std::nullopt, bytes});
            }
        }, Qt::QueuedConnection);
        QObject::connect(socket_.get(), &QWebSocket::disconnected, socket_.get(), [listener] {
            if (const auto l = listener.lock(); l && l->done) {
                const auto done = l->done;
                done();
            }
        }, Qt::QueuedConnection);
        QObject::connect(socket_.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket_.get(), [listener](QAbstractSocket::SocketError) {
            if (const auto l = listener.lock(); l && l->error) {
                const auto error = l->error;
                error();
            }
        }, Qt::QueuedConnection);
    }

    ~QtGameEventSocket() override
    {
        listener_.reset();
        socket_->disconnect();
        socket_->abort();
        // Deleted on a later turn: this may run inside one of the socket's own signals.
        socket_.release()->deleteLater();
    }

    [[nodiscard]] QWebSocket& raw() const { return *socket_; }

    void listen(Listener listener) override { *listener_ = std::move(listener); }

    void send(const QString& text) override
    {
        if (socket_->state() != QAbstractSocket::ConnectedState) throw SocketError("Game connection closed");
        if (socket_->sendTextMessage(text) != text.toUtf8().size() && !text.isEmpty())
            throw SocketError("Game connection refused the frame");
    }

    QCoro::Task<void> close() override
    {
        if (socket_->state() == QAbstractSocket::UnconnectedState) co_return;
        auto wait = std::make_shared<SignalWait>();
        QObject::connect(socket_.get(), &QWebSocket::disconnected, socket_.get(), [wait] { wait->settle(); },
                         Qt::QueuedConnection);
        // A peer that never answers the close frame: the connection is cut after a while. The timer is
        // left to fire for nothing once closed: after the wait nothing here may touch the clock, which
        // need not outlive the socket's owner.
        QWebSocket* socket = socket_.get();
        clock_.schedule(kCloseLimit, [wait, socket] {
            if (wait->settled) return;
            socket->abort();
            wait->settle();
        });
        socket_->close();
        SignalAwaiter closed{wait};
        co_await closed;
    }

private:
    std::unique_ptr<QWebSocket> socket_;
    Clock& clock_;
    std::shared_ptr<Listener> listener_;
};

} // namespace

QCoro::Task<std::unique_ptr<GameEventSocket>> connectQtGameEvents(QUrl url, QString token, Clock& clock)
{
    auto socket = std::make_unique<QtGameEventSocket>(clock);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("X-KAVO-Mahjong", "1");
    request.setRawHeader("X-KAVO-Games", kavoGameProtocols);

    auto wait = std::make_shared<SignalWait>();
    QWebSocket* raw = &socket->raw();
    QObject::connect(raw, &QWebSocket::connected, raw, [wait] { wait->settle(); }, Qt::QueuedConnection);
    QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), raw, [wait, raw](QAbstractSocket::SocketError) {
        wait->settle(std::make_exception_ptr(SocketError(raw->errorString().toStdString())));
    }, Qt::QueuedConnection);
    // Left to fire for nothing once settled, as in close().
    clock.schedule(gameEventConnectLimit, [wait, raw, hold = std::make_shared<detail::GameEventLimitHold>(wait)] {
        if (wait->settled) return;
        // Settled first, so the abort's own signals change nothing.
        wait->settle(std::make_exception_ptr(TimeoutError("Game connection timed out")));
        raw->abort();
    });
    raw->open(request);
    SignalAwaiter opened{wait};
    co_await opened;
    if (wait->error) std::rethrow_exception(wait->error);
    if (!wait->limitHeld) throw SocketError(detail::kGameEventClockGone);
    co_return std::unique_ptr<GameEventSocket>(std::move(socket));
}

} // namespace kavo
