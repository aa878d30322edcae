// The media key of a group video call and its envelopes: who in a group counts as trusted, the 32-byte
// key with its binding, and sealing the key to each other member and opening one's own.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"
#include "crypto/random_source.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kavo {

struct GroupCallMember final {
    QString id;
    QString publicKey;
    QString pinnedKey;
    QString name;
    bool reachable = false;

    // Listed with a key, that key pinned here, and reachable.
    [[nodiscard]] bool trusted() const { return !publicKey.isEmpty() && publicKey == pinnedKey && reachable; }
};

struct GroupCallGroup final {
    QString id;
    std::int64_t revision = 0;
    QList<GroupCallMember> members;

    // A group of at least two distinct, trusted members, the user among them, at a real revision.
    [[nodiscard]] bool allows(const QString& userId) const;
    [[nodiscard]] const GroupCallMember* member(const QString& memberId) const;
};

// The media key of one call. The bytes are a private copy; destroy() overwrites them with zeros.
class GroupCallKey final {
public:
    static constexpr qsizetype length = 32;

    // FormatError "Invalid media key" unless exactly 32 bytes.
    GroupCallKey(QString callId, QString groupId, std::int64_t revision, QString senderId, QString keyId,
                 Timestamp expiresAt, const QByteArray& bytes);
    ~GroupCallKey();
    GroupCallKey(const GroupCallKey&) = delete;
    GroupCallKey& operator=(const GroupCallKey&) = delete;

    [[nodiscard]] const QString& callId() const { return callId_; }
    [[nodiscard]] const QString& groupId() const { return groupId_; }
    [[nodiscard]] std::int64_t revision() const { return revision_; }
    [[nodiscard]] const QString& senderId() const { return senderId_; }
    [[nodiscard]] const QString& keyId() const { return keyId_; }
    [[nodiscard]] Timestamp expiresAt() const { return expiresAt_; }
    [[nodiscard]] std::int64_t expiresAtSeconds() const;

    [[nodiscard]] bool destroyed() const { return bytes_->isEmpty(); }
    // The array that holds the bytes now; after destroy() the array the key held reads all zeros.
    [[nodiscard]] std::shared_ptr<const QByteArray> bytes() const { return bytes_; }
    // Padded base64url of the bytes (44 characters); StateError "Media key destroyed" once destroyed.
    [[nodiscard]] QString sdkKey() const;
    void destroy();

private:
    QString callId_;
    QString groupId_;
    std::int64_t revision_ = 0;
    QString senderId_;
    QString keyId_;
    Timestamp expiresAt_;
    std::shared_ptr<QByteArray> bytes_;
};

class GroupCallCrypto final {
public:
    using Seal = std::function<QCoro::Task<QString>(QString plaintext, QString publicKey)>;
    using Open = std::function<QCoro::Task<QString>(QString ciphertext, QString publicKey)>;

    // A key lives at most this long after it was made.
    static constexpr std::int64_t maxKeyLifetimeSeconds = 1800;

    GroupCallCrypto(Seal encryptFor, Open decryptFrom, crypto::RandomSource random);

    // The prefix, "-" and 24 random bytes as 48 lowercase hex digits.
    [[nodiscard]] QString newId(const QString& prefix) const;
    // StateError "Untrusted group membership" unless the group allows the user.
    [[nodiscard]] std::shared_ptr<GroupCallKey> generate(const GroupCallGroup& group, const QString& userId,
                                                         Timestamp expiresAt) const;
    // One envelope per other member, sealed one after the other.
    [[nodiscard]] QCoro::Task<Json> envelopes(std::shared_ptr<GroupCallKey> key, GroupCallGroup group) const;
    // The key of an invitation for this user, once every binding agrees.
    [[nodiscard]] QCoro::Task<std::shared_ptr<GroupCallKey>> open(Json invitation, GroupCallGroup group,
                                                                 QString userId, Timestamp now) const;

private:
    Seal encryptFor_;
    Open decryptFrom_;
    crypto::RandomSource random_;
};

} // namespace kavo
