// The pickers' fixture: a signed-in started state (its conversation styles read at init) and a window
// whose navigator shows the view under test in a theme scope of the chosen brightness.
#pragma once

#include "tests/appearance/appearance_fixture.h"
#include "tests/settings/settings_pages_fixture.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_visual_theme.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace kavo::test {

class AppearanceViewsTest : public SettingsPagesOn<AppearanceStateTest> {
protected:
    AppState& signedInStarted() { return withActions(signInMei(started())); }

    // The view on a page of the given width, in the verad theme of the brightness.
    template <typename View>
    View* showView(AppState& state, int width, auto&& make, bool dark = false)
    {
        showFirstRoute(state);
        window_->resize(width, 900);
        navigator_->setGeometry(0, 0, width, 900);
        new VeradThemeScope(window_.get(), std::make_shared<const VeradAppTheme>(
                                               dark ? frontendDarkThemeFor(AppVisualTheme::verad, QStringLiteral("system"), 1.0)
                                                    : frontendV2ThemeFor(AppVisualTheme::verad, QStringLiteral("system"), 1.0)));
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        View* view = make(*context_);
        column->addWidget(view);
        column->addStretch(1);
        fireAndForget(navigator_->pushPage(page, QStringLiteral("page")), "the page");
        settle();
        return view;
    }

    template <typename T = QAbstractButton>
    T* tap(const QString& key)
    {
        T* found = window_->findChild<T*>(key);
        if (found) found->click();
        settle();
        return found;
    }
};

} // namespace kavo::test
