// The light and dark app themes built from the appearance settings, the one the window shows (by the
// appearance mode and the system's brightness), and the cross-fade when the look changes in sight.
#pragma once

#include "session/app_state_slices.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_crossfade.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class AppState;
class DarkPreference;
class VeradPaintCaches;
class VeradThemeScope;

class AppThemeController final : public QObject {
    Q_OBJECT
public:
    // Builds the themes and scopes `root` with the one shown, the scope holding the root's painted-art caches; `mayFade` adds the root's own reasons
    // against a fade (a cover in front).
    AppThemeController(const AppState& state, std::shared_ptr<DarkPreference> darkPreference, QWidget* root,
                       std::chrono::milliseconds fade, std::function<bool()> mayFade);
    // Takes the cross-fade with it, and with it the content it wraps.
    ~AppThemeController() override;

    // The cross-fade wraps `content` inside the root; once, before any change can fade.
    void wrap(QWidget* content);

    [[nodiscard]] bool darkShown() const;
    [[nodiscard]] const VeradAppThemes& themes() const { return themes_; }
    [[nodiscard]] VeradThemeCrossfade& crossfade() const { return *crossfade_; }
    [[nodiscard]] VeradPaintCaches& paintCaches() const;

    // After a change of the state: rebuilds when what the look is made of changed, cross-fading unless
    // the account changed (a new account never fades); a new account applies the theme in any case.
    void follow(bool accountChanged);
    // The system's light or dark preference may have changed.
    void platformBrightnessChanged();
    // Drops a pending picture (the program left the front or locked).
    void discardFade();

private:
    // What the shown theme is made of, as the appearance settings give it.
    struct Applied {
        QString fontFamily;
        double fontScale = 1.0;
        AppearanceMode mode = AppearanceMode::system;
        QString visualTheme;
        friend bool operator==(const Applied&, const Applied&) = default;
    };
    [[nodiscard]] static Applied appliedOf(const AppearanceSlice& appearance);
    void fade();
    void apply();

    const AppState& state_;
    std::shared_ptr<DarkPreference> darkPreference_;
    QWidget* root_;
    std::chrono::milliseconds fadeDuration_;
    std::function<bool()> mayFade_;
    VeradAppThemes themes_;
    VeradThemeScope* scope_;
    QPointer<VeradThemeCrossfade> crossfade_;
    bool systemDark_ = false;
    bool built_ = false;
    std::optional<Applied> applied_;
};

} // namespace kavo
