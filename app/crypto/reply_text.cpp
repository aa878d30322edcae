// The reply marker as the conversation records write it; kept to this one function so the records'
// own encoder can take its place.
#include "crypto/reply_text.h"

#include "base/json.h"

namespace kavo::crypto {

QString replyTextOf(const QString& body, const std::optional<QString>& replyId)
{
    if (!replyId) return body;
    Json marker = Json::object();
    marker["body"] = body;
    marker["reply_to"] = *replyId;
    return QStringLiteral("RADI_DIVID_A1\n") + dumpJsonText(marker);
}

} // namespace kavo::crypto
