// Makes the blocks a media target has been given durable while the codec still works on later ones. On a
// disk whose sync costs about as much as the bytes left unsynced (a virtual disk's cache flushed on
// demand), one sync at the commit waits for the whole file after the work is done; syncs started along
// the way overlap the work, and the commit's own sync finds little left.
#pragma once

#include "crypto/media_file_codec_stage.h"

#include <QtGlobal>

class QSaveFile;
class QThreadPool;

namespace kavo::crypto {

class MediaFileWriteback final {
public:
    // At least this much written since the last sync began before another one starts.
    static constexpr qint64 syncBytes = 4 * 1024 * 1024;

    // The syncs run on the stage pool given.
    MediaFileWriteback(QSaveFile& target, QThreadPool& stages) : target_(target), syncing_(stages) {}

    // After each block that has reached the target, on the thread writing it: starts the disk on the
    // block, and a sync of what the target holds when enough has gathered and none is in flight.
    void written(qint64 bytes);
    // Waits for a sync in flight: before the target commits or closes.
    void finish() { syncing_.finish(); }

private:
    QSaveFile& target_;
    qint64 unsynced_ = 0;
    // Last: it goes first, waiting for its sync while the target is still open.
    MediaCodecStage syncing_;
};

} // namespace kavo::crypto
