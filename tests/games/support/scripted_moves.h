// A scripted computer for the local match tests: replies from a list, at once or after a delay on the
// clock, held behind a gate, or failing; it counts the requests.
#pragma once

#include "base/clock.h"
#include "tests/support/gate.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace kavo::test {

// Replies from a script, at once or after a delay on the clock, or held behind a gate.
struct Script {
    std::deque<std::optional<std::string>> replies;
    int calls = 0;
    bool fail = false;
    int failNext = 0; // this many more requests fail
    std::chrono::milliseconds delay{0};
    Gate* gate = nullptr;
    Clock* clock = nullptr;
};

inline QCoro::Task<std::optional<std::string>> scripted(std::shared_ptr<Script> script)
{
    ++script->calls;
    if (script->gate != nullptr) co_await script->gate->wait();
    if (script->delay.count() > 0) co_await script->clock->delay(script->delay);
    if (script->fail) throw std::runtime_error("search failed");
    if (script->failNext > 0) {
        --script->failNext;
        throw std::runtime_error("search failed");
    }
    if (script->replies.empty()) co_return std::nullopt;
    std::optional<std::string> reply = script->replies.front();
    script->replies.pop_front();
    co_return reply;
}

} // namespace kavo::test
