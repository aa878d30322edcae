// One text frame of the game event socket read as a notice: the server's "pong", or a JSON object with its
// "type" and, for a room's change, its "room_id".
#pragma once

#include <QString>

#include <optional>

namespace kavo {

struct GameEventNotice {
    bool pong = false;
    QString type;                  // empty when the object names none as text
    std::optional<QString> roomId; // when the object names one as text
};

// None when the frame is no notice: neither "pong" nor JSON text of an object.
[[nodiscard]] std::optional<GameEventNotice> readGameEventNotice(const QString& text);

} // namespace kavo
