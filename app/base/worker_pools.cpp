// The named worker pools of one program.
#include "base/worker_pools.h"

#include "base/resource_work.h"

#include <QMutex>
#include <QThreadPool>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kavo {
namespace {
// Media jobs stream whole files; two at a time keeps the disk and memory in bounds.
constexpr int kMediaJobs = 2;
} // namespace

struct WorkerPools::Impl {
    mutable QMutex mutex;
    std::map<std::string, std::unique_ptr<QThreadPool>> pools;
    // As wide as the "media" pool: a turn is a thread.
    ResourceWorkQueue media{kMediaJobs};
};

WorkerPools::WorkerPools() : impl_(std::make_unique<Impl>()) {}

WorkerPools::~WorkerPools() { drain(); }

QThreadPool& WorkerPools::pool(const char* name)
{
    QMutexLocker lock(&impl_->mutex);
    auto& slot = impl_->pools[name];
    if (!slot) {
        slot = std::make_unique<QThreadPool>();
        slot->setObjectName(QString::fromLatin1(name));
        slot->setMaxThreadCount(std::string(name) == "media" ? kMediaJobs : std::max(2, QThread::idealThreadCount()));
        slot->setExpiryTimeout(30'000);
    }
    return *slot;
}

ResourceWorkQueue& WorkerPools::mediaWork() { return impl_->media; }

void WorkerPools::drain()
{
    // Waits outside the lock: a job may ask for a pool of its own program meanwhile. Pools are never
    // removed, so the pointers stay good.
    std::vector<QThreadPool*> pools;
    {
        QMutexLocker lock(&impl_->mutex);
        for (auto& [name, pool] : impl_->pools) pools.push_back(pool.get());
    }
    for (QThreadPool* pool : pools) pool->waitForDone();
}

bool WorkerPools::idle() const
{
    QMutexLocker lock(&impl_->mutex);
    // A queued job waits only while every thread of its pool is busy, so no active thread means none queued.
    for (const auto& [name, pool] : impl_->pools)
        if (pool->activeThreadCount() > 0) return false;
    return true;
}

} // namespace kavo
