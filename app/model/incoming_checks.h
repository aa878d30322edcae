// The checks every receive path runs on a decrypted incoming message before it is stored.
#pragma once

#include "base/json_fwd.h"

#include <QString>

namespace kavo {

struct MediaAttachment;

// The decoded group inner envelope when it belongs to exactly this delivery, else FormatError
// "Group envelope does not match delivery" (a plaintext that is no JSON object fails as it is).
[[nodiscard]] Json validateGroupEnvelope(const Json& delivery, const QString& plaintext);

// The manifest of a direct or group media delivery; FormatError "Media manifest does not match delivery"
// when its kind or media id differ from the delivery's. A group attachment carries the envelope without
// its "attachment" member.
[[nodiscard]] MediaAttachment parseIncomingMedia(const Json& delivery, const QString& plaintext);

} // namespace kavo
