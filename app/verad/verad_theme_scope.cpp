// The theme scope and the default theme outside every scope.
#include "verad/verad_theme_scope.h"

#include "verad/verad_button_keys.h"
#include "verad/verad_paint_caches.h"

#include <QWidget>

namespace kavo {

VeradThemeScope::VeradThemeScope(QWidget* host, std::shared_ptr<const VeradAppTheme> theme)
    : VeradScope(host), theme_(std::move(theme))
{
    // Every screen sits under a theme scope, so each gets Enter on its buttons.
    VeradButtonKeys::install();
    apply();
}

VeradThemeScope::VeradThemeScope(QWidget* host, std::shared_ptr<const VeradAppTheme> theme, Clock& clock)
    : VeradThemeScope(host, std::move(theme))
{
    caches_ = std::make_unique<VeradPaintCaches>(clock);
}

VeradThemeScope::~VeradThemeScope() = default;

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

VeradPaintCaches* VeradThemeScope::cachesOf(const QObject* context)
{
    // A scope without caches (a screen's own theme) defers to the ones above it. Under no root at all (a
    // window a test or a tool themes by itself) the scope on the top-level window keeps caches of its own,
    // made on first use without a clock, so its art is not painted anew at every paint; a tree not yet
    // placed under its window keeps nothing, as it may still go under a root.
    const VeradThemeScope* outermost = nullptr;
    for (const QObject* level = context; level != nullptr;) {
        const auto* scope = veradNearestScope<VeradThemeScope>(level);
        if (scope == nullptr) break;
        if (scope->caches_) return scope->caches_.get();
        outermost = scope;
        level = scope->host()->parent();
    }
    if (outermost == nullptr || outermost->host()->parent() != nullptr) return nullptr;
    outermost->caches_ = std::make_unique<VeradPaintCaches>();
    return outermost->caches_.get();
}

void VeradThemeScope::apply()
{
    host()->setPalette(theme_->palette());
    host()->setFont(theme_->textTheme[VeradTextRole::bodyMedium].font());
}

} // namespace kavo
