// The game event socket: one open WebSocket with its incoming frames, and its opening with the session's
// headers within 8 s.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class Clock;

// A text frame, or the bytes of a binary one.
struct GameEventFrame {
    std::optional<QString> text;
    QByteArray bytes;
};

class GameEventSocket {
public:
    // Told of each frame, of the end of the stream and of a failure of it, each on its own turn of the
    // event loop (never from inside the socket's own code).
    struct Listener {
        std::function<void(const GameEventFrame&)> frame;
        std::function<void()> done;
        std::function<void()> error;
    };

    virtual ~GameEventSocket() = default;
    // Replaces the listener; an empty one hears nothing more.
    virtual void listen(Listener listener) = 0;
    // One text frame; SocketError when the socket cannot take it.
    virtual void send(const QString& text) = 0;
    // Closes normally, without a code; completes when closed.
    virtual QCoro::Task<void> close() = 0;
};

inline constexpr std::chrono::seconds gameEventConnectLimit{8};

// The largest message and frame the socket takes: the protocol's texts are at most 1,024 UTF-16 units, three
// UTF-8 bytes each at most. A larger one closes the socket before its bytes are held (the watcher opens
// another), where Qt's own limit would hold about 2 GiB.
inline constexpr qint64 gameEventLargestFrame = 3 * 1024;

// Opens the socket with "Authorization", "X-KAVO-Mahjong" and "X-KAVO-Games". TimeoutError "Game connection
// timed out" after 8 s on the clock (the opening is aborted then), SocketError when the connection fails.
QCoro::Task<std::unique_ptr<GameEventSocket>> connectGameEvents(QUrl url, QString token, Clock& clock);

// What an opening fails with in a build without WebSockets (a SocketError): online games are unavailable.
inline constexpr char kOnlineGamesUnavailable[] = "Online games are not available in this build";

// An opening that fails with the error at once.
QCoro::Task<std::unique_ptr<GameEventSocket>> failedGameEventConnection(std::exception_ptr error);

} // namespace kavo
