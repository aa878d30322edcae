// Encrypts and decrypts a 64 MiB media file and reports MB/s beside the raw AES-256-GCM + SHA-256 rate
// of this machine, measured in the same run over the same chunking in memory on as many threads as the
// codec's cipher work takes on the cores the run is given (one on one core, else two: one seals while the
// other hashes), with the one-thread rate beside it; and beside the disk's floor:
// the same bytes written plainly as the cipher writes them (blocks of two records, each handed to the same
// writeback, the commit's sync), in the same folder and run. The file's rate cannot pass the slower of the
// two, nor the processor time of both shared out over the cipher's threads.
#include <benchmark/benchmark.h>

#include "base/worker_pools.h"
#include "crypto/crypto_primitives.h"
#include "crypto/media_file_codec.h"
#include "crypto/media_file_writeback.h"
#include "raw_media_cipher_rate.h"
#include "scratch_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace kavo::crypto;

constexpr qint64 kFileBytes = 64ll * 1024 * 1024;

QByteArray sourceBytes()
{
    QByteArray bytes(kFileBytes, Qt::Uninitialized);
    for (qint64 i = 0; i < kFileBytes; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    return bytes;
}

// One folder with the source for the whole run; the benchmarks write beside it. The codec's stages run on
// the run's own pools, as a program's do on its own.
struct Workspace {
    kavo::WorkerPools workers;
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
        facts = encryptMediaFileNow(stages(), QStringLiteral("file"), source, encrypted, noLocationPlanner(),
                                    secureRandomSource())
                    .facts;
    }
    [[nodiscard]] QThreadPool& stages() { return workers.pool("media-stage"); }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

const QByteArray& rawData()
{
    static const QByteArray data = sourceBytes();
    return data;
}

// The threads the codec's cipher work runs on: one core does it all on one, more share it out over two.
int cipherThreads() { return QThread::idealThreadCount() <= 1 ? 1 : 2; }

double rawOneThreadMegabytesPerSecond() { return kavo::bench::rawMediaCipherMegabytesPerSecond(rawData()); }

// The ceiling of the file format, over the same chunking in memory, on the codec's threads.
double rawMegabytesPerSecond()
{
    return cipherThreads() == 1 ? rawOneThreadMegabytesPerSecond()
                                : kavo::bench::rawMediaCipherMegabytesPerSecondOnTwoThreads(rawData());
}

void reportRaw(benchmark::State& state)
{
    state.counters["raw_MB_per_s"] = rawMegabytesPerSecond();
    state.counters["raw_threads"] = cipherThreads();
    state.counters["raw_one_thread_MB_per_s"] = rawOneThreadMegabytesPerSecond();
}

// MB/s of the disk's floor: over the time it took, and over the processor time it took this program's
// threads (the kernel's work for them included).
struct DiskFloor {
    double wall = 0;
    double processor = 0;
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The encrypted file's bytes written without the cipher: a fresh target per write, the median of five.
const DiskFloor& diskFloor()
{
    static const DiskFloor floor = [] {
        constexpr qint64 record = mediaLengthFieldBytes + mediaChunkSize + gcmTagBytes;
        const QByteArray block(2 * record, 'x');
        const qint64 total = static_cast<qint64>(mediaFileMagic.size()) + kFileBytes / mediaChunkSize * record;
        const QString target = workspace().dir.filePath(QStringLiteral("floor.bin"));
        std::vector<double> wall;
        std::vector<double> processor;
        for (int run = 0; run < 5; ++run) {
            QFile::remove(target);
            const auto started = std::chrono::steady_clock::now();
            const std::clock_t startedClock = std::clock();
            QSaveFile out(target);
            if (!out.open(QIODevice::WriteOnly)) std::abort();
            MediaFileWriteback writeback(out, workspace().stages());
            for (qint64 written = 0; written < total; written += block.size()) {
                const qint64 count = std::min<qint64>(block.size(), total - written);
                if (out.write(block.constData(), count) != count || !out.flush()) std::abort();
                writeback.written(count);
            }
            writeback.finish();
            if (!out.commit()) std::abort();
            wall.push_back((kFileBytes / 1e6) / std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            processor.push_back((kFileBytes / 1e6) / (double(std::clock() - startedClock) / CLOCKS_PER_SEC));
        }
        QFile::remove(target);
        return DiskFloor{medianOf(wall), medianOf(processor)};
    }();
    return floor;
}

double diskFloorMegabytesPerSecond() { return diskFloor().wall; }

// What the file's rate cannot pass: the slower of the cipher and the disk, and the processor work of both
// (the cipher's on one thread, the disk's) shared out over the cipher's threads, the cores it runs on.
double ceilingMegabytesPerSecond()
{
    const double work = 1 / (1 / rawOneThreadMegabytesPerSecond() + 1 / diskFloor().processor);
    return std::min({rawMegabytesPerSecond(), diskFloorMegabytesPerSecond(), cipherThreads() * work});
}

void report(benchmark::State& state, double seconds)
{
    const double rate = static_cast<double>(state.iterations()) * (kFileBytes / 1e6) / seconds;
    const double ceiling = ceilingMegabytesPerSecond();
    state.counters["MB_per_s"] = rate;
    reportRaw(state);
    state.counters["ratio"] = rate / rawMegabytesPerSecond();
    state.counters["ratio_to_one_thread"] = rate / rawOneThreadMegabytesPerSecond();
    state.counters["disk_floor_MB_per_s"] = diskFloorMegabytesPerSecond();
    state.counters["disk_floor_processor_MB_per_s"] = diskFloor().processor;
    state.counters["ceiling_MB_per_s"] = ceiling;
    state.counters["ratio_to_ceiling"] = rate / ceiling;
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
    reportRaw(state);
}

void BM_DiskWrite64MiBFloor(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(diskFloorMegabytesPerSecond());
    state.counters["disk_floor_MB_per_s"] = diskFloorMegabytesPerSecond();
    state.counters["disk_floor_processor_MB_per_s"] = diskFloor().processor;
}

void BM_EncryptFile64MiB(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString target = w.encrypted + QStringLiteral(".bench");
    timeFreshTargets(state, target, [&] {
        benchmark::DoNotOptimize(
            encryptMediaFileNow(w.stages(), QStringLiteral("file"), w.source, target, noLocationPlanner(), secureRandomSource()));
    });
}

// Includes the whole-file hash check that precedes decryption.
void BM_DecryptFile64MiB(benchmark::State& state)
{
    Workspace& w = workspace();
    timeFreshTargets(state, w.decrypted, [&] { decryptMediaFileNow(w.stages(), w.facts, w.encrypted, w.decrypted); });
}

} // namespace

BENCHMARK(BM_RawAesGcmSha256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskWrite64MiBFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptFile64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_DecryptFile64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
