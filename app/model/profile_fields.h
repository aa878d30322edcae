// Readers of the profile members that contact and account records share: avatar preset and signature.
#pragma once

#include "base/json_fwd.h"

#include <QString>
#include <QStringView>

namespace kavo {

inline constexpr int avatarPresetCount = 8;

// An integer, or a text of an optional sign and decimal digits (blanks around allowed), clamped to 0..7;
// anything else (real numbers included) is 0. Never fails.
[[nodiscard]] int normalizeAvatarPreset(const Json& value);

// At most 160 code points once trimmed, and no control, zero-width, direction or byte-order character
// anywhere in the untrimmed text.
[[nodiscard]] bool validProfileSignature(QStringView text);

// A display name: 1 to 64 code points once trimmed, with none of the characters a signature refuses left
// after trimming.
[[nodiscard]] bool validIdentityName(QStringView text);

// The trimmed text of a valid signature, else the empty text. Never fails.
[[nodiscard]] QString readProfileSignature(const Json& value);

} // namespace kavo
