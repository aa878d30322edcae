// The system's dark preference on Windows and on Linux desktops.
#include "platform/dark_preference.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace kavo {

namespace {

bool darkThemeName(const QString& name)
{
    return name.contains(QLatin1String("dark"), Qt::CaseInsensitive);
}

// The answer of one GTK settings file: the explicit dark flag first, then the theme's name.
std::optional<bool> gtkSettingsSay(const QString& file)
{
    // No answer lets the caller try the next file, whereas false ends the search.
    if (!QFile::exists(file)) return std::nullopt;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Settings"));
    const QVariant preferDark = settings.value(QStringLiteral("gtk-application-prefer-dark-theme"));
    if (preferDark.isValid()) {
        const QString text = preferDark.toString().trimmed().toLower();
        // Only a set flag decides here. With the flag at 0, a theme named "Adwaita-dark" still
        // answers true; the flag's false counts only when no theme is named.
        if (text == u"1" || text == u"true") return true;
    }
    const QString theme = settings.value(QStringLiteral("gtk-theme-name")).toString();
    if (!theme.isEmpty()) return darkThemeName(theme);
    if (preferDark.isValid()) return false;
    return std::nullopt;
}

// Judges the colour scheme by its name alone: "BreezeDark" is dark, "BreezeLight" is not, and a
// missing name gives no answer.
std::optional<bool> kdeSays(const QString& file)
{
    if (!QFile::exists(file)) return std::nullopt;
    QSettings settings(file, QSettings::IniFormat);
    // QSettings reads an INI file's [General] section as its top-level keys.
    const QString scheme = settings.value(QStringLiteral("ColorScheme")).toString();
    if (scheme.isEmpty()) return std::nullopt;
    return darkThemeName(scheme);
}

#ifdef Q_OS_WIN
class WindowsDarkPreference final : public DarkPreference {
public:
    [[nodiscard]] bool prefersDark() const override
    {
        const QSettings personalize(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QSettings::NativeFormat);
        const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
        // The value says whether apps are light, so 0 means dark; a missing value counts as light.
        return light.isValid() && light.toInt() == 0;
    }
};
#endif

} // namespace

DesktopDarkPreference::DesktopDarkPreference(QString configHome, QString gtkThemeVariable)
    : configHome_(std::move(configHome)), gtkTheme_(std::move(gtkThemeVariable))
{
}

// Asks the sources in a fixed order, and the first with an answer wins. A non-empty theme variable
// settles it without reading a file: "Adwaita" alone means not dark.
bool DesktopDarkPreference::prefersDark() const
{
    // GTK_THEME names a theme with an optional variant: "Adwaita:dark".
    if (!gtkTheme_.isEmpty()) return gtkTheme_.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive);
    const QDir config(configHome_);
    // GTK 4 comes before GTK 3, so a light answer from the first file hides a dark one in the
    // second.
    for (const char* file : {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini"})
        if (const auto answer = gtkSettingsSay(config.filePath(QLatin1String(file)))) return *answer;
    // KDE's file is read only when neither GTK file answered; with no answer at all the desktop
    // counts as light.
    return kdeSays(config.filePath(QStringLiteral("kdeglobals"))).value_or(false);
}

std::unique_ptr<DarkPreference> systemDarkPreference()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsDarkPreference>();
#else
    // Both values are read once, here; the settings files are read anew at each prefersDark()
    // call.
    return std::make_unique<DesktopDarkPreference>(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        qEnvironmentVariable("GTK_THEME"));
#endif
}

} // namespace kavo
