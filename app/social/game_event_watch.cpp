// The watcher's states: connecting, open but not ready (8 s at most), ready, lost (a reconnection waits),
// disposed. Every move away from a socket raises the generation, so late frames, timers and openings of
// an earlier socket change nothing.
#include "social/game_event_watch.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"

#include <algorithm>
#include <cmath>

namespace kavo {

// The timers and the first traffic time read clock_, and clock_ reads options_, so the members
// must stay declared in this order.
GameEventWatch::GameEventWatch(Options options)
    : options_(std::move(options)), clock_(options_.clock ? *options_.clock : systemClock()), reconnectTimer_(clock_),
      pingTimer_(clock_), readyTimer_(clock_), debounceTimer_(clock_), lastTraffic_(clock_.monotonicMicros())
{
}

GameEventWatch::~GameEventWatch()
{
    // Ended before the rest: an open() still waiting then sees the watcher gone and touches no
    // member.
    life_.end();
    dispose();
}

void GameEventWatch::start()
{
    // Allowed during a back-off too: the reconnection timer then finds an opening or a socket, and
    // open() returns at once.
    if (disposed_ || socket_ || connecting_) return;
    fireAndForget(open(), "the game event socket");
}

QCoro::Task<void> GameEventWatch::open()
{
    if (disposed_ || socket_ || connecting_) co_return;
    connecting_ = true;
    const std::uint64_t generation = ++generation_;
    const LifeGuard::Watch alive = life_.watch();
    std::unique_ptr<GameEventSocket> socket;
    try {
        QCoro::Task<std::unique_ptr<GameEventSocket>> opening = options_.connect();
        socket = co_await std::move(opening);
    } catch (...) {
        // A failed opening of any kind becomes a null socket, which takes the same path as a lost
        // one.
        socket.reset();
    }
    // Checked before any member is read; closeQuietly is static, so it needs no watcher.
    if (!alive.alive()) {
        closeQuietly(std::move(socket));
        co_return;
    }
    if (!socket) {
        lost(generation);
    } else if (disposed_ || generation_ != generation) {
        closeQuietly(std::move(socket));
    } else {
        keep(generation, std::move(socket));
    }
    // lost() raises the generation and may have left the flag to a newer opening, so a stale one
    // must not clear it.
    if (generation_ == generation) connecting_ = false;
}

void GameEventWatch::keep(std::uint64_t generation, std::unique_ptr<GameEventSocket> socket)
{
    socket_ = std::move(socket);
    lastTraffic_ = clock_.monotonicMicros();
    GameEventSocket::Listener listener;
    listener.frame = [this, generation](const GameEventFrame& frame) { receive(generation, frame); };
    listener.done = [this, generation] { lost(generation); };
    listener.error = [this, generation] { lost(generation); };
    socket_->listen(std::move(listener));
    readyTimer_.start(readyLimit, [this, generation] { lost(generation); });
    pingTimer_.start(pingInterval, [this, generation] { ping(generation); });
}

void GameEventWatch::ping(std::uint64_t generation)
{
    if (disposed_ || generation != generation_ || !socket_) return;
    // Whole seconds on the monotonic clock: setting the computer's clock moves nothing here.
    const std::int64_t silentSeconds = (clock_.monotonicMicros() - lastTraffic_) / 1'000'000;
    // Looked at once per ping, so the cut comes at the first ping past the limit: with no answer
    // since the opening the checks see 20, 40 and 60 s, and the socket is lost at 60 s, not 45.
    if (silentSeconds >= silenceLimit.count()) {
        lost(generation);
        return;
    }
    // Started before the send, so that a send that throws leads to lost(), which stops this timer
    // again.
    pingTimer_.start(pingInterval, [this, generation] { ping(generation); });
    try {
        socket_->send(QStringLiteral("ping"));
    } catch (...) {
        lost(generation);
    }
}

bool GameEventWatch::counts(const GameEventNotice& notice) const
{
    if (!options_.roomId) return notice.type == u"hall_changed";
    return notice.type == u"room_changed" && notice.roomId && notice.roomId == options_.roomId;
}

void GameEventWatch::receive(std::uint64_t generation, const GameEventFrame& frame)
{
    // Binary and overlong frames are dropped without ending the socket, and do not count as
    // traffic.
    if (disposed_ || generation != generation_ || !frame.text || frame.text->size() > longestFrame) return;
    const std::optional<GameEventNotice> notice = readGameEventNotice(*frame.text);
    if (!notice) return;
    if (notice->pong) {
        lastTraffic_ = clock_.monotonicMicros();
        return;
    }
    if (notice->type == u"ready") {
        readyTimer_.stop();
        lastTraffic_ = clock_.monotonicMicros();
        // Reset at "ready" and not at the opening: a server that accepts sockets but never gets
        // ready keeps the back-off growing.
        failures_ = 0;
        if (!connected_) {
            connected_ = true;
            const LifeGuard::Watch alive = life_.watch();
            if (options_.onConnection) options_.onConnection(true);
            // The callback may destroy or dispose the watcher, or lose this socket.
            if (!alive.alive() || disposed_ || generation != generation_) return;
        }
        // A "ready" reloads too: it catches up on what changed while the socket was down.
    } else if (!connected_ || !counts(*notice)) {
        return;
    }
    // The first notice sets the moment and later ones do not move it: notices at 0, 30 and 70 ms
    // give one reload at 80 ms.
    if (debounceTimer_.isActive()) return;
    debounceTimer_.start(debounce, [this, generation] {
        if (!disposed_ && generation == generation_ && options_.onChanged) options_.onChanged();
    });
}

void GameEventWatch::lost(std::uint64_t generation)
{
    // A socket may report both an error and its end; the first raises the generation, so the
    // second schedules no other reconnection.
    if (disposed_ || generation != generation_) return;
    ++generation_;
    connecting_ = false;
    stopSocket();
    if (connected_) {
        connected_ = false;
        const LifeGuard::Watch alive = life_.watch();
        if (options_.onConnection) options_.onConnection(false);
        if (!alive.alive() || disposed_) return;
    }
    double jitter = options_.random ? options_.random() : 0.0;
    // Written as a negation so that NaN becomes 0 as well.
    if (!(jitter >= 0.0)) jitter = 0.0;
    jitter = std::min(jitter, 1.0);
    // Waits 1, 2, 4, 8, then 16 s, plus up to half a second: after two failures a jitter of 0.5
    // gives 4.25 s.
    const auto delay = std::chrono::seconds(1 << std::min(failures_, 4))
                       + std::chrono::milliseconds(std::lround(jitter * 500.0));
    ++failures_;
    reconnectTimer_.start(delay, [this] { fireAndForget(open(), "the game event socket"); });
}

void GameEventWatch::stopSocket()
{
    pingTimer_.stop();
    readyTimer_.stop();
    debounceTimer_.stop();
    if (!socket_) return;
    // Silenced before closing: the listener holds a bare pointer to the watcher, and the closing
    // socket may outlive it.
    socket_->listen({});
    closeQuietly(std::move(socket_));
}

void GameEventWatch::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    ++generation_;
    reconnectTimer_.stop();
    stopSocket();
    connected_ = false;
}

void GameEventWatch::closeQuietly(std::unique_ptr<GameEventSocket> socket)
{
    if (!socket) return;
    // The socket is a parameter, not a capture: the coroutine's frame owns it until the close
    // completes, while the lambda itself is gone after this statement.
    [](std::unique_ptr<GameEventSocket> closing) -> QCoro::Task<void> {
        try {
            co_await closing->close();
        } catch (...) {
            // A socket that fails to close is gone all the same.
        }
    }(std::move(socket));
}

QCoro::Task<std::unique_ptr<GameEventSocket>> failedGameEventConnection(std::exception_ptr error)
{
    // Thrown inside the coroutine, so the error reaches whoever awaits the task and not the
    // caller; the co_return below is what makes this a coroutine.
    std::rethrow_exception(error);
    co_return std::unique_ptr<GameEventSocket>();
}

} // namespace kavo
