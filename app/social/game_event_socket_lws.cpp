// The game event socket over libwebsockets, for a build without Qt WebSockets (the Windows prefix has no
// source of it). libwebsockets runs its own event loop: each socket has a context of its own, serviced on a
// thread of its own that ends with the connection. Everything the interface hears is posted to its thread;
// everything it asks (a frame, the close, the abort of the opening) wakes the service thread.
#include "social/game_event_adapters.h"

#include "base/clock.h"
#include "base/errors.h"
#include "net/api_client.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

#include <libwebsockets.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavo {
namespace {

constexpr std::chrono::seconds kLwsCloseLimit{5};
// How long a socket that goes waits for its service thread before leaving it to end alone.
constexpr std::chrono::milliseconds kLwsJoinLimit{250};
constexpr char kLwsProtocolName[] = "kavo-game-events";
// Frames arrive in pieces of at most this many bytes; a message is put together from them.
constexpr std::size_t kLwsReceiveChunk = 4096;

// What the interface thread knows of the socket; touched only on that thread.
struct LwsFace {
    GameEventSocket::Listener listener;
    std::shared_ptr<detail::GameEventSignalWait> opening = std::make_shared<detail::GameEventSignalWait>();
    std::shared_ptr<detail::GameEventSignalWait> closing;
    bool open = false;

    void established()
    {
        open = true;
        opening->settle();
    }
    void frame(const GameEventFrame& frame) const
    {
        if (const auto heard = listener.frame) heard(frame);
    }
    void ended(bool failed, const std::string& why)
    {
        open = false;
        opening->settle(std::make_exception_ptr(SocketError(why)));
        if (closing) closing->settle();
        // The listener may drop this socket while it runs.
        if (const auto told = failed ? listener.error : listener.done) told();
    }
};

// Shared by the interface thread and the service thread.
struct LwsLink {
    // Fixed before the service thread starts.
    std::string address;
    int port = 0;
    bool tls = false;
    std::string path;
    std::string host;
    std::vector<std::pair<std::string, std::string>> headers;
    std::weak_ptr<LwsFace> face; // locked only on the interface thread

    std::mutex mutex;
    QObject* inbox = nullptr; // none once the socket is gone: nothing more is posted
    lws_context* context = nullptr;
    std::deque<QByteArray> outgoing;
    bool closeWanted = false;
    std::atomic<bool> stop{false};
    // Kept by the service thread to its last step.
    std::promise<void> finished;

    // The service thread's own.
    lws* wsi = nullptr;
    bool established = false;
    bool ended = false;
    bool assembling = false;
    bool binary = false;
    QByteArray message;

    // Runs on the interface thread, on a later turn of its event loop.
    void post(std::function<void(LwsFace&)> event)
    {
        const std::lock_guard lock(mutex);
        if (!inbox) return;
        QMetaObject::invokeMethod(inbox, [face = face, event = std::move(event)] {
            if (const auto alive = face.lock()) event(*alive);
        }, Qt::QueuedConnection);
    }
    // Wakes the service thread (from any thread).
    void wake()
    {
        const std::lock_guard lock(mutex);
        if (context) lws_cancel_service(context);
    }
    void abort()
    {
        stop = true;
        wake();
    }
    // The one end of the connection the interface hears of.
    void end(bool failed, std::string why)
    {
        if (ended) return;
        ended = true;
        wsi = nullptr;
        post([failed, why = std::move(why)](LwsFace& face) { face.ended(failed, why); });
    }
};

int lwsAppendHeaders(LwsLink& link, lws* wsi, void* in, std::size_t len)
{
    auto** at = static_cast<unsigned char**>(in);
    unsigned char* const end = *at + len;
    for (const auto& [name, value] : link.headers) {
        if (lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(name.c_str()),
                                        reinterpret_cast<const unsigned char*>(value.data()), int(value.size()), at, end))
            return -1;
    }
    return 0;
}

int lwsReceive(LwsLink& link, lws* wsi, const void* in, std::size_t len)
{
    if (!link.assembling) {
        link.assembling = true;
        link.binary = lws_frame_is_binary(wsi) != 0;
        link.message.clear();
    }
    // Larger than any text of the protocol: the socket closes before the bytes are held.
    if (link.message.size() + qsizetype(len) > gameEventLargestFrame) {
        link.end(true, "Game connection sent an oversized frame");
        return -1;
    }
    link.message.append(static_cast<const char*>(in), qsizetype(len));
    if (!lws_is_final_fragment(wsi)) return 0;
    link.assembling = false;
    GameEventFrame frame;
    if (link.binary) frame.bytes = link.message;
    else frame.text = QString::fromUtf8(link.message);
    link.message.clear();
    link.post([frame = std::move(frame)](LwsFace& face) { face.frame(frame); });
    return 0;
}

