// What a chat message carries, with the names that deliveries, database rows and manifests use.
#pragma once

#include "base/json_fwd.h"

#include <QString>
#include <QStringView>

#include <array>

namespace kavo {

// The order is the kinds' index; the names are their wire and storage form.
enum class MessageKind { text, image, video, call, file };

inline constexpr std::array<MessageKind, 5> allMessageKinds{MessageKind::text, MessageKind::image,
                                                            MessageKind::video, MessageKind::call,
                                                            MessageKind::file};

[[nodiscard]] QString toWire(MessageKind kind);
// "image", "video", "call" and "file" name those kinds; every other text reads as text.
[[nodiscard]] MessageKind messageKindFromWire(QStringView name);
// As above for a decoded value: anything that is not one of the four names (also a missing one) is text.
[[nodiscard]] MessageKind messageKindFromJson(const Json& value);
// image, video and file carry an encrypted media file.
[[nodiscard]] bool isMediaKind(MessageKind kind);

} // namespace kavo
