// Whether the system asks applications for a dark look: Qt 6.4 has no colour-scheme query, so each
// platform's own setting is read behind this small interface.
#pragma once

#include <QString>

#include <memory>

namespace kavo {

class DarkPreference {
public:
    virtual ~DarkPreference() = default;
    // Read afresh on every call, so a change of the system setting is seen at the next brightness event.
    [[nodiscard]] virtual bool prefersDark() const = 0;
};

// Windows: the value "AppsUseLightTheme" under the current user's Personalize key (0 is dark).
// Linux: GTK_THEME ending in ":dark", else the GTK settings files, else KDE's colour scheme; light
// when none of them says anything.
[[nodiscard]] std::unique_ptr<DarkPreference> systemDarkPreference();

// The desktop settings of Linux, read below a configuration folder with the given GTK_THEME value;
// public so that tests can hand it a folder of their own.
class DesktopDarkPreference final : public DarkPreference {
public:
    DesktopDarkPreference(QString configHome, QString gtkThemeVariable);
    [[nodiscard]] bool prefersDark() const override;

private:
    QString configHome_;
    QString gtkTheme_;
};

} // namespace kavo
