// Helpers of the crypto tests: a fixed random source, a gate for suspending coroutines, failure capture.
#pragma once

#include "base/async.h"
#include "base/errors.h"
#include "crypto/random_source.h"
#include "platform/memory_secret_store.h"

#include <QCoro/QCoroTask>

#include <atomic>
#include <coroutine>
#include <memory>
#include <string>
#include <vector>

namespace kavo::crypto::test {

// Byte k of the stream is (start + k) mod 256, across all draws: the known-answer tests replay it.
inline RandomSource countingRandom(unsigned start)
{
    auto next = std::make_shared<std::atomic<unsigned>>(start);
    return [next](qsizetype count) {
        QByteArray bytes(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i) bytes[i] = static_cast<char>((*next)++ & 0xFF);
        return bytes;
    };
}

// Coroutines wait here until the test opens it.
class Gate final {
public:
    struct Awaiter {
        Gate* gate;
        bool await_ready() const noexcept { return gate->open_; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
    void open()
    {
        open_ = true;
        auto waiting = std::move(waiting_);
        for (auto handle : waiting) handle.resume();
    }
    [[nodiscard]] std::size_t waiters() const { return waiting_.size(); }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

// "TypeName: message" of the task's failure, or "no failure".
template <typename T>
std::string failureOf(QCoro::Task<T> task)
{
    try {
        runSync(std::move(task));
    } catch (const KavoError& error) {
        return error.describe();
    }
    return "no failure";
}

// A store that counts reads and can be made to fail them.
class CountingSecretStore final : public SecretStore {
public:
    [[nodiscard]] std::optional<QString> read(const QString& key) const override
    {
        ++reads;
        if (failReads) throw StateError("The secure store cannot be read");
        return inner.read(key);
    }
    [[nodiscard]] QMap<QString, QString> readAll() const override { return inner.readAll(); }
    [[nodiscard]] bool containsKey(const QString& key) const override { return inner.containsKey(key); }
    void write(const QString& key, const QString& value) override
    {
        ++writes;
        inner.write(key, value);
    }
    void remove(const QString& key) override { inner.remove(key); }
    void removeAll() override { inner.removeAll(); }

    MemorySecretStore inner;
    mutable int reads = 0;
    int writes = 0;
    bool failReads = false;
};

} // namespace kavo::crypto::test
