// Chat font keys to families, and the font scale's bounds.
#include "verad/verad_chat_font.h"

#include <algorithm>
#include <cmath>

namespace kavo {

std::optional<QString> chatFontFamilyName(const QString& key)
{
    struct Family {
        const char* key;
        const char* family;
    };
    static constexpr Family families[] = {
        {"sans", "sans-serif"},       {"serif", "serif"},   {"mono", "monospace"},
        {"nunito", "KavoNunito"},     {"comfortaa", "KavoComfortaa"}, {"exo", "KavoExo"},
        {"lora", "KavoLora"},         {"jetbrains", "KavoJetBrains"},
    };
    for (const Family& family : families) {
        // Keys match exactly, including case, so "Serif" finds no family.
        if (key == QLatin1String(family.key))
            return QString::fromLatin1(family.family);
    }
    return std::nullopt;
}

double normalizeChatFontScale(double scale)
{
    // Tested before the clamp, which would pass NaN through and turn infinity into 1.5.
    if (!std::isfinite(scale))
        return 1.0;
    // Out-of-range scales move to the nearer bound: 2.0 becomes 1.5 and 0.5 becomes 0.85.
    return std::clamp(scale, 0.85, 1.5);
}

} // namespace kavo
