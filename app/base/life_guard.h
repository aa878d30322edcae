// Liveness and staleness checks for coroutines that touch an object after a wait.
#pragma once

#include "base/errors.h"

#include <array>
#include <cstddef>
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

// The generations one piece of work started under: built before a wait from the service's named
// counters, asked after it whether the work may still land. The counters must outlive the guard
// (they live in the service or in the state a coroutine holds).
//   const GenerationGuard account(accountGeneration_);
//   auto rows = co_await db->query(...);
//   if (!account.current()) co_return false;
template <std::size_t N> class GenerationGuard final {
public:
    template <typename... Counters>
    explicit GenerationGuard(const Counters&... counters) : counters_{&counters...}, captured_{counters.current()...}
    {
    }

    // True while none of the counters moved since the guard was built.
    [[nodiscard]] bool current() const
    {
        for (std::size_t index = 0; index < N; ++index)
            if (!counters_[index]->is(captured_[index])) return false;
        return true;
    }
    // Throws StateError(`staleMessage`) once a counter moved.
    void check(const char* staleMessage) const
    {
        if (!current()) throw StateError(staleMessage);
    }

private:
    std::array<const Generation*, N> counters_;
    std::array<std::uint64_t, N> captured_;
};

template <typename... Counters> GenerationGuard(const Counters&...) -> GenerationGuard<sizeof...(Counters)>;

} // namespace kavo
