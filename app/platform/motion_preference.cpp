// The system's request to leave animations out, on Windows and on Linux desktops.
#include "platform/motion_preference.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kavo {

namespace {

// One value of an INI file's group, read afresh each time: QSettings keeps a file it read in a cache of
// the process and may miss a change made within the same second.
std::optional<QString> iniValue(const QString& path, QStringView group, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    bool inGroup = false;
    std::optional<QString> found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inGroup = QStringView(line).mid(1, line.size() - 2).trimmed() == group;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0) continue;
        if (QStringView(line).left(equals).trimmed() == key) found = line.mid(equals + 1).trimmed();
    }
    return found;
}

// The answer of one GTK settings file: animations off reduces motion.
std::optional<bool> gtkReduces(const QString& file)
{
    const std::optional<QString> enabled = iniValue(file, u"Settings", u"gtk-enable-animations");
    if (!enabled) return std::nullopt;
    const QString text = enabled->toLower();
    return text == u"0" || text == u"false";
}

// KDE's global animation speed: a factor of 0 means no animations.
std::optional<bool> kdeReduces(const QString& file)
{
    const std::optional<QString> factor = iniValue(file, u"KDE", u"AnimationDurationFactor");
    if (!factor) return std::nullopt;
    bool ok = false;
    const double value = factor->toDouble(&ok);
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
