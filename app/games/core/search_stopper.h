// When a game search must stop: a time budget read from an injected clock, and an optional node budget.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo::games {

// Milliseconds from any fixed origin; only differences are read.
using NowMs = std::function<std::int64_t()>;

// The steady clock, so a change of the wall clock never moves a deadline.
[[nodiscard]] NowMs monotonicNowMs();

// Counts the nodes of one search. The clock is read only every kCheckEvery nodes, so an injected clock
// (a test's fake that advances per call) sees one call per kCheckEvery nodes. Once stopped it stays stopped
// until a new budget is set.
class SearchStopper final {
public:
    static constexpr std::uint64_t kCheckEvery = 1024;

    // The time budget (nothing for none) counts from construction.
    explicit SearchStopper(std::optional<std::int64_t> budgetMs, NowMs now = monotonicNowMs(),
                           std::optional<std::uint64_t> nodeBudget = std::nullopt)
        : now_(std::move(now)), startMs_(now_()), budgetMs_(budgetMs),
          nodeLimit_(nodeBudget.value_or(UINT64_MAX))
    {
    }

    // Counts one node; true once the search must stop.
    bool tick()
    {
        if (stopped_) return true;
        ++nodes_;
        if (nodes_ > nodeLimit_) {
            stopped_ = true;
        } else if (nodes_ % kCheckEvery == 0 && budgetMs_ && elapsedMs() >= *budgetMs_) {
            stopped_ = true;
        }
        return stopped_;
    }

    [[nodiscard]] bool stopped() const { return stopped_; }
    [[nodiscard]] std::int64_t elapsedMs() const { return now_() - startMs_; }
    [[nodiscard]] std::uint64_t nodes() const { return nodes_; }
    // Whether the time budget is spent, reading the clock now (for checks between iterations).
    [[nodiscard]] bool overBudget() const { return budgetMs_ && elapsedMs() >= *budgetMs_; }
    [[nodiscard]] std::optional<std::int64_t> budgetMs() const { return budgetMs_; }

    void stop() { stopped_ = true; }
    // A new time budget, still counted from construction, for the next phase of a search; a stopped
    // search may run again under it. Nodes keep counting.
    void setBudgetMs(std::optional<std::int64_t> budgetMs)
    {
        budgetMs_ = budgetMs;
        stopped_ = nodes_ > nodeLimit_;
    }

private:
    NowMs now_;
    std::int64_t startMs_;
    std::optional<std::int64_t> budgetMs_;
    std::uint64_t nodeLimit_;
    std::uint64_t nodes_ = 0;
    bool stopped_ = false;
};

} // namespace kavo::games
