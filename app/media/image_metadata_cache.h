// The aspect ratios of decrypted pictures, read from their headers (one worker job reading them while
// they are queued and handing them back as they are read) and kept per message and file identity, so a
// bubble reserves the picture's space before it is decoded. A file nothing is known of yet is first looked
// at by the job that reads its header, so a load asks the interface thread for no file status. Ratios a
// sender already knew are remembered by message id. Every result is tied to the cache's generation, the
// read's token, the message's owner entry and the caller's wanted-test: a result that arrives after a
// clear, a forget, a newer request for the message or a change of the file is neither cached nor returned.
#pragma once

#include "base/life_guard.h"
#include "media/media_file_identity.h"
#include "media/picture_header_read.h"
#include "media/picture_header_stream.h"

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

namespace kavo {
class WorkerPools;
}

namespace kavo::media {

class ImageMetadataCache final {
public:
    using WantedTest = std::function<bool()>;
    // Reads a header off the interface thread.
    using AspectReader = std::function<QCoro::Task<std::optional<double>>(QString path)>;
    using HeaderRead = PictureHeaderRead;

    static constexpr int readConcurrency = 2;
    static constexpr std::size_t ratioLimit = 256;
    static constexpr std::size_t ownerLimit = 256;
    static constexpr std::size_t rememberedLimit = 4096;

    // Without a reader: readPictureHeader on the program's "media" pool.
    explicit ImageMetadataCache(std::shared_ptr<WorkerPools> workers, AspectReader reader = {});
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
    // One header read, shared by the loads of its message and path that come while it runs; the object
    // is the read's token. What it found is judged when it lands, against the first load's tests.
    struct Flight {
        ReadKey key;
        Token owner;
        std::uint64_t generation = 0;
        WantedTest wanted;
        bool done = false;
        Found found;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Landing {
        Flight* flight;
        bool await_ready() const noexcept { return flight->done; }
        void await_suspend(std::coroutine_handle<> handle) { flight->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
    struct Owner {
        QString messageId;
        QString path;
        Token token;
    };

    [[nodiscard]] Token takeOwner(const QString& messageId, const QString& path);
    [[nodiscard]] bool ownerHolds(const QString& messageId, const Token& token) const;
    [[nodiscard]] bool isCurrent(const Flight& flight) const;
    // The stored ratio of the key, made the newest; none when it is not stored.
    std::optional<double> takeStored(const Key& key);
    [[nodiscard]] bool storesPath(const QString& messageId, const QString& path) const;
    void store(const Key& key, double ratio);
    void land(std::uint64_t id, HeaderRead read);
    static void finish(Flight& flight, Found found);

    // Oldest first, at most one entry per message, found by the message id.
    std::list<std::pair<Key, double>> ratios_;
    QHash<QString, std::list<std::pair<Key, double>>::iterator> ratioOf_;
    std::deque<std::pair<QString, double>> remembered_;     // oldest first
    // The read each message and path share; a read dropped from here is no longer current.
    std::map<ReadKey, std::shared_ptr<Flight>> reads_;
    // Every read queued and not landed yet, by its request id (current or not).
    QHash<std::uint64_t, std::shared_ptr<Flight>> sent_;
    std::uint64_t lastRequest_ = 0;
    // Oldest first, one entry per message, found by the message id.
    std::list<Owner> owners_;
    QHash<QString, std::list<Owner>::iterator> ownerOf_;
    std::uint64_t generation_ = 0;
    LifeGuard life_;
    // Last: it goes first, and nothing lands once it is gone.
    PictureHeaderStream stream_;
};

} // namespace kavo::media
