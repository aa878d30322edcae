// Keeps one game event socket open for a hall or a room: readiness, keep-alive, silence, debounced change
// notices and reconnection with back-off. It carries no game state: a notice only asks for a reload.
#pragma once

#include "base/clock.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "social/game_event_notice.h"
#include "social/game_event_socket.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class GameEventWatch final {
public:
    static constexpr std::chrono::seconds readyLimit{8};
    static constexpr std::chrono::seconds pingInterval{20};
    static constexpr std::chrono::seconds silenceLimit{45};
    static constexpr std::chrono::milliseconds debounce{80};
    static constexpr int longestFrame = 1024;

    struct Options {
        // Opens a new socket; may fail.
        std::function<QCoro::Task<std::unique_ptr<GameEventSocket>>()> connect;
        // Reconnection jitter, 0 to 1.
        std::function<double()> random;
        // True when the server said "ready", false when a ready socket is lost.
        std::function<void(bool)> onConnection;
        // The watched hall or room changed.
        std::function<void()> onChanged;
        // None: a hall ("hall_changed"); a room id: that room ("room_changed").
        std::optional<QString> roomId;
        // Timers, and the monotonic time of the silence check.
        Clock* clock = nullptr;
    };

    explicit GameEventWatch(Options options);
    ~GameEventWatch();
    GameEventWatch(const GameEventWatch&) = delete;
    GameEventWatch& operator=(const GameEventWatch&) = delete;

    // Opens the first socket.
    void start();
    // Ends the watcher for good without telling onConnection; safe to call more than once.
    void dispose();
    // The server said "ready" on the current socket.
    [[nodiscard]] bool connected() const { return connected_; }

private:
    QCoro::Task<void> open();
    void keep(std::uint64_t generation, std::unique_ptr<GameEventSocket> socket);
    void receive(std::uint64_t generation, const GameEventFrame& frame);
    void ping(std::uint64_t generation);
    void lost(std::uint64_t generation);
    void stopSocket();
    [[nodiscard]] bool counts(const GameEventNotice& notice) const;
    static void closeQuietly(std::unique_ptr<GameEventSocket> socket);

    Options options_;
    Clock& clock_;
    std::unique_ptr<GameEventSocket> socket_;
    ClockTimer reconnectTimer_;
    ClockTimer pingTimer_;
    ClockTimer readyTimer_;
    ClockTimer debounceTimer_;
    bool disposed_ = false;
    bool connected_ = false;
    bool connecting_ = false;
    std::uint64_t generation_ = 0;
    int failures_ = 0;
    std::int64_t lastTraffic_ = 0;
    LifeGuard life_;
};

} // namespace kavo
