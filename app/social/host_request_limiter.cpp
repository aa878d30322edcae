/*
 * Counts the running requests per host in a map that the limiter shares with its slots.
 * await_ready takes a free place without suspending; otherwise await_suspend queues the coroutine
 * until release() hands it a place. With the default limit of 4, a fifth request waits for one to
 * end.
 */
#include "social/host_request_limiter.h"

namespace kavo {

HostRequestLimiter::Slot& HostRequestLimiter::Slot::operator=(Slot&& other) noexcept
{
    if (this != &other) {
        release();
        hosts_ = std::move(other.hosts_);
        host_ = std::move(other.host_);
    }
    return *this;
}

void HostRequestLimiter::Slot::release()
{
    // Moving the map out makes a second release do nothing.
    const std::shared_ptr<Hosts> hosts = std::move(hosts_);
    if (!hosts) return;
    const auto found = hosts->find(host_);
    if (found == hosts->end()) return;
    Host& host = found->second;
    if (!host.waiting.empty()) {
        // The slot passes straight to the first waiter: the running count stays.
        const std::coroutine_handle<> next = host.waiting.front();
        // Popped before resuming, since the resumed coroutine runs inside this call and may use
        // the same host's queue.
        host.waiting.pop_front();
        next.resume();
        return;
    }
    if (--host.running <= 0) hosts->erase(found);
}

bool HostRequestLimiter::Awaiter::await_ready() const
{
    Host& entry = (*limiter->hosts_)[host];
    if (entry.running >= limiter->perHost_) return false;
    ++entry.running;
    return true;
}

void HostRequestLimiter::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    (*limiter->hosts_)[host].waiting.push_back(handle);
}

HostRequestLimiter::Slot HostRequestLimiter::Awaiter::await_resume() { return Slot(limiter->hosts_, host); }

int HostRequestLimiter::running(const QString& host) const
{
    const auto found = hosts_->find(host);
    return found == hosts_->end() ? 0 : found->second.running;
}

int HostRequestLimiter::waiting(const QString& host) const
{
    const auto found = hosts_->find(host);
    return found == hosts_->end() ? 0 : int(found->second.waiting.size());
}

} // namespace kavo
