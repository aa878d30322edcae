// The photo picker.
#include "games/jigsaw/jigsaw_photo_pick.h"

#include "base/errors.h"
#include "base/workers.h"
#include "games/jigsaw/jigsaw_images.h"
#include "platform/image_picker.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

namespace kavo::jigsaw {

// Chains three awaited steps: the pick, a read on the "games" pool, and a probe of the picture's
// shape. Cancelling and an unknown shape both answer none, while a file that won't open throws
// StateError.
QCoro::Task<std::optional<JigsawPhoto>> pickJigsawPhoto(WorkerPools& workers, QWidget* context,
                                                        std::shared_ptr<ImagePicker> picker, JigsawPickGuard guard)
{
    // The guard may start the pick later, when the widget could be gone; the QPointer then yields
    // null instead of a dangling pointer.
    const QPointer<QWidget> parent(context);
    std::function<QCoro::Task<std::optional<QString>>()> pick = [picker, parent] { return picker->pickImage(parent.data()); };
    auto picking = guard ? guard(std::move(pick)) : pick();
    const std::optional<QString> file = co_await std::move(picking);
    if (!file) co_return std::nullopt;
    // The path is copied into the lambda because it runs on another thread.
    auto reading = runOnWorker(workers.pool("games"), [path = *file]() -> std::optional<QByteArray> {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
        return in.readAll();
    });
    std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes) throw StateError("The picked photo cannot be read");
    auto probing = jigsawPhotoAspect(workers, *bytes);
    const std::optional<JigsawAspect> aspect = co_await std::move(probing);
    if (!aspect) co_return std::nullopt;
    co_return JigsawPhoto{std::move(*bytes), *aspect};
}

} // namespace kavo::jigsaw
