// The type scale: fifteen text roles with size, weight, letter spacing, line height and colour, and its
// adjustment to a chat font family and scale.
#pragma once

#include <QString>
#include <QtGui/qrgb.h>

#include <array>
#include <optional>

class QFont;

namespace kavo {

enum class VeradTextRole {
    displayLarge, displayMedium, displaySmall, headlineLarge, headlineMedium, headlineSmall, titleLarge,
    titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium, labelSmall,
};
inline constexpr int kVeradTextRoleCount = 15;

struct VeradTextStyle {
    double size = 14;          // logical pixels
    int weight = 400;          // 100..900
    double letterSpacing = 0;  // logical pixels
    double lineHeight = 20;    // logical pixels
    QRgb color = 0;
    std::optional<QString> family; // none: the platform's default

    // The style as a font (pixel size rounded to the nearest pixel, at least 1).
    [[nodiscard]] QFont font() const;
    friend bool operator==(const VeradTextStyle&, const VeradTextStyle&) = default;
};

struct VeradTextTheme {
    std::array<VeradTextStyle, kVeradTextRoleCount> styles;

    [[nodiscard]] const VeradTextStyle& operator[](VeradTextRole role) const
    {
        return styles[static_cast<std::size_t>(role)];
    }
    // Every style given the family (when there is one) and its size and line height multiplied by scale.
    [[nodiscard]] VeradTextTheme adjusted(const std::optional<QString>& family, double scale) const;
    friend bool operator==(const VeradTextTheme&, const VeradTextTheme&) = default;
};

struct VeradType final {
    VeradType() = delete;
    // The type scale with main colour M and secondary colour S (body small and label small use S).
    [[nodiscard]] static VeradTextTheme textTheme(QRgb main, QRgb secondary);
};

} // namespace kavo
