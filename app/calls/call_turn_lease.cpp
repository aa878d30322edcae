// Validating a TURN lease against its time windows and the credentials it was issued with.
#include "calls/call_turn_lease.h"

#include "base/errors.h"
#include "base/json.h"
#include "calls/call_ice_servers.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace kavo {

namespace {

constexpr std::int64_t microsPerSecond = 1'000'000;

[[noreturn]] void invalidProvenance()
{
    throw StateError("Invalid short-lived owned TURN provenance");
}

// The type is tested first because get<std::string>() throws on any other JSON type. The admission
// ids must have this form too.
bool isLeaseId(const Json& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_-]{8,128}$"));
    return value.is_string() && pattern.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// A missing key, a non-object and an explicit null all come back as null, so lookups can be
// chained without checks. Otherwise the reference points into the given object and lives no longer
// than it.
const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object()) return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::optional<Timestamp> instant(const Json& value)
{
    if (!value.is_string()) return std::nullopt;
    return Timestamp::tryParse(QString::fromStdString(value.get<std::string>()));
}

// Whole seconds from earlier to later, truncated toward zero.
std::int64_t wholeSeconds(Timestamp later, Timestamp earlier)
{
    // Because of the truncation, 1.9 seconds count as 1, and an upper limit of 120 admits anything
    // below 121 seconds.
    return later.microsSince(earlier) / microsPerSecond;
}

// One bad entry refuses the whole lease. Duplicates are kept in the list and collapse only in the
// set that parse builds.
QStringList ownedUrlsOf(const Json& value)
{
    static const QRegularExpression turnUrl(QStringLiteral("^turns?:"));
    if (!value.is_array() || value.empty() || value.size() > 128) invalidProvenance();
    QStringList urls;
    for (const Json& url : value) {
        if (!url.is_string()) invalidProvenance();
        const QString text = QString::fromStdString(url.get<std::string>());
        if (text.size() > 512 || !turnUrl.match(text).hasMatch()) invalidProvenance();
        urls.append(text);
    }
    return urls;
}

