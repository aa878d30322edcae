// The package information read from the application's version text.
#include "platform/package_info.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace kavo {

PackageInfo applicationPackageInfo()
{
    const QString text = QCoreApplication::applicationVersion();
    // Only the first plus splits the text, so "1.0+5+a" gives version "1.0" and build "5+a".
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    // Without a plus the whole text is the version and the build number stays empty, which a
    // caller must be ready for.
    if (plus < 0) return PackageInfo{text, QString()};
    return PackageInfo{text.left(plus), text.mid(plus + 1)};
}

QString operatingSystemName()
{
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("winnt")) return QStringLiteral("Windows");
    if (kernel == QLatin1String("darwin")) return QStringLiteral("macOS");
    if (kernel == QLatin1String("linux")) return QStringLiteral("Linux");
    return kernel;
}

} // namespace kavo
