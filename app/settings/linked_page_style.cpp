// The computer pages' text styles.
#include "settings/linked_page_style.h"

#include "verad/verad_theme_scope.h"

namespace kavo {

// Starts from the theme's body style and overrides size, weight and colour, the colour chosen by a
// pointer to a token member; the error style builds on this.
VeradTextStyle linkedPageStyle(const QObject* context, double size, QRgb VeradTokens::*color, int weight)
{
    VeradTextStyle style = VeradThemeScope::of(context).textTheme[VeradTextRole::bodyMedium];
    style.size = size;
    style.weight = weight;
    style.color = VeradThemeScope::tokensOf(context).*color;
    return style;
}

VeradTextStyle linkedPageErrorStyle(const QObject* context)
{
    VeradTextStyle style = linkedPageStyle(context, 14, &VeradTokens::ink);
    // Replaces the ink, since the error colour comes from the scheme.
    style.color = VeradThemeScope::of(context).scheme.error;
    return style;
}

} // namespace kavo
