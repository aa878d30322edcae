// The theme scope: the app theme that every widget below its host paints with. Setting a theme gives
// the host its palette and font, so standard widgets follow, and tells own-painted widgets to repaint.
#pragma once

#include "verad/verad_app_theme.h"
#include "verad/verad_scope.h"

#include <memory>

namespace kavo {

class VeradThemeScope final : public VeradScope {
    Q_OBJECT
public:
    VeradThemeScope(QWidget* host, std::shared_ptr<const VeradAppTheme> theme);

    void setTheme(std::shared_ptr<const VeradAppTheme> theme);
    [[nodiscard]] const VeradAppTheme& theme() const { return *theme_; }

    // The theme of the nearest scope above the context; the light verad theme when there is none.
    [[nodiscard]] static const VeradAppTheme& of(const QObject* context);
    [[nodiscard]] static const VeradTokens& tokensOf(const QObject* context) { return of(context).tokens; }

private:
    void apply();

    std::shared_ptr<const VeradAppTheme> theme_;
};

} // namespace kavo
