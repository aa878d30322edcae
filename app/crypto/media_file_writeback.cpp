// Linux only: elsewhere the commit's sync does it all.
#include "crypto/media_file_writeback.h"

#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kavo::crypto {

void MediaFileWriteback::written(qint64 bytes)
{
#ifdef Q_OS_LINUX
    const int handle = target_.handle();
    sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
    unsynced_ += bytes;
    if (unsynced_ < syncBytes || !syncing_.isIdle()) return;
    unsynced_ = 0;
    // A failure here is the commit's to meet: its sync covers the same bytes again.
    syncing_.start([handle] { (void)fdatasync(handle); });
#else
    Q_UNUSED(bytes);
#endif
}

} // namespace kavo::crypto
