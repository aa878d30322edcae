// The program's package information: its version and build number, and the system it runs on.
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

// The system the program runs on as people name it: "Windows", "macOS", "Linux" (else the kernel's name).
[[nodiscard]] QString operatingSystemName();

} // namespace kavo