int lwsWriteNext(LwsLink& link, lws* wsi)
{
    QByteArray text;
    bool more = false;
    {
        const std::lock_guard lock(link.mutex);
        if (link.outgoing.empty()) {
            if (!link.closeWanted) return 0;
            // A normal close without a code.
            lws_close_reason(wsi, LWS_CLOSE_STATUS_NOSTATUS, nullptr, 0);
            return -1;
        }
        text = link.outgoing.front();
        link.outgoing.pop_front();
        more = !link.outgoing.empty() || link.closeWanted;
    }
    std::vector<unsigned char> buffer(LWS_PRE + std::size_t(text.size()));
    std::memcpy(buffer.data() + LWS_PRE, text.constData(), std::size_t(text.size()));
    if (lws_write(wsi, buffer.data() + LWS_PRE, std::size_t(text.size()), LWS_WRITE_TEXT) < int(text.size())) {
        link.end(true, "Game connection refused the frame");
        return -1;
    }
    if (more) lws_callback_on_writable(wsi);
    return 0;
}

int lwsCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t len)
{
    auto* link = static_cast<LwsLink*>(lws_context_user(lws_get_context(wsi)));
    if (!link) return 0;
    switch (reason) {
    case LWS_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER:
        return lwsAppendHeaders(*link, wsi, in, len);
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        link->established = true;
        link->post([](LwsFace& face) { face.established(); });
        break;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        link->end(true, in ? std::string(static_cast<const char*>(in), strnlen(static_cast<const char*>(in), len ? len : 256))
                           : std::string("Game connection failed"));
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        return lwsReceive(*link, wsi, in, len);
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        return lwsWriteNext(*link, wsi);
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        if (link->wsi && link->established) {
            const std::lock_guard lock(link->mutex);
            if (!link->outgoing.empty() || link->closeWanted) lws_callback_on_writable(link->wsi);
        }
        break;
    case LWS_CALLBACK_CLIENT_CLOSED:
        link->end(false, "Game connection closed");
        break;
    case LWS_CALLBACK_WSI_DESTROY:
        if (wsi == link->wsi) link->end(true, "Game connection failed");
        break;
    default:
        break;
    }
    return 0;
}

void lwsLogLine(int, const char* line)
{
    qDebug("libwebsockets: %s", QByteArray(line).trimmed().constData());
}

// The service thread: one context, one connection, then the context goes.
void lwsServe(std::shared_ptr<LwsLink> link)
{
    const lws_protocols protocols[] = {
        {kLwsProtocolName, lwsCallback, 0, kLwsReceiveChunk, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0},
    };
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = link.get();
    if (link->tls) info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    lws_context* context = lws_create_context(&info);
    if (!context) {
        link->end(true, "Game connection could not start");
        link->finished.set_value();
        return;
    }
    {
        const std::lock_guard lock(link->mutex);
        link->context = context;
    }
    if (!link->stop) {
        lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof connect);
        connect.context = context;
        connect.address = link->address.c_str();
        connect.port = link->port;
        connect.ssl_connection = link->tls ? LCCSCF_USE_SSL : 0;
        connect.path = link->path.c_str();
        connect.host = link->host.c_str();
        connect.ietf_version_or_minus_one = -1;
        connect.local_protocol_name = kLwsProtocolName;
        connect.pwsi = &link->wsi;
        if (!lws_client_connect_via_info(&connect)) link->end(true, "Game connection failed");
        while (!link->stop && !link->ended) {
            if (lws_service(context, 0) < 0) break;
        }
    }
    {
        const std::lock_guard lock(link->mutex);
        link->context = nullptr;
    }
    lws_context_destroy(context);
    link->end(true, "Game connection closed");
    link->finished.set_value();
}

