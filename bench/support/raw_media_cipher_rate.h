// The ceiling of the encrypted media format on this machine: every 256 KiB chunk sealed with AES-256-GCM
// and hashed with SHA-256, all in memory, measured for about a second.
#pragma once

#include "crypto/crypto_primitives.h"
#include "crypto/media_file_format.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>

namespace kavo::bench {

// MB/s (10^6 bytes) of plaintext over a buffer of the given size; measured once per process.
inline double rawMediaCipherMegabytesPerSecond(const QByteArray& data)
{
    static const double rate = [&data] {
        using namespace kavo::crypto;
        const auto bytes = qint64(data.size());
        AesGcm cipher(QByteArray(32, 'k'));
        QByteArray record(4 + mediaChunkSize + 16, Qt::Uninitialized);
        const auto started = std::chrono::steady_clock::now();
        int rounds = 0;
        do {
            Sha256 hash;
            for (qint64 offset = 0; offset + mediaChunkSize <= bytes; offset += mediaChunkSize) {
                cipher.sealInto(mediaChunkNonce(QByteArray(8, 'p'), static_cast<std::uint32_t>(offset / mediaChunkSize)),
                                QByteArrayView(data.constData() + offset, mediaChunkSize),
                                reinterpret_cast<unsigned char*>(record.data() + 4));
                hash.update(record);
            }
            benchmark::DoNotOptimize(hash.finish());
            ++rounds;
        } while (std::chrono::steady_clock::now() - started < std::chrono::seconds(1));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return rounds * (bytes / 1e6) / seconds;
    }();
    return rate;
}

} // namespace kavo::bench
