// Wire names of the message kinds.
#include "model/message_kind.h"

#include "base/json.h"

namespace kavo {

QString toWire(MessageKind kind)
{
    switch (kind) {
    case MessageKind::text: return QStringLiteral("text");
    case MessageKind::image: return QStringLiteral("image");
    case MessageKind::video: return QStringLiteral("video");
    case MessageKind::call: return QStringLiteral("call");
    case MessageKind::file: return QStringLiteral("file");
    }
    return QStringLiteral("text");
}

MessageKind messageKindFromWire(QStringView name)
{
    if (name == u"image") return MessageKind::image;
    if (name == u"video") return MessageKind::video;
    if (name == u"call") return MessageKind::call;
    if (name == u"file") return MessageKind::file;
    return MessageKind::text;
}

MessageKind messageKindFromJson(const Json& value)
{
    const auto name = jsonString(value);
    return name ? messageKindFromWire(*name) : MessageKind::text;
}

bool isMediaKind(MessageKind kind)
{
    return kind == MessageKind::image || kind == MessageKind::video || kind == MessageKind::file;
}

} // namespace kavo
