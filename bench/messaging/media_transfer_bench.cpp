// Sends and receives a 240 MiB file through the loopback fake server as the messenger does (encrypt,
// prepare, multipart upload; download, hash check, decrypt) and prints MB/s of plaintext beside the raw
// AES-256-GCM + SHA-256 rate of this machine, measured in the same run.
#include <benchmark/benchmark.h>

#include "base/json.h"
#include "base/worker_pools.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "messaging/media_upload.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "raw_media_cipher_rate.h"
#include "scratch_folder.h"
#include "server/media_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/run_sync.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include <chrono>

namespace {

using namespace kavo;

// The server takes no upload past 256 MiB of encrypted bytes: the file and its records' overhead stay under it.
constexpr qint64 kFileBytes = 240ll * 1024 * 1024;
constexpr qint64 kBlock = 4ll * 1024 * 1024;

QByteArray block(qint64 offset)
{
    QByteArray bytes(kBlock, Qt::Uninitialized);
    for (qint64 i = 0; i < kBlock; ++i) bytes[i] = static_cast<char>(((offset + i) * 2654435761u) >> 24);
    return bytes;
}

// The source file, the fake server and a client for the whole run; written block by block, so the
// program never holds the file whole (the fake server's part and download bodies are its own).
struct Workspace {
    bench::ScratchFolder dir;
    QString source = dir.filePath(QStringLiteral("source.bin"));
    test::FakeServer server;
    kavo::server::MediaRoutes routes{server, dir.filePath(QStringLiteral("server"))};
    QNetworkAccessManager http;
    // The run's own pools, as a program has.
    WorkerPools workers;
    crypto::MediaFileCipher cipher{workers};
    int serial = 0;

    Workspace()
    {
        QFile out(source);
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        for (qint64 offset = 0; offset < kFileBytes; offset += kBlock)
            if (out.write(block(offset)) != kBlock) std::abort();
        routes.multipart = true;
        routes.partBytes = maxUploadPartBytes;
    }

    [[nodiscard]] ApiClient client()
    {
        ApiClient::Options options;
        options.config = AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en);
        options.tokenSource = [] { return std::optional<QString>(QStringLiteral("bench-token")); };
        options.httpClient = &http;
        return ApiClient(std::move(options));
    }

    // Encrypts into a fresh draft, announces it and uploads it; the manifest with the media id.
    MediaAttachment send()
    {
        const QString clientMediaId = QStringLiteral("bench-%1").arg(++serial);
        const QString draftPath = dir.filePath(clientMediaId + QStringLiteral(".kavo"));
        const crypto::EncryptedFileDraft draft =
            runSync(cipher.encryptFile(QStringLiteral("file"), source, draftPath));
        const ApiClient api = client();
        Json body = Json::object();
        body["client_media_id"] = clientMediaId;
        body["encrypted_size"] = draft.facts.encryptedSize;
        const Json prepared = runSync(api.post(QStringLiteral("/media/prepare"), std::move(body)));
        const QString mediaId = *jsonString(prepared["media_id"]);
        runSync(uploadPreparedMedia(api, apiPath({QStringLiteral("media"), mediaId}), draftPath, prepared,
                                    std::make_shared<MediaUploadProgress>()));
        crypto::MediaDescription description;
        description.mimeType = QStringLiteral("application/pdf");
        description.originalName = QStringLiteral("big.pdf");
        MediaAttachment manifest = crypto::mediaAttachmentOf(draft, description);
        manifest.mediaId = mediaId;
        QFile::remove(draftPath);
        return manifest;
    }

    void receive(const MediaAttachment& manifest)
    {
        const QString encrypted = dir.filePath(QStringLiteral("received.kavo"));
        const QString clear = dir.filePath(QStringLiteral("received.pdf"));
        QFile::remove(encrypted);
        QFile::remove(clear);
        const ApiClient api = client();
        runSync(api.downloadEncryptedFile(apiPath({QStringLiteral("media"), manifest.mediaId}), encrypted,
                                          manifest.encryptedSize));
        if (runSync(cipher.sha256File(encrypted)) != manifest.encryptedSha256) std::abort();
        runSync(cipher.decryptFile(crypto::encryptedFileFacts(manifest), encrypted, clear));
    }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

double rawMegabytesPerSecond()
{
    static const QByteArray data = [] {
        QByteArray bytes;
        for (qint64 offset = 0; offset < 64 * 1024 * 1024; offset += kBlock) bytes += block(offset);
        return bytes;
    }();
    return bench::rawMediaCipherMegabytesPerSecond(data);
}

void report(benchmark::State& state, double seconds)
{
    const double rate = static_cast<double>(state.iterations()) * (kFileBytes / 1e6) / seconds;
    state.counters["MB_per_s"] = rate;
    state.counters["raw_MB_per_s"] = rawMegabytesPerSecond();
    state.counters["ratio"] = rate / rawMegabytesPerSecond();
}

void BM_RawAesGcmSha256(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(rawMegabytesPerSecond());
    state.counters["raw_MB_per_s"] = rawMegabytesPerSecond();
}

void BM_Send240MiBThroughFakeServer(benchmark::State& state)
{
    Workspace& w = workspace();
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(w.send());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    report(state, seconds);
}

void BM_Receive240MiBThroughFakeServer(benchmark::State& state)
{
    Workspace& w = workspace();
    const MediaAttachment manifest = w.send();
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        w.receive(manifest);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    report(state, seconds);
}

} // namespace

BENCHMARK(BM_RawAesGcmSha256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Send240MiBThroughFakeServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Receive240MiBThroughFakeServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
