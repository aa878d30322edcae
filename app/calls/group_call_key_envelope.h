// The group call invitation as it arrives, read in two halves around the decryption of its envelope: what
// the invitation itself must say before its envelope is opened, and the media key the opened envelope
// holds, bound to that invitation. Plain functions, so the fuzz harness reads them as the program does.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"
#include "calls/group_call_crypto.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace kavo {

// What the checked invitation leaves to open: the owner's id and key, the sealed envelope and its expiry.
struct GroupCallSealedKey {
    QString ownerId;
    QString ownerKey;
    QString ciphertext;
    std::int64_t expiresAt = 0; // seconds
};

// FormatError "Stale group invitation" (another group, revision or status, or a group that does not allow
// the user), "Media key expired", "Unknown call owner" or "Owner key changed".
[[nodiscard]] GroupCallSealedKey checkedGroupCallInvitation(const Json& invitation, const GroupCallGroup& group,
                                                            const QString& userId, Timestamp now);

// The key in the opened envelope's text; FormatError "Media key envelope is not an object", "Media key
// binding mismatch" (any field of the envelope that does not match the invitation), "Media key expired" or
// "Invalid media key". Malformed JSON text is the parser's FormatError.
[[nodiscard]] std::shared_ptr<GroupCallKey> groupCallKeyFromEnvelope(const QString& clearText, const Json& invitation,
                                                                     const GroupCallGroup& group, const QString& userId,
                                                                     const GroupCallSealedKey& sealed, Timestamp now);

} // namespace kavo
