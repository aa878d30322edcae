// The app themes and their cross-fade.
#include "entry/app_theme_controller.h"

#include "platform/dark_preference.h"
#include "session/app_state.h"
#include "verad/verad_motion.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_theme_crossfade.h"
#include "verad/verad_theme_scope.h"

#include <QWidget>

namespace kavo {

// Keeps the theme on the root's scope in step with the appearance settings and the system's
// brightness. State changes come in through follow() and brightness changes through
// platformBrightnessChanged(); both end in apply(), which rebuilds the themes and hands the scope
// the one darkShown() picks. Where a fade is wanted, fade() runs before apply(), because the
// picture must show the look being left. wrap() has to come before discardFade() and before any
// fade, since both use crossfade_ without a test.
AppThemeController::AppThemeController(const AppState& state, std::shared_ptr<DarkPreference> darkPreference,
                                       QWidget* root, std::chrono::milliseconds fade, std::function<bool()> mayFade)
    : QObject(root), state_(state), darkPreference_(std::move(darkPreference)), root_(root), fadeDuration_(fade),
      mayFade_(std::move(mayFade)), systemDark_(darkPreference_ && darkPreference_->prefersDark())
{
    const AppearanceSlice& appearance = state_.appearance();
    themes_.update(appVisualThemeFromName(appearance.visualThemeName), appearance.interfaceFontFamily,
                   appearance.interfaceFontScale);
    scope_ = new VeradThemeScope(root_, themes_.forBrightness(darkShown()), state_.clock());
}

AppThemeController::~AppThemeController()
{
    // The cross-fade is a child of the root, not of this object. Where the root's teardown deleted
    // it first, the QPointer reads null and the delete does nothing.
    delete crossfade_;
}

void AppThemeController::wrap(QWidget* content)
{
    crossfade_ = new VeradThemeCrossfade(content, [root = root_] { root->update(); }, fadeDuration_, root_);
}

VeradPaintCaches& AppThemeController::paintCaches() const { return *scope_->caches(); }

bool AppThemeController::darkShown() const
{
    switch (state_.appearance().appearanceMode) {
    case AppearanceMode::light: return false;
    case AppearanceMode::dark: return true;
    case AppearanceMode::system: return systemDark_;
    }
    return false;
}

AppThemeController::Applied AppThemeController::appliedOf(const AppearanceSlice& appearance)
{
    return {appearance.interfaceFontFamily, appearance.interfaceFontScale, appearance.appearanceMode,
            appearance.visualThemeName};
}

void AppThemeController::follow(bool accountChanged)
{
    const Applied now = appliedOf(state_.appearance());
    // applied_ starts empty, so the first call counts as a change even when the settings are those
    // the constructor used.
    const bool changed = now != applied_;
    if (!changed && !accountChanged) return;
    if (changed && !accountChanged) fade();
    applied_ = now;
    apply();
}

void AppThemeController::platformBrightnessChanged()
{
    const bool dark = darkPreference_ && darkPreference_->prefersDark();
    if (dark == systemDark_) return;
    const bool followsSystem = state_.appearance().appearanceMode == AppearanceMode::system;
    // The picture is taken of the old look, before the switch.
    if (followsSystem) fade();
    // Kept in the fixed light and dark modes too, so a later switch to the system mode shows the
    // right theme at once.
    systemDark_ = dark;
    if (followsSystem) apply();
}

void AppThemeController::discardFade()
{
    crossfade_->discard();
}

void AppThemeController::fade()
{
    // built_ is set by apply() and not by the constructor, so the first apply() never fades.
    if (!built_ || !state_.signedIn() || !state_.lock().foreground || (mayFade_ && !mayFade_())) return;
    // The system's request to leave animations out counts as the energy saving does.
    crossfade_->capture(state_.resources().conserveEnergy || VeradMotion::reduceMotion(root_));
}

void AppThemeController::apply()
{
    const AppearanceSlice& appearance = state_.appearance();
    themes_.update(appVisualThemeFromName(appearance.visualThemeName), appearance.interfaceFontFamily,
                   appearance.interfaceFontScale);
    scope_->setTheme(themes_.forBrightness(darkShown()));
    built_ = true;
}

} // namespace kavo
