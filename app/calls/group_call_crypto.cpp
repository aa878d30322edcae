// The media key of a group video call and its envelopes.
#include "calls/group_call_crypto.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/group_call_key_envelope.h"

#include <QSet>

#include <cstring>

namespace kavo {

namespace {

// Makes, seals and opens the media key of one group call. generate draws the ids and the bytes
// once the group passes allows, envelopes seals the key separately for each other member, and open
// checks the invitation before decrypting and the clear text after it. Encryption and randomness
// are functions given to the constructor. The key object owns its bytes and zeroes them when
// destroyed.
constexpr qsizetype idBytes = 24;

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

Json envelopeText(const GroupCallKey& key, const QString& recipientId)
{
    // Reached anew for each recipient. A key destroyed while an earlier envelope was being sealed
    // stops the rest with an error instead of sending out an empty key.
    if (key.destroyed()) throw StateError("Media key destroyed");
    Json clear = Json::object();
    clear["v"] = 1;
    clear["type"] = "group-video-key";
    clear["call_id"] = key.callId();
    clear["group_id"] = key.groupId();
    clear["revision"] = key.revision();
    clear["sender_id"] = key.senderId();
    clear["recipient_id"] = recipientId;
    clear["key_id"] = key.keyId();
    clear["expires_at"] = key.expiresAtSeconds();
    clear["media_key"] = base64Url(*key.bytes());
    return clear;
}

QCoro::Task<Json> sealEnvelopes(GroupCallCrypto::Seal seal, std::shared_ptr<GroupCallKey> key, GroupCallGroup group)
{
    // The group must be at the very revision the key was made for, so a membership change since
    // then prevents sealing.
    if (!group.allows(key->senderId()) || group.id != key->groupId() || group.revision != key->revision())
        throw StateError("Group changed");
    Json list = Json::array();
    for (const GroupCallMember& member : group.members) {
        // The sender already holds the key: a group of three members gives two envelopes.
        if (member.id == key->senderId()) continue;
        const QString clear = dumpJsonText(envelopeText(*key, member.id));
        auto sealing = seal(clear, member.publicKey);
        const QString ciphertext = co_await std::move(sealing);
        Json element = Json::object();
        element["receiver_id"] = member.id;
        element["receiver_public_key"] = member.publicKey;
        element["ciphertext"] = ciphertext;
        list.push_back(std::move(element));
    }
    co_return list;
}

QCoro::Task<std::shared_ptr<GroupCallKey>> openEnvelope(GroupCallCrypto::Open decrypt, Json invitation,
                                                        GroupCallGroup group, QString userId, Timestamp now)
{
    // Runs before the decryption, so an invitation rejected here is not decrypted. The clear text
    // is then checked against the same invitation, group and user.
    const GroupCallSealedKey sealed = checkedGroupCallInvitation(invitation, group, userId, now);
    auto opening = decrypt(sealed.ciphertext, sealed.ownerKey);
    const QString clearText = co_await std::move(opening);
    co_return groupCallKeyFromEnvelope(clearText, invitation, group, userId, sealed, now);
}

} // namespace

bool GroupCallGroup::allows(const QString& userId) const
{
    // One bad member fails the whole group, not just that member. With A and B trusted and C
    // unreachable, the answer is false even for A.
    if (id.isEmpty() || revision <= 0 || members.size() < 2) return false;
    QSet<QString> seen;
    bool userFound = false;
    for (const GroupCallMember& candidate : members) {
        if (candidate.id.isEmpty() || !candidate.trusted() || seen.contains(candidate.id)) return false;
        seen.insert(candidate.id);
        // The loop goes on after the user is found, because later members must still pass the
        // trust and duplicate checks.
        userFound = userFound || candidate.id == userId;
    }
    return userFound;
}

const GroupCallMember* GroupCallGroup::member(const QString& memberId) const
{
    // The pointer leads into the group's own list and holds only while that list lives unchanged.
    for (const GroupCallMember& candidate : members)
        if (candidate.id == memberId) return &candidate;
    return nullptr;
}

GroupCallKey::GroupCallKey(QString callId, QString groupId, std::int64_t revision, QString senderId, QString keyId,
                           Timestamp expiresAt, const QByteArray& bytes)
    : callId_(std::move(callId)), groupId_(std::move(groupId)), revision_(revision), senderId_(std::move(senderId)),
      keyId_(std::move(keyId)), expiresAt_(expiresAt)
{
    // bytes_ is still null at this point. Throwing is possible because the destructor, which reads
    // bytes_, does not run for an object whose constructor failed.
    if (bytes.size() != length) throw FormatError("Invalid media key");
    // A deep copy: zeroing it later must reach no other array.
    bytes_ = std::make_shared<QByteArray>(bytes.constData(), bytes.size());
}

GroupCallKey::~GroupCallKey()
{
    destroy();
}

std::int64_t GroupCallKey::expiresAtSeconds() const
{
    const std::int64_t micros = expiresAt_.micros();
    // Rounds down on both sides of zero, where plain division would round towards it: 1,500,000
    // microseconds give 1 and -1,500,000 give -2.
    return micros >= 0 ? micros / 1'000'000 : -((-micros + 999'999) / 1'000'000);
}

QString GroupCallKey::sdkKey() const
{
    if (destroyed()) throw StateError("Media key destroyed");
    return base64Url(*bytes_);
}

void GroupCallKey::destroy()
{
    // A second call, such as the destructor's after an explicit destroy(), finds the empty array
    // and does nothing.
    if (bytes_->isEmpty()) return;
    std::memset(bytes_->data(), 0, static_cast<size_t>(bytes_->size()));
    // A new empty array is put in place instead of shortening the old one, so holders of bytes()
    // keep an array of full length.
    bytes_ = std::make_shared<QByteArray>();
}

GroupCallCrypto::GroupCallCrypto(Seal encryptFor, Open decryptFrom, crypto::RandomSource random)
    : encryptFor_(std::move(encryptFor)), decryptFrom_(std::move(decryptFrom)), random_(std::move(random))
{
}

QString GroupCallCrypto::newId(const QString& prefix) const
{
    return prefix + QLatin1Char('-') + QString::fromLatin1(crypto::drawRandom(random_, idBytes).toHex());
}

std::shared_ptr<GroupCallKey> GroupCallCrypto::generate(const GroupCallGroup& group, const QString& userId,
                                                        Timestamp expiresAt) const
{
    if (!group.allows(userId)) throw StateError("Untrusted group membership");
    const QString callId = newId(QStringLiteral("gc"));
    const QString keyId = newId(QStringLiteral("gk"));
    QByteArray bytes(GroupCallKey::length, '\0');
    // The random source is drawn from in a fixed order: 24 bytes for the call id, 24 for the key
    // id, then 32 single bytes. A scripted source has to supply them in that order.
    for (qsizetype index = 0; index < GroupCallKey::length; ++index) bytes[index] = crypto::drawRandom(random_, 1).at(0);
    auto key = std::make_shared<GroupCallKey>(callId, group.id, group.revision, userId, keyId, expiresAt, bytes);
    // The key made its own deep copy, so wiping this local array does not touch it.
    std::memset(bytes.data(), 0, static_cast<size_t>(bytes.size()));
    return key;
}

QCoro::Task<Json> GroupCallCrypto::envelopes(std::shared_ptr<GroupCallKey> key, GroupCallGroup group) const
{
    // The work runs in a free coroutine with its own copy of the function, so it does not depend
    // on this object after the first suspension.
    return sealEnvelopes(encryptFor_, std::move(key), std::move(group));
}

QCoro::Task<std::shared_ptr<GroupCallKey>> GroupCallCrypto::open(Json invitation, GroupCallGroup group, QString userId,
                                                                Timestamp now) const
{
    return openEnvelope(decryptFrom_, std::move(invitation), std::move(group), std::move(userId), now);
}

} // namespace kavo
