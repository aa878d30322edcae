// The photo picker of the setup page: one picture from the platform's picker, run inside the guard that
// the root gives for picks from outside the program, read and measured for its displayed shape.
#pragma once

#include "games/jigsaw/jigsaw_setup.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {
class ImagePicker;
}

namespace kavo {
class WorkerPools;
}

namespace kavo::jigsaw {

// Runs a pick (answering the picked file or none) inside the root's media access guard.
using JigsawPickGuard =
    std::function<QCoro::Task<std::optional<QString>>(std::function<QCoro::Task<std::optional<QString>>()> pick)>;

// The picked photo with its displayed shape; none when cancelled or when its shape cannot be read. The
// guard's, the picker's and the file's failures reach the caller. Without a guard the pick runs as it is.
// The file is read on the program's pools.
QCoro::Task<std::optional<JigsawPhoto>> pickJigsawPhoto(WorkerPools& workers, QWidget* context,
                                                        std::shared_ptr<ImagePicker> picker, JigsawPickGuard guard = {});

} // namespace kavo::jigsaw
