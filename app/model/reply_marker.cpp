// Writing and reading the reply marker.
#include "model/reply_marker.h"

#include "base/errors.h"
#include "base/json.h"

namespace kavo {
namespace {
constexpr qsizetype kMaxReplyIdLength = 256;
} // namespace

QString encodeReplyText(const QString& body, const std::optional<QString>& replyToId)
{
    if (!replyToId) return body;
    Json marker = Json::object();
    marker["body"] = body;
    marker["reply_to"] = *replyToId;
    return replyMarkerHead.toString() + dumpJsonText(marker);
}

ReplyText decodeReplyText(const QString& text, const std::optional<QString>& replyToId)
{
    if (replyToId) return {text, replyToId};
    if (!text.startsWith(replyMarkerHead)) return {text, std::nullopt};
    Json value;
    try {
        value = parseJson(text.mid(replyMarkerHead.size()));
    } catch (const FormatError&) {
        // A broken marker is shown as the plain text it is.
        return {text, std::nullopt};
    }
    const auto body = jsonString(value.is_object() ? value.value("body", Json()) : Json());
    const auto replyTo = jsonString(value.is_object() ? value.value("reply_to", Json()) : Json());
    if (!body || !replyTo || replyTo->isEmpty() || replyTo->size() > kMaxReplyIdLength) return {text, std::nullopt};
    return {*body, *replyTo};
}

} // namespace kavo
