// The older colour getters of screens: they read the colour scheme of the nearest app theme (not the
// tokens), so they follow whatever scheme a theme scope carries.
#pragma once

#include <QRgb>

class QObject;

namespace kavo {

struct KavoColors {
    // Light: the scheme's primary; dark: its on-primary-container colour.
    [[nodiscard]] static QRgb accent(const QObject* context);
    // The primary container.
    [[nodiscard]] static QRgb accentSoft(const QObject* context);
    // The page background.
    [[nodiscard]] static QRgb canvas(const QObject* context);
    [[nodiscard]] static QRgb errorColor(const QObject* context);
    // On-surface.
    [[nodiscard]] static QRgb ink(const QObject* context);
    [[nodiscard]] static bool isDark(const QObject* context);
    // Outline-variant.
    [[nodiscard]] static QRgb line(const QObject* context);
    // On-surface-variant.
    [[nodiscard]] static QRgb muted(const QObject* context);
    [[nodiscard]] static QRgb surface(const QObject* context);
};

} // namespace kavo
