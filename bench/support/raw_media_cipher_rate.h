// The ceiling of the encrypted media format on this machine: every 256 KiB chunk sealed with AES-256-GCM
// and hashed with SHA-256, all in memory, measured for about a second. On one thread each chunk is sealed
// and hashed in turn; on two, as the codec splits the work where it has two cores, one thread seals while
// the other hashes the records sealed before, in order (the file's hash runs front to back).
#pragma once

#include "crypto/crypto_primitives.h"
#include "crypto/media_file_format.h"

#include <QByteArray>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kavo::bench {

namespace raw {

inline constexpr qint64 recordBytes = 4 + crypto::mediaChunkSize + 16;

// Rounds of work over data for about a second; MB/s (10^6 bytes) of plaintext.
template <typename Round>
double megabytesPerSecond(const QByteArray& data, Round round)
{
    const auto started = std::chrono::steady_clock::now();
    int rounds = 0;
    do {
        round();
        ++rounds;
    } while (std::chrono::steady_clock::now() - started < std::chrono::seconds(1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return rounds * (double(data.size()) / 1e6) / seconds;
}

// Seals the chunk at offset of data into out, a whole record's room.
inline void sealChunk(crypto::AesGcm& cipher, const QByteArray& data, qint64 offset, char* out)
{
    cipher.sealInto(crypto::mediaChunkNonce(QByteArray(8, 'p'), static_cast<std::uint32_t>(offset / crypto::mediaChunkSize)),
                    QByteArrayView(data.constData() + offset, crypto::mediaChunkSize),
                    reinterpret_cast<unsigned char*>(out + 4));
}

} // namespace raw

// MB/s of plaintext over a buffer of the given size on one thread; measured once per process.
inline double rawMediaCipherMegabytesPerSecond(const QByteArray& data)
{
    static const double rate = [&data] {
        using namespace kavo::crypto;
        AesGcm cipher(QByteArray(32, 'k'));
        QByteArray record(raw::recordBytes, Qt::Uninitialized);
        return raw::megabytesPerSecond(data, [&] {
            Sha256 hash;
            for (qint64 offset = 0; offset + mediaChunkSize <= data.size(); offset += mediaChunkSize) {
                raw::sealChunk(cipher, data, offset, record.data());
                hash.update(record);
            }
            benchmark::DoNotOptimize(hash.finish());
        });
    }();
    return rate;
}

// The same on two threads: a second thread seals blocks of two chunks into a ring of record buffers while
// this one hashes them; measured once per process.
inline double rawMediaCipherMegabytesPerSecondOnTwoThreads(const QByteArray& data)
{
    static const double rate = [&data] {
        using namespace kavo::crypto;
        constexpr qint64 blockChunks = 2;
        constexpr std::size_t ring = 4;
        const qint64 blocks = data.size() / (blockChunks * mediaChunkSize);
        std::array<QByteArray, ring> records;
        for (QByteArray& block : records) block = QByteArray(blockChunks * raw::recordBytes, Qt::Uninitialized);
        AesGcm cipher(QByteArray(32, 'k'));
        return raw::megabytesPerSecond(data, [&] {
            std::mutex mutex;
            std::condition_variable changed;
            qint64 sealed = 0;
            qint64 hashed = 0;
            std::thread sealer([&] {
                for (qint64 block = 0; block < blocks; ++block) {
                    {
                        std::unique_lock lock(mutex);
                        changed.wait(lock, [&] { return block - hashed < qint64(ring); });
                    }
                    char* out = records[std::size_t(block) % ring].data();
                    for (qint64 chunk = 0; chunk < blockChunks; ++chunk)
                        raw::sealChunk(cipher, data, (block * blockChunks + chunk) * mediaChunkSize,
                                       out + chunk * raw::recordBytes);
                    const std::lock_guard lock(mutex);
                    sealed = block + 1;
                    changed.notify_all();
                }
            });
            Sha256 hash;
            for (qint64 block = 0; block < blocks; ++block) {
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return sealed > block; });
                }
                hash.update(records[std::size_t(block) % ring]);
                const std::lock_guard lock(mutex);
                hashed = block + 1;
                changed.notify_all();
            }
            sealer.join();
            benchmark::DoNotOptimize(hash.finish());
        });
    }();
    return rate;
}

} // namespace kavo::bench
