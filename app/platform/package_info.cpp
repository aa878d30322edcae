// The package information read from the application's version text.
#include "platform/package_info.h"

#include <QCoreApplication>

namespace kavo {

PackageInfo applicationPackageInfo()
{
    const QString text = QCoreApplication::applicationVersion();
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus < 0) return PackageInfo{text, QString()};
    return PackageInfo{text.left(plus), text.mid(plus + 1)};
}

} // namespace kavo
