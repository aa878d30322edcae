// The eight preset portraits that come with the program, and the test whether an uploaded avatar is one
// of them (choosing a preset uploads its own picture as the avatar picture).
#pragma once

#include "profile/profile_image_bytes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace kavo {

inline constexpr int kAvatarPresetCount = 8;

// "assets/brand/avatars/kavo_" + the preset clamped to 0..7 + ".jpg".
[[nodiscard]] QString kavoAvatarAsset(int preset);
// Where the program embeds that asset.
[[nodiscard]] QString kavoAvatarResource(int preset);
// The asset's bytes (empty only when the build lacks the asset).
[[nodiscard]] QByteArray presetAvatarBytes(int preset);

// The lowercase SHA-256 hex of each preset asset.
[[nodiscard]] const std::array<const char*, kAvatarPresetCount>& presetAvatarDigests();

// The SHA-256 hex of decoded bytes, computed once per byte array while it lives. Interface thread only.
[[nodiscard]] QString avatarDigest(const SharedPictureBytes& bytes);

// No image: true (the avatar is the preset); otherwise whether the picture is exactly that preset's.
[[nodiscard]] bool isKavoPresetImage(int preset, const std::optional<QString>& image);

} // namespace kavo
