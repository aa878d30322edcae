// Encrypts and decrypts a 64 MiB media file and reports MB/s beside the raw AES-256-GCM + SHA-256 rate
// of this machine, measured in the same run over the same chunking in memory.
#include <benchmark/benchmark.h>

#include "crypto/crypto_primitives.h"
#include "crypto/media_file_codec.h"
#include "raw_media_cipher_rate.h"
#include "scratch_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <chrono>

namespace {

using namespace kavo::crypto;

constexpr qint64 kFileBytes = 64ll * 1024 * 1024;

QByteArray sourceBytes()
{
    QByteArray bytes(kFileBytes, Qt::Uninitialized);
    for (qint64 i = 0; i < kFileBytes; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    return bytes;
}

// One folder with the source for the whole run; the benchmarks write beside it.
struct Workspace {
    kavo::bench::ScratchFolder dir;
    QString source;
    QString encrypted;
    QString decrypted;
    EncryptedFileFacts facts;

    Workspace()
        : source(dir.filePath(QStringLiteral("source.bin"))), encrypted(dir.filePath(QStringLiteral("media.enc"))),
          decrypted(dir.filePath(QStringLiteral("clear.bin")))
    {
        QFile out(source);
        if (!out.open(QIODevice::WriteOnly) || out.write(sourceBytes()) != kFileBytes) std::abort();
        out.close();
        facts = encryptMediaFileNow(QStringLiteral("file"), source, encrypted, noLocationPlanner(), secureRandomSource())
                    .facts;
    }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

// The ceiling of the file format, over the same chunking in memory.
double rawMegabytesPerSecond()
{
    static const QByteArray data = sourceBytes();
    return kavo::bench::rawMediaCipherMegabytesPerSecond(data);
}

void report(benchmark::State& state, double seconds)
{
    const double rate = static_cast<double>(state.iterations()) * (kFileBytes / 1e6) / seconds;
    state.counters["MB_per_s"] = rate;
    state.counters["raw_MB_per_s"] = rawMegabytesPerSecond();
    state.counters["ratio"] = rate / rawMegabytesPerSecond();
}

// Each run writes a fresh target, as a message's media does: the file system's freeing of the previous
// run's output is left out of the time.
template <typename Work>
void timeFreshTargets(benchmark::State& state, const QString& target, Work work)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    report(state, seconds);
}

void BM_RawAesGcmSha256(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rawMegabytesPerSecond());
    state.counters["raw_MB_per_s"] = rawMegabytesPerSecond();
}

void BM_EncryptFile64MiB(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString target = w.encrypted + QStringLiteral(".bench");
    timeFreshTargets(state, target, [&] {
        benchmark::DoNotOptimize(
            encryptMediaFileNow(QStringLiteral("file"), w.source, target, noLocationPlanner(), secureRandomSource()));
    });
}

// Includes the whole-file hash check that precedes decryption.
void BM_DecryptFile64MiB(benchmark::State& state)
{
    Workspace& w = workspace();
    timeFreshTargets(state, w.decrypted, [&] { decryptMediaFileNow(w.facts, w.encrypted, w.decrypted); });
}

} // namespace

BENCHMARK(BM_RawAesGcmSha256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptFile64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_DecryptFile64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();

BENCHMARK_MAIN();
