// Helpers of the crypto tests: a fixed random source and a secure store that counts; with the gate and failure capture.
#pragma once

#include "base/errors.h"
#include "crypto/random_source.h"
#include "platform/memory_secret_store.h"
#include "tests/support/gate.h"
#include "tests/support/run_sync.h"

#include <QCoro/QCoroTask>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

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

using kavo::test::failureOf;
using kavo::test::Gate;

// A store that counts reads and can be made to fail them.
class CountingSecretStore final : public SecretStore {
public:
    [[nodiscard]] std::optional<QString> read(const QString& key) const override
    {
        ++reads;
        // A one-shot hook: what happens while an operation is half-way through its key read.
        if (auto hook = std::exchange(duringNextRead, nullptr)) hook();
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
    mutable std::function<void()> duringNextRead;
};

} // namespace kavo::crypto::test
