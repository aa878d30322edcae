// The chat font settings of personalisation as the app theme needs them: the font family of a font key
// and the font scale kept within what the layouts bear.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

// The family of a chat font key, or none for the platform's default ("system" and unknown keys).
[[nodiscard]] std::optional<QString> chatFontFamilyName(const QString& key);
// 1.0 for a scale that is not finite, else the scale within 0.85..1.5.
[[nodiscard]] double normalizeChatFontScale(double scale);

} // namespace kavo
