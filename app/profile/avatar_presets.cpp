// The digests are those of the committed assets (drawn by tools/kavo_avatar_presets); a test holds them
// to the files.
#include "profile/avatar_presets.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace kavo {
namespace {

// By the byte array's identity; an entry whose bytes are gone is dropped at the next insertion.
std::map<const QByteArray*, std::pair<std::weak_ptr<const QByteArray>, QString>>& digestMemo()
{
    // Process-wide: a memo of digests of constant preset bytes.
    static std::map<const QByteArray*, std::pair<std::weak_ptr<const QByteArray>, QString>> memo;
    // No lock guards this map, so its users have to stay on one thread.
    return memo;
}

} // namespace

QString kavoAvatarAsset(int preset)
{
    // An out-of-range number still names an existing preset: 12 gives kavo_7.jpg and -1 gives
    // kavo_0.jpg.
    return QStringLiteral("assets/brand/avatars/kavo_%1.jpg").arg(std::clamp(preset, 0, kAvatarPresetCount - 1));
}

QString kavoAvatarResource(int preset)
{
    return QStringLiteral(":/") + kavoAvatarAsset(preset);
}

QByteArray presetAvatarBytes(int preset)
{
    QFile file(kavoAvatarResource(preset));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The position in the array is the preset's number, so a redrawn or reordered asset needs its
// digest changed at the same index.
const std::array<const char*, kAvatarPresetCount>& presetAvatarDigests()
{
    static constexpr std::array<const char*, kAvatarPresetCount> digests{
        "8d287fa740255741ee4c87bb376eeeae5310a10d7303c78a5d3c6c1faaee3e6f",
        "31828a7c4823654b9e3e895e98ac46d227ce101e0311ba97812ff357a52cd5ba",
        "f7b9bb3efcf2d874202bc57b0125bf57b929049375542007efd25837b9e20688",
        "87f42bfeab2d6b1df7e27aa4fe84705c6e0f295fd4f820f6df062543cd22c8a6",
        "71bfd60282baab30760535128119dc7fce887eca78f0bc219f65da4760bc16e4",
        "918ddfca543bb7f71d60f82d703f67981e93e8a6db3ce1dc8d5267b6cd16bcb8",
        "8eb0232558210c29ca8fddfff4c4f02a355efe05c040a682d85e5542a917f120",
        "56ff7914810ca1dcf9f0b52074d79b8f84528deedab6ec1bf31ed4c8ffd32eee",
    };
    return digests;
}

QString avatarDigest(const SharedPictureBytes& bytes)
{
    if (!bytes) return {};
    auto& memo = digestMemo();
    // An address alone proves nothing, since a new array may be placed where a freed one was. A
    // weak pointer that has not expired shows that the entry still belongs to this very array.
    if (const auto found = memo.find(bytes.get()); found != memo.end() && !found->second.first.expired())
        return found->second.second;
    // Sweeping on a miss keeps the map from growing with dead entries, and it also removes a stale
    // one at this address. The memo itself keeps no bytes alive.
    std::erase_if(memo, [](const auto& entry) { return entry.second.first.expired(); });
    // toHex() writes lowercase, the same form as the preset table, so the two compare directly.
    QString digest = QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
    memo[bytes.get()] = {bytes, digest};
    return digest;
}

bool isKavoPresetImage(int preset, const std::optional<QString>& image)
{
    if (!image) return true;
    const SharedPictureBytes bytes = decodeAvatarImage(image);
    // An image that yields no bytes counts as a picture of its own, not as the preset.
    if (!bytes) return false;
    // The same clamp as in kavoAvatarAsset(), so preset 9 is compared with picture 7, the one it
    // would load.
    const int number = std::clamp(preset, 0, kAvatarPresetCount - 1);
    return avatarDigest(bytes) == QLatin1String(presetAvatarDigests()[std::size_t(number)]);
}

} // namespace kavo