// The first ":"-separated part of a TURN username as an integer, when it has one.
std::optional<std::int64_t> usernameExpiry(const Json& username)
{
    if (!username.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(username.get<std::string>());
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // "1700000000:abc" yields 1700000000, while a name without a colon, or with text or nothing
    // before it, yields none.
    if (colon < 0) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.left(colon).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

} // namespace

CallTurnLease::CallTurnLease(QString leaseId, Timestamp expiresAt, Timestamp refreshAt, QStringList ownedUrls)
    : leaseId_(std::move(leaseId)), expiresAt_(expiresAt), refreshAt_(refreshAt), ownedUrls_(std::move(ownedUrls))
{
}

// An absent lease is normal and gives none, but once one is present every doubt throws. The checks
// run from the policy through the time windows to the ICE credentials, and the lease is built only
// after all have passed.
std::optional<CallTurnLease> CallTurnLease::parse(const Json& answer, const Json& iceServers, Timestamp requestTime)
{
    const Json& lease = member(answer, "owned_turn_refresh");
    if (lease.is_null()) return std::nullopt;
    const Json& version = member(lease, "version");
    // The version must be a JSON integer, so 1.0 and "1" are refused like any other version.
    if (!lease.is_object() || !version.is_number_integer() || version.get<std::int64_t>() != 1 ||
        member(lease, "policy") != "offerer-coordinated-ice-v1")
        throw StateError("Unsupported owned TURN refresh policy");

    // The time windows and the form of every field.
    const Json& leaseId = member(lease, "lease_id");
    if (!isLeaseId(leaseId)) invalidProvenance();
    const Json& admissions = member(lease, "admission_ids");
    if (!admissions.is_array() || admissions.empty() || admissions.size() > 16 ||
        !std::all_of(admissions.begin(), admissions.end(), isLeaseId))
        invalidProvenance();
    const QStringList owned = ownedUrlsOf(member(lease, "owned_urls"));
    const auto issuedAt = instant(member(lease, "issued_at"));
    const auto expiresAt = instant(member(lease, "expires_at"));
    if (!issuedAt || !expiresAt) invalidProvenance();
    // The issue time may lie up to 5 seconds ahead of the request time, which tolerates a small
    // error in the estimated server clock.
    if (*issuedAt > requestTime.plusMicros(5 * microsPerSecond)) invalidProvenance();
    if (wholeSeconds(requestTime, *issuedAt) > 120) invalidProvenance();
    const std::int64_t lifetime = wholeSeconds(*expiresAt, *issuedAt);
    if (lifetime < 15 || lifetime > 120) invalidProvenance();
    // A valid lifetime is not enough, as part of it may be used up: a 60-second lease issued 55
    // seconds before the request has 5 left and is refused.
    if (wholeSeconds(*expiresAt, requestTime) < 10) invalidProvenance();
    const Json& refreshAfter = member(lease, "refresh_after_seconds");
    if (!refreshAfter.is_number_integer()) invalidProvenance();
    // An unsigned number beyond the signed range is far above any lifetime.
    const std::int64_t refreshSeconds =
        refreshAfter.is_number_unsigned() && refreshAfter.get<std::uint64_t>() > std::uint64_t(lifetime)
            ? lifetime
            : refreshAfter.get<std::int64_t>();
    // The refresh keeps at least 5 seconds from both ends: a lifetime of 60 allows 5 to 55. A
    // larger unsigned value was replaced by the lifetime itself, which always fails here.
    if (refreshSeconds < 5 || refreshSeconds > lifetime - 5) invalidProvenance();

    // The credentials the lease was issued with: every entry that serves an owned URL carries them.
    const bool wholeSecond = expiresAt->micros() % microsPerSecond == 0;
    // The username carries its expiry in whole seconds, so an expiry of 1,700,000,000,000,000 µs
    // has to match the prefix 1700000000. With a fraction of a second in the lease, no entry can
    // match.
    const std::int64_t expirySeconds = expiresAt->micros() / microsPerSecond;
    const QSet<QString> distinct(owned.begin(), owned.end());
    QSet<QString> covered;
    for (const Json& entry : iceServers) {
        if (!entry.is_object()) continue;
        QSet<QString> servedHere;
        for (const Json& url : iceServerUrls(entry)) {
            if (!url.is_string()) continue;
            const QString text = QString::fromStdString(url.get<std::string>());
            if (distinct.contains(text)) servedHere.insert(text);
        }
        // Entries without an owned URL are passed over, so other servers may carry credentials of
        // any form.
        if (servedHere.isEmpty()) continue;
        const auto expiry = usernameExpiry(member(entry, "username"));
        const Json& credential = member(entry, "credential");
        if (!wholeSecond || !expiry || *expiry != expirySeconds || !credential.is_string() ||
            credential.get<std::string>().empty())
            throw StateError("Owned TURN lease does not match issued credentials");
        covered.unite(servedHere);
    }
    // Only owned URLs enter the covered set, so comparing sizes suffices: three distinct URLs with
    // two served means one is missing.
    if (covered.size() < distinct.size()) throw StateError("Owned TURN lease endpoints are missing");

    // The refresh point counts from the issue time, not from the request, so a delayed answer does
    // not postpone it.
    return CallTurnLease(QString::fromStdString(leaseId.get<std::string>()), *expiresAt,
                         issuedAt->plusMicros(refreshSeconds * microsPerSecond), owned);
}

// With 20 seconds between refresh and expiry the margin is 10; with 5 the half is 2 and is raised
// to 3.
std::chrono::seconds CallTurnLease::cacheMargin() const
{
    const std::int64_t half = wholeSeconds(expiresAt_, refreshAt_) / 2;
    return std::chrono::seconds(std::clamp<std::int64_t>(half, 3, 20));
}

// Both conditions are needed: the same lease delivered again replaces nothing, nor does a
// different one that expires at the same time or sooner.
bool CallTurnLease::supersedes(const CallTurnLease& other) const
{
    return leaseId_ != other.leaseId_ && expiresAt_ > other.expiresAt_;
}

} // namespace kavo
