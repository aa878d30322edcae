// The program's icon on Linux: the images of the Windows icon group, for the main window and the tray alike.
#pragma once

#include <QIcon>

namespace kavo::runner {

[[nodiscard]] QIcon kavosIcon();

} // namespace kavo::runner
