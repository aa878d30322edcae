/*
 * Ties both caches to one AppState, whose tables hold the shared pointer that keeps them alive.
 * Registry entries clear each cache separately, while lock handling runs through followLock,
 * reached from the state-change callback and from both accessors. It compares the current lock
 * generation with the last one seen and empties both caches when they differ.
 */
#include "media/media_caches.h"

#include "session/app_state.h"

#include <QPointer>

namespace kavo::media {
namespace {

const QString kImagesName = QStringLiteral("image metadata");
const QString kVideosName = QStringLiteral("video previews");

} // namespace

MediaCaches& MediaCaches::of(AppState& state)
{
    std::shared_ptr<MediaCaches>& held = state.tables().mediaCaches;
    // Plain new is needed because the constructor is private, out of reach of std::make_shared.
    if (!held) held.reset(new MediaCaches(state));
    return *held;
}

MediaCaches::MediaCaches(AppState& state)
    : state_(state), images_(state.services().workers), videos_(nullptr, state.clock()), lockSeen_(state.lockGeneration().current())
{
    // The state's registry outlives its children's destruction only until its own members go: the entries
    // check that the caches are still there instead of being removed.
    const QPointer<MediaCaches> self(this);
    state.clearableCaches().add(kImagesName, [self] {
        if (self) self->images_.clear();
    });
    state.clearableCaches().add(kVideosName, [self] {
        if (self) self->videos_.clear();
    });
    state.whenChanged(StateSlice::lock | StateSlice::session, this, [this] { followLock(); });
}

MediaCaches::~MediaCaches() = default;

void MediaCaches::followLock()
{
    // Read once, so the value compared is also the value remembered.
    const std::uint64_t now = state_.lockGeneration().current();
    if (now == lockSeen_) return;
    lockSeen_ = now;
    clear();
}

ImageMetadataCache& MediaCaches::images()
{
    // Checked here too, so an access does not depend on the change callback having run first.
    followLock();
    return images_;
}

VideoPreviewCache& MediaCaches::videos()
{
    followLock();
    return videos_;
}

void MediaCaches::clear()
{
    images_.clear();
    videos_.clear();
}

void MediaCaches::forgetMessages(const QStringList& messageIds)
{
    images_.forget(messageIds);
    videos_.forgetMessages(messageIds);
}

} // namespace kavo::media
