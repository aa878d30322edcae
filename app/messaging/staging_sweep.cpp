/*
 * An object's first call removes the folder; later calls return at once, whatever folder they
 * name.
 */
#include "messaging/staging_sweep.h"

#include <QDir>

#include <utility>

namespace kavo {

void StagingSweep::sweepOnce(const QString& folder)
{
    if (std::exchange(swept_, true)) return;
    QDir staging(folder);
    if (staging.exists()) staging.removeRecursively();
}

} // namespace kavo
