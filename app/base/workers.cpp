// The registry of named worker pools.
#include "base/workers.h"

#include <QMutex>
#include <QThreadPool>

#include <map>
#include <memory>
#include <string>

namespace kavo {
namespace {

struct Registry {
    QMutex mutex;
    std::map<std::string, std::unique_ptr<QThreadPool>> pools;
};

Registry& registry()
{
    // Process-wide: the worker threads are the process's, shared by every program in it.
    static Registry instance;
    return instance;
}

} // namespace

QThreadPool& workerPool(const char* name)
{
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    auto& slot = reg.pools[name];
    if (!slot) {
        slot = std::make_unique<QThreadPool>();
        slot->setObjectName(QString::fromLatin1(name));
        // Media jobs stream whole files; two at a time keeps the disk and memory in bounds.
        slot->setMaxThreadCount(std::string(name) == "media" ? 2 : std::max(2, QThread::idealThreadCount()));
        slot->setExpiryTimeout(30'000);
    }
    return *slot;
}

void drainWorkerPools()
{
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    for (auto& [name, pool] : reg.pools) pool->waitForDone();
}

bool workerPoolsIdle()
{
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    // A queued job waits only while every thread of its pool is busy, so no active thread means none queued.
    for (const auto& [name, pool] : reg.pools)
        if (pool->activeThreadCount() > 0) return false;
    return true;
}

} // namespace kavo
