// The aspect ratios of decrypted pictures, read from their headers (two worker jobs at a time, each taking
// a batch of the reads queued by then) and kept per message and file identity, so a bubble reserves the
// picture's space before it is decoded. A file nothing is known of yet is first looked at by the job that
// reads its header, so a load asks the interface thread for no file status. Ratios a sender already knew
// are remembered by message id. Every result is tied to the cache's generation, the
// read's token, the message's owner entry and the caller's wanted-test: a result that arrives after a
// clear, a forget, a newer request for the message or a change of the file is neither cached nor returned.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "base/resource_work.h"
#include "media/media_file_identity.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kavo::media {

// The picture's width divided by its height from its header alone (no pixel is decoded, the file is not
// read whole); none when the header cannot be read or gives an empty side.
[[nodiscard]] std::optional<double> readPictureAspect(const QString& path);

class ImageMetadataCache final {
public:
    using WantedTest = std::function<bool()>;
    // Reads a header off the interface thread.
    using AspectReader = std::function<QCoro::Task<std::optional<double>>(QString path)>;
    // The file's status right before its header is read (none: not a regular file, nothing is read), the
    // header's ratio and the status right after.
    struct HeaderRead {
        std::optional<MediaFileIdentity> before;
        std::optional<double> ratio;
        std::optional<MediaFileIdentity> after;
    };
    using BatchReader = std::function<QCoro::Task<std::vector<HeaderRead>>(QStringList paths)>;

    static constexpr int readConcurrency = 2;
    static constexpr std::size_t ratioLimit = 256;
    static constexpr std::size_t ownerLimit = 256;
    static constexpr std::size_t rememberedLimit = 4096;
    // The most headers one worker job reads: no more loads than owners can be current at once.
    static constexpr std::size_t batchLimit = ownerLimit;

    // Without a reader: readPictureAspect on a media worker.
    explicit ImageMetadataCache(AspectReader reader = {});
    ~ImageMetadataCache();
    ImageMetadataCache(const ImageMetadataCache&) = delete;
    ImageMetadataCache& operator=(const ImageMetadataCache&) = delete;

    // The ratio of the message's picture at path, read once however many ask at a time; none when the
    // file is not a regular file, its header gives none, or the result is no longer wanted.
    QCoro::Task<std::optional<double>> load(QString messageId, QString path, WantedTest wanted = {});
    // The remembered ratio, else the newest read one of the message (and of that path when given).
    [[nodiscard]] std::optional<double> peek(const QString& messageId, const std::optional<QString>& path = {}) const;
    // A ratio known at send time; none, NaN, infinite and non-positive values are ignored.
    void remember(const QString& messageId, std::optional<double> ratio);
    void forget(const QStringList& messageIds);
    void clear();
    // The send path's measuring hook: nothing is measured there.
    QCoro::Task<std::optional<double>> measure(QString path);

    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] std::size_t ratioCount() const { return ratios_.size(); }
    [[nodiscard]] std::size_t readsInFlight() const { return reads_.size(); }

private:
    struct Key {
        QString messageId;
        MediaFileIdentity file;
        [[nodiscard]] bool operator==(const Key& other) const
        {
            return messageId == other.messageId && file.sameFile(other.file);
        }
    };
    using Token = std::shared_ptr<const char>;
    // A running read: the message and the path, the file's identity known only once it is read.
    using ReadKey = std::pair<QString, QString>;
    // What a read found: the ratio and the file it was read from.
    struct Found {
        std::optional<double> ratio;
        std::optional<MediaFileIdentity> file;
    };
    // A read waiting for a worker job to take it, then for its header.
    struct PendingRead {
        QString path;
        std::function<bool()> current;
        bool done = false;
        HeaderRead result;
        std::coroutine_handle<> waiter;
    };
    struct Resolved {
        PendingRead* read;
        bool await_ready() const noexcept { return read->done; }
        void await_suspend(std::coroutine_handle<> handle) { read->waiter = handle; }
        void await_resume() const noexcept {}
    };
    struct Owner {
        QString messageId;
        QString path;
        Token token;
    };

    [[nodiscard]] Token takeOwner(const QString& messageId, const QString& path);
    [[nodiscard]] bool ownerHolds(const QString& messageId, const Token& token) const;
    QCoro::Task<Found> runRead(ReadKey key, Token token, Token owner, std::uint64_t generation, WantedTest wanted);
    // The stored ratio of the key, made the newest; none when it is not stored.
    std::optional<double> takeStored(const Key& key);
    [[nodiscard]] bool storesPath(const QString& messageId, const QString& path) const;
    void store(const Key& key, double ratio);
    void scheduleBatch();
    QCoro::Task<void> runBatch();
    static void resolve(PendingRead& read, HeaderRead result);

    BatchReader reader_;
    std::deque<std::shared_ptr<PendingRead>> waiting_;       // not taken by a worker job yet
    int batchesQueued_ = 0;                                  // worker jobs queued but not started
    // Shared with the batches in it: a job's turn ends in the queue even when the cache went during the read.
    std::shared_ptr<ResourceWorkQueue> queue_ = std::make_shared<ResourceWorkQueue>(readConcurrency);
    // Oldest first, at most one entry per message, found by the message id.
    std::list<std::pair<Key, double>> ratios_;
    QHash<QString, std::list<std::pair<Key, double>>::iterator> ratioOf_;
    std::deque<std::pair<QString, double>> remembered_;     // oldest first
    std::map<ReadKey, SharedTask<Found>> reads_;
    std::map<ReadKey, Token> readTokens_;
    // Oldest first, one entry per message, found by the message id.
    std::list<Owner> owners_;
    QHash<QString, std::list<Owner>::iterator> ownerOf_;
    std::uint64_t generation_ = 0;
    LifeGuard life_;
};

} // namespace kavo::media
