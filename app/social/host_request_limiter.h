// At most N requests per host at a time, the others started in the order they asked (Qt's network access
// manager has no setting for its connections per host).
#pragma once

#include <QString>

#include <coroutine>
#include <deque>
#include <map>
#include <memory>

namespace kavo {

class HostRequestLimiter final {
    struct Host {
        int running = 0;
        std::deque<std::coroutine_handle<>> waiting;
    };
    using Hosts = std::map<QString, Host>;

public:
    explicit HostRequestLimiter(int perHost = 4) : perHost_(perHost) {}

    // Held while a request runs; its end lets the next waiting request of the host start.
    class Slot final {
    public:
        Slot() = default;
        Slot(std::shared_ptr<Hosts> hosts, QString host) : hosts_(std::move(hosts)), host_(std::move(host)) {}
        Slot(Slot&& other) noexcept : hosts_(std::move(other.hosts_)), host_(std::move(other.host_)) {}
        Slot& operator=(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { release(); }
        void release();

    private:
        std::shared_ptr<Hosts> hosts_;
        QString host_;
    };

    struct Awaiter {
        HostRequestLimiter* limiter;
        QString host;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> handle);
        Slot await_resume();
    };
    // co_await acquire(host) gives the slot once fewer than N requests of that host run.
    [[nodiscard]] Awaiter acquire(QString host) { return Awaiter{this, std::move(host)}; }

    [[nodiscard]] int running(const QString& host) const;
    [[nodiscard]] int waiting(const QString& host) const;

private:
    const int perHost_;
    std::shared_ptr<Hosts> hosts_ = std::make_shared<Hosts>();
    friend class Slot;
    friend struct Awaiter;
};

} // namespace kavo
