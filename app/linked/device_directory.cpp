// Parsing device directories, their fingerprints and safety-key summaries, and the directory cache.
#include "linked/device_directory.h"

#include "base/json.h"
#include "crypto/device_endpoint.h"

#include <QCryptographicHash>

#include <algorithm>

namespace kavo {

// Turns relay JSON into device directories and derives fingerprints, key lookups and the
// safety-key summary from them. Parsing is strict within one directory and lenient across the map:
// a bad endpoint drops its whole directory, while parseAll keeps the other users. What counts as a
// computer is decided by linked() alone, which the fingerprints, the summary and the linked-key
// test share. The cache holds each directory and its storing time in two maps under the same user
// id, so both have to be written and removed together.
bool DeviceEndpoint::linked() const
{
    return crypto::isLinkedDeviceEndpoint(name);
}

std::optional<DeviceEndpoint> DeviceEndpoint::tryParse(const Json& json)
{
    if (!json.is_object()) return std::nullopt;
    const Json* name = jsonMember(json, "endpoint");
    const Json* key = jsonMember(json, "public_key");
    const std::optional<QString> nameText = name ? jsonString(*name) : std::nullopt;
    const std::optional<QString> keyText = key ? jsonString(*key) : std::nullopt;
    // An empty key passes here as long as the member is text; keyOf and isLinkedKey later treat it
    // as no key.
    if (!nameText || !keyText || !crypto::isDeviceEndpoint(*nameText)) return std::nullopt;
    return DeviceEndpoint{*nameText, *keyText};
}

std::optional<DeviceDirectory> DeviceDirectory::tryParse(const Json& json, Timestamp now)
{
    if (!json.is_object()) return std::nullopt;
    const Json* user = jsonMember(json, "user_id");
    const Json* version = jsonMember(json, "version");
    const Json* endpoints = jsonMember(json, "endpoints");
    const std::optional<QString> userText = user ? jsonString(*user) : std::nullopt;
    const std::optional<QString> versionText = version ? jsonString(*version) : std::nullopt;
    // An empty version is accepted, an empty user id is not. An empty endpoint array is valid and
    // gives a directory without devices.
    if (!userText || userText->isEmpty() || !versionText || !endpoints || !endpoints->is_array()) return std::nullopt;
    DeviceDirectory directory;
    directory.userId = *userText;
    directory.version = *versionText;
    const Json* multi = jsonMember(json, "multi_device");
    // A missing or non-boolean flag counts as false instead of rejecting the directory. The type
    // is tested first, so get<bool>() runs on a boolean only.
    directory.multiDevice = multi && multi->is_boolean() && multi->get<bool>();
    for (const Json& element : *endpoints) {
        std::optional<DeviceEndpoint> endpoint = DeviceEndpoint::tryParse(element);
        // Skipping the bad entry would return a directory with a silently shortened device list,
        // so the whole directory is refused.
        if (!endpoint) return std::nullopt;
        directory.endpoints.append(*endpoint);
    }
    directory.fetchedAt = now;
    return directory;
}

QMap<QString, DeviceDirectory> DeviceDirectory::parseAll(const Json& json, Timestamp now)
{
    QMap<QString, DeviceDirectory> result;
    if (!json.is_object()) return result;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        std::optional<DeviceDirectory> directory = tryParse(it.value(), now);
        // An entry under "a" whose own "user_id" is "b" is dropped; otherwise b's devices would be
        // looked up as a's.
        if (directory && directory->userId == key) result.insert(key, *directory);
    }
    return result;
}

// The pointer leads into this directory's list and ends with it or with a change to the list. If a
// name occurs twice, the first one wins.
const DeviceEndpoint* DeviceDirectory::endpoint(const QString& name) const
{
    for (const DeviceEndpoint& endpoint : endpoints)
        if (endpoint.name == name) return &endpoint;
    return nullptr;
}

std::optional<QString> DeviceDirectory::keyOf(const QString& name) const
{
    const DeviceEndpoint* found = endpoint(name);
    // An unknown endpoint and one listed with an empty key give the same answer, so callers need a
    // single test.
    if (!found || found->publicKey.isEmpty()) return std::nullopt;
    return found->publicKey;
}

QList<DeviceEndpoint> DeviceDirectory::linkedEndpoints() const
{
    QList<DeviceEndpoint> linked;
    for (const DeviceEndpoint& endpoint : endpoints)
        if (endpoint.linked()) linked.append(endpoint);
    return linked;
}

bool DeviceDirectory::hasLinkedDevices() const
{
    return std::any_of(endpoints.begin(), endpoints.end(), [](const DeviceEndpoint& e) { return e.linked(); });
}

bool DeviceDirectory::isLinkedKey(const QString& key) const
{
    // Endpoints may carry an empty key, and an empty search text would match such a computer.
    if (key.isEmpty()) return false;
    return std::any_of(endpoints.begin(), endpoints.end(),
                       [&](const DeviceEndpoint& e) { return e.linked() && e.publicKey == key; });
}

QStringList DeviceDirectory::fingerprints() const
{
    QStringList prints;
    for (const DeviceEndpoint& endpoint : linkedEndpoints())
        prints.append(computerFingerprint(endpoint.name, endpoint.publicKey));
    // Sorting makes the result independent of the order in which the endpoints were listed, so two
    // lists can be compared directly.
    prints.sort();
    return prints;
}

QString DeviceDirectory::safetyKeySummary() const
{
    QStringList keys;
    for (const DeviceEndpoint& endpoint : linkedEndpoints()) keys.append(endpoint.publicKey);
    keys.sort();
    // The flag and the primary key keep the first two lines and only the computers are sorted:
    // true, primary key "A" and computers "C", "B" give the lines true, A, B, C. A missing primary
    // key leaves its line empty, so a computer's key can't move up into its place.
    QStringList lines{multiDevice ? QStringLiteral("true") : QStringLiteral("false"), keyOf(QStringLiteral("p")).value_or(QString())};
    lines.append(keys);
    return lines.join(QLatin1Char('\n'));
}

QString computerFingerprint(const QString& endpoint, const QString& publicKey)
{
    // The separator keeps name and key apart: without it "d:1" with key "2k" and "d:12" with key
    // "k" would hash the same text.
    const QByteArray digest =
        QCryptographicHash::hash((endpoint + QLatin1Char('|') + publicKey).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(24));
}

// Gives back an entry however old it is; isFresh answers for the age. The pointer leads into the
// cache, so don't keep it across putAll, remove or clear.
const DeviceDirectory* DeviceDirectoryCache::find(const QString& userId) const
{
    const auto found = entries_.constFind(userId);
    return found == entries_.constEnd() ? nullptr : &found.value();
}

bool DeviceDirectoryCache::isFresh(const QString& userId, std::int64_t monotonicNow) const
{
    const auto stored = storedAt_.constFind(userId);
    // The limit itself is already stale: an age of 14,999,999 microseconds is fresh, 15,000,000 is
    // not. A user without an entry is not fresh.
    return stored != storedAt_.constEnd() && entries_.contains(userId) && monotonicNow - stored.value() < freshMicros;
}

void DeviceDirectoryCache::putAll(const QMap<QString, DeviceDirectory>& directories, std::int64_t monotonicNow)
{
    // Merges into the cache: users absent from the given map keep their earlier directory and
    // storing time.
    for (auto it = directories.begin(); it != directories.end(); ++it) {
        entries_.insert(it.key(), it.value());
        storedAt_.insert(it.key(), monotonicNow);
    }
}

} // namespace kavo
