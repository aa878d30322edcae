// Avatar preset numbers and the personal signature rule.
#include "model/profile_fields.h"

#include "base/json.h"

#include <QList>

#include <algorithm>

namespace kavo {
namespace {

constexpr int kMaxPreset = avatarPresetCount - 1;
constexpr qsizetype kMaxSignatureCodePoints = 160;

int clampPreset(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, 0, kMaxPreset)); }

bool isSignatureControl(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

} // namespace

int normalizeAvatarPreset(const Json& value)
{
    // The parser keeps non-negative integers unsigned; read them as such so none wraps around.
    if (value.is_number_unsigned()) return static_cast<int>(std::min<std::uint64_t>(value.get<std::uint64_t>(), kMaxPreset));
    if (value.is_number_integer()) return clampPreset(value.get<std::int64_t>());
    const auto text = jsonString(value);
    if (!text) return 0;
    const QString trimmed = text->trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) negative = trimmed[i++] == u'-';
    if (i == trimmed.size()) return 0;
    // Digits beyond the clamp range only push the value further out, so stop counting there.
    std::int64_t magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c < u'0' || c > u'9') return 0;
        magnitude = std::min<std::int64_t>(magnitude * 10 + (c - u'0'), 1000);
    }
    return clampPreset(negative ? -magnitude : magnitude);
}

bool validProfileSignature(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (isSignatureControl(c)) return false;
    return text.trimmed().toUcs4().size() <= kMaxSignatureCodePoints;
}

bool validIdentityName(QStringView text)
{
    // Unlike a signature, a name is judged once trimmed: a line feed typed at its end is not part of it.
    constexpr qsizetype kMaxIdentityCodePoints = 64;
    const QList<uint> points = text.trimmed().toUcs4();
    for (const char32_t c : points)
        if (isSignatureControl(c)) return false;
    return !points.isEmpty() && points.size() <= kMaxIdentityCodePoints;
}

QString readProfileSignature(const Json& value)
{
    const auto text = jsonString(value);
    if (!text || !validProfileSignature(*text)) return {};
    return text->trimmed();
}

} // namespace kavo
