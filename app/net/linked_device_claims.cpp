// Reading device claims from a token, with a small cache, and the linked-computer route rule.
#include "net/linked_device_claims.h"

#include "base/errors.h"
#include "base/json.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace kavo {
namespace {

// Seconds beyond which "exp" cannot be a time stamp in microseconds.
constexpr std::int64_t maxExpirySeconds = 9'000'000'000'000LL;

std::optional<LinkedDeviceClaims> decodeClaims(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    QByteArray middle = parts[1].toLatin1();
    middle.replace('+', '-').replace('/', '_');
    while (middle.endsWith('=')) middle.chop(1);
    const auto decoded = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                    QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    Json claims;
    try {
        claims = parseJson(*decoded);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    if (!claims.is_object()) return std::nullopt;
    const Json* scope = jsonMember(claims, "scope");
    const Json* sub = jsonMember(claims, "sub");
    const Json* sid = jsonMember(claims, "sid");
    const Json* did = jsonMember(claims, "did");
    const Json* exp = jsonMember(claims, "exp");
    if (!scope || !sub || !sid || !did || !exp) return std::nullopt;
    if (jsonString(*scope) != QStringLiteral("device-auth-v2")) return std::nullopt;
    if (!sub->is_string() || !sid->is_string() || !did->is_string()) return std::nullopt;
    if (!exp->is_number_integer()) return std::nullopt;
    const auto seconds = jsonInt64(*exp);
    if (!seconds || *seconds > maxExpirySeconds || *seconds < -maxExpirySeconds) return std::nullopt;
    LinkedDeviceClaims result{*jsonString(*sub), *jsonString(*sid), Timestamp::fromMillis(*seconds * 1000)};
    if (!isLinkedDeviceEndpoint(result.endpoint())) return std::nullopt;
    return result;
}

struct ClaimsCache {
    QMutex mutex;
    QHash<QString, std::optional<LinkedDeviceClaims>> entries;
};

ClaimsCache& claimsCache()
{
    // Process-wide: a memo of what a token's text says, the same for every program.
    static ClaimsCache cache;
    return cache;
}

} // namespace

std::optional<LinkedDeviceClaims> LinkedDeviceClaims::of(const std::optional<QString>& token)
{
    if (!token || token->isEmpty()) return std::nullopt;
    auto& cache = claimsCache();
    QMutexLocker lock(&cache.mutex);
    if (const auto it = cache.entries.constFind(*token); it != cache.entries.constEnd()) return *it;
    auto claims = decodeClaims(*token);
    // Asked on nearly every state change; a handful of tokens is all a run ever sees.
    if (cache.entries.size() > 8) cache.entries.clear();
    cache.entries.insert(*token, claims);
    return claims;
}

bool linkedDevicePublicPath(QStringView path)
{
    return path.isEmpty() || path == u"/" || path.startsWith(u"/public/");
}

bool linkedDeviceMayRequest(const QByteArray& method, QStringView path)
{
    if (path == u"/devices" || path.startsWith(u"/devices/") || path.startsWith(u"/auth/devices/")) return true;
    const QByteArray verb = method.toUpper();
    if (verb == "GET") {
        if (path == u"/users/me" || path == u"/contacts" || path == u"/contacts/requests" || path == u"/blocks")
            return true;
        // A sent segment is percent-encoded, so a raw control character or space in it is never ours.
        static const QRegularExpression capabilities(QRegularExpression::anchoredPattern(
            QStringLiteral("/contacts/[^/\\x00-\\x20\\x7f]+/capabilities")));
        static const QRegularExpression keys(
            QRegularExpression::anchoredPattern(QStringLiteral("/keys/[^/\\x00-\\x20\\x7f]+")));
        return capabilities.match(path).hasMatch() || keys.match(path).hasMatch();
    }
    if (verb == "POST")
        return path == u"/contacts/preview" || path == u"/contacts/request" || path == u"/contacts/accept" ||
               path == u"/contacts/reject";
    return false;
}

} // namespace kavo
