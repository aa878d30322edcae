// The adapters behind the game event socket: each opens the socket over one WebSocket library. A build holds
// those its libraries allow (chosen at configure time); connectGameEvents uses the first of them.
#pragma once

#include "social/game_event_socket.h"

#include <QString>

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace kavo {

class Clock;

using GameEventConnector = QCoro::Task<std::unique_ptr<GameEventSocket>> (*)(QUrl url, QString token, Clock& clock);

struct GameEventAdapter {
    QString name;
    GameEventConnector connect = nullptr;
};

// Every adapter of this build, the one connectGameEvents uses first; empty in a build without one.
[[nodiscard]] std::vector<GameEventAdapter> gameEventAdapters();

// Over Qt WebSockets (defined only in a build with it).
QCoro::Task<std::unique_ptr<GameEventSocket>> connectQtGameEvents(QUrl url, QString token, Clock& clock);
// Over libwebsockets, serviced on a thread of its own (defined only in a build with it).
QCoro::Task<std::unique_ptr<GameEventSocket>> connectLwsGameEvents(QUrl url, QString token, Clock& clock);

namespace detail {

// A wait for the first of several events on the interface thread, resumed from the event loop.
struct GameEventSignalWait {
    bool settled = false;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    // The clock still keeps the opening's limit timer (see GameEventLimitHold).
    bool limitHeld = false;

    void settle(std::exception_ptr failure = nullptr)
    {
        if (settled) return;
        settled = true;
        error = std::move(failure);
        if (auto handle = std::exchange(waiter, nullptr)) handle.resume();
    }
};

struct GameEventSignalAwaiter {
    std::shared_ptr<GameEventSignalWait> wait;
    bool await_ready() const noexcept { return wait->settled; }
    void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
    void await_resume() const noexcept {}
};

// Lives in the callback of an opening's limit timer only, so it goes when the clock drops the timer: when it
// fired, or when the clock itself went. An opening that completes with its limit no longer held has outlived
// the clock (and its owner), and hands out no socket that would use it.
struct GameEventLimitHold {
    std::weak_ptr<GameEventSignalWait> wait;
    explicit GameEventLimitHold(const std::shared_ptr<GameEventSignalWait>& of) : wait(of) { of->limitHeld = true; }
    GameEventLimitHold(const GameEventLimitHold&) = delete;
    GameEventLimitHold& operator=(const GameEventLimitHold&) = delete;
    ~GameEventLimitHold()
    {
        if (const auto held = wait.lock()) held->limitHeld = false;
    }
};

// The failure of an opening that completed after its clock went.
inline constexpr char kGameEventClockGone[] = "Game connection outlived its clock";

} // namespace detail
} // namespace kavo
