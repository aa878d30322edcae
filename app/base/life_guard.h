// Liveness and staleness checks for coroutines that touch an object after a wait.
#pragma once

#include "base/errors.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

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

    // Ends the owner's life now: every watch, earlier or later, reads dead from here on. Without it a watch
    // reads alive until the guard member goes, after the destructor's body; an owner whose destructor body
    // can resume a coroutine (a completed wait, an aborted request) calls end() first.
    void end() { alive_.reset(); }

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
// (they live in the service or in the state a coroutine holds), unless the guard also watches the owner
// they live in: then it reads stale once the owner ended and asks no counter.
//   const GenerationGuard account(life_, accountGeneration_);
//   auto rows = co_await db->query(...);
//   if (!account.current()) co_return false;
template <std::size_t N> class GenerationGuard final {
public:
    template <typename... Counters>
        requires(std::same_as<Counters, Generation> && ...)
    explicit GenerationGuard(const Counters&... counters) : counters_{&counters...}, captured_{counters.current()...}
    {
    }
    template <typename... Counters>
        requires(std::same_as<Counters, Generation> && ...)
    explicit GenerationGuard(const LifeGuard& owner, const Counters&... counters)
        : owner_(owner.watch()), counters_{&counters...}, captured_{counters.current()...}
    {
    }

    // True while the owner (when watched) lives and none of the counters moved since the guard was built.
    [[nodiscard]] bool current() const
    {
        if (owner_ && !owner_->alive()) return false;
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
    std::optional<LifeGuard::Watch> owner_;
    std::array<const Generation*, N> counters_;
    std::array<std::uint64_t, N> captured_;
};

template <typename... Counters>
    requires(std::same_as<Counters, Generation> && ...)
GenerationGuard(const Counters&...) -> GenerationGuard<sizeof...(Counters)>;
template <typename... Counters>
    requires(std::same_as<Counters, Generation> && ...)
GenerationGuard(const LifeGuard&, const Counters&...) -> GenerationGuard<sizeof...(Counters)>;

} // namespace kavo
