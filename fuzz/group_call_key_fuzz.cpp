// Fuzzes the reading of a group call invitation and of its opened key envelope: the invitation's JSON, a
// NUL byte, then the envelope's text as decryption gave it. The group (two trusted members), the user and
// the time are fixed. Each half refuses with a house error or reads; a key that reads belongs to the
// invitation's group, revision and owner, holds its full length and runs out when the invitation says.
#include "base/json.h"
#include "calls/group_call_crypto.h"
#include "calls/group_call_key_envelope.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace kavo;

const QString kUser = QStringLiteral("u1");
const QString kOwner = QStringLiteral("u2");
constexpr std::int64_t kNowSeconds = 1'800'000'000;

GroupCallGroup group()
{
    GroupCallGroup out;
    out.id = QStringLiteral("g-1");
    out.revision = 3;
    for (const QString& id : {kUser, kOwner})
        out.members.push_back(GroupCallMember{id, QStringLiteral("key-") + id, QStringLiteral("key-") + id, id, true});
    return out;
}

Timestamp now()
{
    return Timestamp::fromMicros(kNowSeconds * 1'000'000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype split = bytes.indexOf('\0');
    if (split < 0) return 0;
    Json invitation;
    try {
        invitation = parseJson(bytes.left(split));
    } catch (const KavoError&) {
        return 0;
    }
    const GroupCallGroup members = group();
    fuzz::refusesCleanly([&] {
        const GroupCallSealedKey sealed = checkedGroupCallInvitation(invitation, members, kUser, now());
        fuzz::check(sealed.ownerId == kOwner && sealed.ownerKey == QStringLiteral("key-u2"), "the owner is the group's");
        const std::shared_ptr<GroupCallKey> key =
            groupCallKeyFromEnvelope(QString::fromUtf8(bytes.mid(split + 1)), invitation, members, kUser, sealed, now());
        fuzz::check(key && key->groupId() == members.id && key->revision() == members.revision && key->senderId() == kOwner,
                    "a key of the invitation's group and owner");
        fuzz::check(!key->destroyed() && key->bytes()->size() == GroupCallKey::length, "a key of its full length");
        fuzz::check(key->expiresAtSeconds() == sealed.expiresAt, "a key runs out when its invitation says");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const std::int64_t expires = kNowSeconds + 600;
    const Json invitation{{"group_id", "g-1"}, {"revision", 3}, {"status", "active"}, {"expires_at", expires},
                          {"owner_id", "u2"}, {"owner_public_key", "key-u2"}, {"ciphertext", "sealed"},
                          {"call_id", "gc-1"}, {"key_id", "gk-1"}};
    const Json clear{{"v", 1}, {"type", "group-video-key"}, {"call_id", "gc-1"}, {"group_id", "g-1"}, {"revision", 3},
                     {"sender_id", "u2"}, {"recipient_id", "u1"}, {"key_id", "gk-1"}, {"expires_at", expires},
                     {"media_key", QByteArray(32, '\x11').toBase64(QByteArray::Base64UrlEncoding).toStdString()}};
    Json stale = invitation;
    stale["revision"] = 2;
    return {dumpJson(invitation) + '\0' + dumpJson(clear), dumpJson(stale) + '\0' + dumpJson(clear),
            dumpJson(invitation) + '\0' + "[]", dumpJson(invitation) + '\0' + fuzz::tooDeepJson()};
}
