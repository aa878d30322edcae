// The theme scope and the default theme outside every scope.
#include "verad/verad_theme_scope.h"

#include "verad/verad_button_keys.h"

#include <QWidget>

namespace kavo {

VeradThemeScope::VeradThemeScope(QWidget* host, std::shared_ptr<const VeradAppTheme> theme)
    : VeradScope(host), theme_(std::move(theme))
{
    // Every screen sits under a theme scope, so each gets Enter on its buttons.
    VeradButtonKeys::install();
    apply();
}

void VeradThemeScope::setTheme(std::shared_ptr<const VeradAppTheme> theme)
{
    if (theme == theme_ || (theme && theme_ && *theme == *theme_))
        return;
    theme_ = std::move(theme);
    apply();
    emit changed();
}

const VeradAppTheme& VeradThemeScope::of(const QObject* context)
{
    if (const auto* scope = veradNearestScope<VeradThemeScope>(context))
        return scope->theme();
    static const VeradAppTheme fallback = frontendV2ThemeFor(AppVisualTheme::verad, QString(), 1.0);
    return fallback;
}

void VeradThemeScope::apply()
{
    host()->setPalette(theme_->palette());
    host()->setFont(theme_->textTheme[VeradTextRole::bodyMedium].font());
}

} // namespace kavo
