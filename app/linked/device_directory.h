// One user's device directory as the relay lists it: endpoints with their public keys, a version and the
// multi-device flag, and the short-lived cache of the linked-device controller.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kavo {

struct DeviceEndpoint {
    QString name;      // "p" or "d:" and a session id
    QString publicKey; // base64 as received, possibly empty

    [[nodiscard]] bool linked() const;
    [[nodiscard]] static std::optional<DeviceEndpoint> tryParse(const Json& json);
};

struct DeviceDirectory {
    QString userId;
    QString version; // opaque; sent back with relayed sends
    bool multiDevice = false;
    QList<DeviceEndpoint> endpoints;
    Timestamp fetchedAt;

    // None unless "user_id" is non-empty text, "version" text and every endpoint valid.
    [[nodiscard]] static std::optional<DeviceDirectory> tryParse(const Json& json, Timestamp now);
    // An object of user id to directory: the entries that parse and whose "user_id" is their key.
    [[nodiscard]] static QMap<QString, DeviceDirectory> parseAll(const Json& json, Timestamp now);

    [[nodiscard]] const DeviceEndpoint* endpoint(const QString& name) const;
    [[nodiscard]] std::optional<QString> keyOf(const QString& name) const;
    [[nodiscard]] QList<DeviceEndpoint> linkedEndpoints() const;
    [[nodiscard]] bool hasLinkedDevices() const;
    [[nodiscard]] bool isLinkedKey(const QString& key) const;

    // One fingerprint per linked endpoint, sorted.
    [[nodiscard]] QStringList fingerprints() const;
    // Multi device, the key of "p" and the sorted keys of the computers, one per line: equal summaries mean
    // an equal safety code.
    [[nodiscard]] QString safetyKeySummary() const;
};

// The first 24 hex digits of SHA-256 over "<endpoint>|<public key>".
[[nodiscard]] QString computerFingerprint(const QString& endpoint, const QString& publicKey);

class DeviceDirectoryCache final {
public:
    static constexpr std::int64_t freshMicros = 15'000'000;

    [[nodiscard]] const DeviceDirectory* find(const QString& userId) const;
    // Age is counted on the monotonic clock (microseconds), so a change of the system time neither keeps
    // a directory fresh nor ages it.
    [[nodiscard]] bool isFresh(const QString& userId, std::int64_t monotonicNow) const;
    void putAll(const QMap<QString, DeviceDirectory>& directories, std::int64_t monotonicNow);
    void remove(const QString& userId)
    {
        entries_.remove(userId);
        storedAt_.remove(userId);
    }
    void clear()
    {
        entries_.clear();
        storedAt_.clear();
    }

private:
    QMap<QString, DeviceDirectory> entries_;
    QMap<QString, std::int64_t> storedAt_; // monotonic micros
};

} // namespace kavo
