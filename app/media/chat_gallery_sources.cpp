/*
 * Counts how many open galleries hold each path and postpones a file's deletion while that count
 * is above zero. A deletion request is recorded only for a held path, so the release that ends the
 * last hold finds it and starts the removal on a worker.
 */
#include "media/chat_gallery_sources.h"

#include "base/async.h"
#include "base/workers.h"
#include "session/app_state.h"

#include <QFile>

namespace kavo::media {

ChatGallerySources& ChatGallerySources::of(AppState& state)
{
    std::shared_ptr<ChatGallerySources>& held = state.tables().gallerySources;
    if (!held) held.reset(new ChatGallerySources(state));
    return *held;
}

ChatGallerySources::ChatGallerySources(AppState& state) : workers_(state.workers()) {}

bool ChatGallerySources::gallerySourceHeld(const QString& file) const
{
    return holds_.value(file) > 0;
}

bool ChatGallerySources::deferGallerySourceDeletion(const QString& file)
{
    if (!gallerySourceHeld(file)) return false;
    deletions_.insert(file);
    return true;
}

void ChatGallerySources::holdGallerySource(const QString& path)
{
    ++holds_[path];
}

void ChatGallerySources::releaseGallerySource(const QString& path)
{
    // An unknown path counts as 0, so a release without a hold gives -1 and takes the removal
    // path, where no deletion is recorded.
    const int left = holds_.value(path) - 1;
    if (left > 0) {
        holds_[path] = left;
        return;
    }
    holds_.remove(path);
    if (!deletions_.remove(path)) return;
    // Off the interface thread; a file that cannot be removed stays (nothing waits on it).
    fireAndForget(runOnWorker(workers_.pool("media"), [path] { return QFile::remove(path); }), "a released gallery file's deletion");
}

} // namespace kavo::media
