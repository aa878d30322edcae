// Bringing a top-level window to the user: shown, not minimised, raised and active.
#include "runner/portable/bring_forward.h"

#include <QWidget>

namespace kavo::runner {

void bringWindowForward(QWidget& window)
{
    if (!window.isVisible()) window.show();
    if (window.isMinimized()) window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.raise();
    window.activateWindow();
}

} // namespace kavo::runner