class LwsGameEventSocket final : public GameEventSocket {
public:
    LwsGameEventSocket(std::shared_ptr<LwsLink> link, std::shared_ptr<LwsFace> face, Clock& clock)
        : link_(std::move(link)), face_(std::move(face)), inbox_(std::make_unique<QObject>()), clock_(clock)
    {
        link_->face = face_;
        link_->inbox = inbox_.get();
        finished_ = link_->finished.get_future();
        service_ = std::thread(lwsServe, link_);
    }

    ~LwsGameEventSocket() override
    {
        {
            const std::lock_guard lock(link_->mutex);
            link_->inbox = nullptr;
        }
        link_->abort();
        // A woken thread ends at once; one still resolving the host would hold the interface thread, so it
        // is left to end by itself (it keeps the link and ends with its context).
        if (finished_.wait_for(kLwsJoinLimit) == std::future_status::ready) service_.join();
        else service_.detach();
        // Deleted on a later turn: this may run inside one of the inbox's own events.
        inbox_.release()->deleteLater();
    }

    void listen(Listener listener) override { face_->listener = std::move(listener); }

    void send(const QString& text) override
    {
        if (!face_->open || face_->closing) throw SocketError("Game connection closed");
        {
            const std::lock_guard lock(link_->mutex);
            link_->outgoing.push_back(text.toUtf8());
        }
        link_->wake();
    }

    QCoro::Task<void> close() override
    {
        if (!face_->open) co_return;
        if (!face_->closing) {
            face_->closing = std::make_shared<detail::GameEventSignalWait>();
            {
                const std::lock_guard lock(link_->mutex);
                link_->closeWanted = true;
            }
            link_->wake();
            // A peer that never answers the close frame: the connection is cut after a while.
            clock_.schedule(kLwsCloseLimit, [closing = face_->closing, link = link_] {
                if (closing->settled) return;
                link->abort();
                closing->settle();
            });
        }
        detail::GameEventSignalAwaiter closed{face_->closing};
        co_await closed;
    }

private:
    std::shared_ptr<LwsLink> link_;
    std::shared_ptr<LwsFace> face_;
    std::unique_ptr<QObject> inbox_;
    Clock& clock_;
    std::future<void> finished_;
    std::thread service_;
};

bool lwsHeaderValue(const QString& value)
{
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

} // namespace

QCoro::Task<std::unique_ptr<GameEventSocket>> connectLwsGameEvents(QUrl url, QString token, Clock& clock)
{
    if (!url.isValid() || url.host().isEmpty()) throw SocketError("Game connection has no host");
    if (!lwsHeaderValue(token)) throw SocketError("Game connection token is not a header value");
    // Only errors, and through Qt's log: its notices would fill the console at every opening. Set here, on
    // the interface thread, since the setting is the library's own for the whole process.
    lws_set_log_level(LLL_ERR, lwsLogLine);
    auto link = std::make_shared<LwsLink>();
    link->tls = url.scheme() == u"wss";
    link->address = url.host().toStdString();
    link->port = url.port(link->tls ? 443 : 80);
    const QString host = url.host(QUrl::FullyEncoded);
    QString shownHost = host.contains(u':') ? QString(u'[' + host + u']') : host;
    if (url.port() != -1) shownHost += u':' + QString::number(url.port());
    link->host = shownHost.toStdString();
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty()) path = "/";
    if (url.hasQuery()) path += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    link->path = path.toStdString();
    link->headers = {{"Authorization:", "Bearer " + token.toStdString()},
                     {"X-KAVO-Mahjong:", "1"},
                     {"X-KAVO-Games:", kavoGameProtocols}};

    auto face = std::make_shared<LwsFace>();
    const std::shared_ptr<detail::GameEventSignalWait> opening = face->opening;
    auto socket = std::make_unique<LwsGameEventSocket>(link, std::move(face), clock);
    // Left to fire for nothing once settled; the abort ends the service thread, so no connection can
    // complete after the limit.
    clock.schedule(gameEventConnectLimit, [opening, link, hold = std::make_shared<detail::GameEventLimitHold>(opening)] {
        if (opening->settled) return;
        opening->settle(std::make_exception_ptr(TimeoutError("Game connection timed out")));
        link->abort();
    });
    detail::GameEventSignalAwaiter opened{opening};
    co_await opened;
    if (opening->error) std::rethrow_exception(opening->error);
    if (!opening->limitHeld) throw SocketError(detail::kGameEventClockGone);
    co_return std::unique_ptr<GameEventSocket>(std::move(socket));
}

} // namespace kavo
