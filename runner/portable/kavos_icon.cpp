// The program's icon on Linux.
#include "runner/portable/kavos_icon.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initialiseIconResources() { Q_INIT_RESOURCE(kavos_icon); }

namespace kavo::runner {

QIcon kavosIcon()
{
    initialiseIconResources();
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kavos/kavos_%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace kavo::runner
