// Fresh ids, the refresh id of a signal and the inner signal.
#include "calls/call_signal_forms.h"

#include "base/bytes.h"
#include "base/json.h"

#include <QRegularExpression>

namespace kavo {

namespace {

constexpr int idRandomBytes = 18;

} // namespace

QString newCallId(const QString& prefix)
{
    // 18 bytes fill exactly 24 base64url characters, so "signal" gives an id of 31 characters.
    // With a prefix of letters, digits, "_" or "-" it fits the pattern callRefreshId accepts.
    const QByteArray random = secureRandomBytes(idRandomBytes);
    return prefix + QLatin1Char('-') +
           QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QString> callRefreshId(const Json& inner)
{
    static const QRegularExpression valid(QStringLiteral("^[a-zA-Z0-9_-]{8,128}$"));
    const Json* protocol = jsonMember(inner, "ice_refresh_protocol");
    // A protocol that is no integer reads as none, which also differs from 1 and is refused.
    if (!protocol || jsonInt64(*protocol) != 1) return std::nullopt;
    const Json* id = jsonMember(inner, "ice_refresh_id");
    const std::optional<QString> text = id ? jsonString(*id) : std::nullopt;
    if (!text || !valid.match(*text).hasMatch()) return std::nullopt;
    return text;
}

Json callInnerSignal(const QString& callId, const QString& type, const Json& payload)
{
    Json inner = Json::object();
    inner["v"] = 1;
    inner["call_id"] = callId.toStdString();
    inner["type"] = type.toStdString();
    // The payload is written last, so an entry named like one of the three fields above replaces
    // it. A payload that is no object adds nothing.
    if (payload.is_object())
        for (const auto& [key, value] : payload.items()) inner[key] = value;
    return inner;
}

} // namespace kavo
