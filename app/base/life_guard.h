// Liveness and staleness checks for coroutines that touch an object after a wait.
#pragma once

#include <cstdint>
#include <memory>

namespace kavo {

// An owner holds a LifeGuard; a coroutine takes a watch before co_await and checks it after.
class LifeGuard final {
public:
    LifeGuard() : alive_(std::make_shared<char>(0)) {}
    LifeGuard(const LifeGuard&) = delete;
    LifeGuard& operator=(const LifeGuard&) = delete;

    class Watch {
    public:
        explicit Watch(std::weak_ptr<char> alive) : alive_(std::move(alive)) {}
        [[nodiscard]] bool alive() const { return !alive_.expired(); }

    private:
        std::weak_ptr<char> alive_;
    };

    [[nodiscard]] Watch watch() const { return Watch(alive_); }

private:
    std::shared_ptr<char> alive_;
};

// A counter that services raise to make earlier work stale (session, lock, account generations, ...).
class Generation final {
public:
    [[nodiscard]] std::uint64_t current() const { return value_; }
    std::uint64_t advance() { return ++value_; }
    [[nodiscard]] bool is(std::uint64_t captured) const { return value_ == captured; }

private:
    std::uint64_t value_ = 0;
};

} // namespace kavo
