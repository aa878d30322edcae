// The system's request to leave animations out, on Windows and on Linux desktops.
#include "platform/motion_preference.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kavo {

namespace {

// The answer of one GTK settings file: animations off reduces motion.
std::optional<bool> gtkReduces(const QString& file)
{
    if (!QFile::exists(file)) return std::nullopt;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Settings"));
    const QVariant enabled = settings.value(QStringLiteral("gtk-enable-animations"));
    if (!enabled.isValid()) return std::nullopt;
    const QString text = enabled.toString().trimmed().toLower();
    return text == u"0" || text == u"false";
}

// KDE's global animation speed: a factor of 0 means no animations.
std::optional<bool> kdeReduces(const QString& file)
{
    if (!QFile::exists(file)) return std::nullopt;
    QSettings settings(file, QSettings::IniFormat);
    const QVariant factor = settings.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (!factor.isValid()) return std::nullopt;
    bool ok = false;
    const double value = factor.toString().trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value <= 0;
}

#ifdef Q_OS_WIN
class WindowsMotionPreference final : public MotionPreference {
public:
    [[nodiscard]] bool reducesMotion() const override
    {
        BOOL enabled = TRUE;
        // A failed call leaves the animations on.
        if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0)) return false;
        return enabled == FALSE;
    }
};
#endif

} // namespace

DesktopMotionPreference::DesktopMotionPreference(QString configHome) : configHome_(std::move(configHome)) {}

bool DesktopMotionPreference::reducesMotion() const
{
    const QDir config(configHome_);
    for (const char* file : {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini"})
        if (const auto answer = gtkReduces(config.filePath(QLatin1String(file)))) return *answer;
    return kdeReduces(config.filePath(QStringLiteral("kdeglobals"))).value_or(false);
}

std::unique_ptr<MotionPreference> systemMotionPreference()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsMotionPreference>();
#else
    return std::make_unique<DesktopMotionPreference>(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
#endif
}

} // namespace kavo
