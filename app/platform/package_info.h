// The program's package information: its version and build number.
#pragma once

#include <QString>

namespace kavo {

struct PackageInfo {
    QString version;
    // Decimal digits as the package gives them; may be empty.
    QString buildNumber;
};

// From the application's version text, "2.12.5+127" giving version "2.12.5" and build "127".
[[nodiscard]] PackageInfo applicationPackageInfo();

} // namespace kavo
