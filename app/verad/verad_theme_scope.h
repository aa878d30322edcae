// The theme scope: the app theme that every widget below its host paints with. Setting a theme gives
// the host its palette and font, so standard widgets follow, and tells own-painted widgets to repaint.
// The root's scope also holds the painted-art caches of everything below it.
#pragma once

#include "verad/verad_app_theme.h"
#include "verad/verad_scope.h"

#include <memory>

namespace kavo {

class Clock;
class VeradPaintCaches;

class VeradThemeScope final : public VeradScope {
    Q_OBJECT
public:
    VeradThemeScope(QWidget* host, std::shared_ptr<const VeradAppTheme> theme);
    // A root's scope, holding the painted-art caches of everything below it (on the clock).
    VeradThemeScope(QWidget* host, std::shared_ptr<const VeradAppTheme> theme, Clock& clock);
    ~VeradThemeScope() override;

    void setTheme(std::shared_ptr<const VeradAppTheme> theme);
    [[nodiscard]] const VeradAppTheme& theme() const { return *theme_; }

    // The theme of the nearest scope above the context; the light verad theme when there is none.
    [[nodiscard]] static const VeradAppTheme& of(const QObject* context);
    [[nodiscard]] static const VeradTokens& tokensOf(const QObject* context) { return of(context).tokens; }

    // The caches this scope holds: nullptr below a root (a screen's own theme).
    [[nodiscard]] VeradPaintCaches* caches() const { return caches_.get(); }
    // The caches of the nearest scope above the context that holds them; under no root, those of the scope
    // on the top-level window; otherwise nullptr.
    [[nodiscard]] static VeradPaintCaches* cachesOf(const QObject* context);

private:
    void apply();

    std::shared_ptr<const VeradAppTheme> theme_;
    // The root's (made with its clock), or made on first use by a top-level window's scope under no root.
    mutable std::unique_ptr<VeradPaintCaches> caches_;
};

} // namespace kavo
