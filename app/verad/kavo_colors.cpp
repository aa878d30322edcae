// The colour getters over the nearest theme's scheme.
#include "verad/kavo_colors.h"

#include "verad/verad_theme_scope.h"

namespace kavo {
namespace {

const VeradColorScheme& scheme(const QObject* context) { return VeradThemeScope::of(context).scheme; }

} // namespace

QRgb KavoColors::accent(const QObject* context)
{
    const VeradColorScheme& s = scheme(context);
    return isDark(context) ? s.onPrimaryContainer : s.primary;
}

QRgb KavoColors::accentSoft(const QObject* context) { return scheme(context).primaryContainer; }
// The app theme's page background is its canvas, which the scheme calls surface dim.
QRgb KavoColors::canvas(const QObject* context) { return scheme(context).surfaceDim; }
QRgb KavoColors::errorColor(const QObject* context) { return scheme(context).error; }
QRgb KavoColors::ink(const QObject* context) { return scheme(context).onSurface; }
bool KavoColors::isDark(const QObject* context) { return VeradThemeScope::of(context).isDark(); }
QRgb KavoColors::line(const QObject* context) { return scheme(context).outlineVariant; }
QRgb KavoColors::muted(const QObject* context) { return scheme(context).onSurfaceVariant; }
QRgb KavoColors::surface(const QObject* context) { return scheme(context).surface; }

} // namespace kavo
