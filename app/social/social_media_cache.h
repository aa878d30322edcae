// The verified disk cache of circle media: a file fetched with the session's bearer token is served only
// once it matches the length and SHA-256 the server announced; files are lent out through leases, and
// nothing a lease still holds is deleted by the prunes that keep the folder within its budgets.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class Clock;
class WorkerPools;

// A media request the server refused (a redirect included: none is followed), by its status.
class SocialMediaAccessException final : public KavoError {
public:
    explicit SocialMediaAccessException(int status)
        : KavoError("Social media request refused with status " + std::to_string(status)), status_(status)
    {
    }
    [[nodiscard]] const char* typeName() const noexcept override { return "SocialMediaAccessException"; }
    [[nodiscard]] int status() const noexcept { return status_; }

private:
    int status_;
};

// A cached file lent to a holder, who may read it until the lease is released.
class SocialMediaLease final {
public:
    using ReleaseAction = std::function<QCoro::Task<void>(bool externalReader)>;
    SocialMediaLease(QString file, ReleaseAction release) : file_(std::move(file)), release_(std::move(release)) {}

    [[nodiscard]] const QString& file() const { return file_; }
    [[nodiscard]] bool released() const { return released_; }
    // Only the first release counts; externalReader spares the file from the prune this release starts
    // (another program may still be reading it). Completes after that prune.
    QCoro::Task<void> release(bool externalReader = false);

private:
    QString file_;
    ReleaseAction release_;
    bool released_ = false;
};

class SocialMediaCache final {
public:
    static constexpr std::int64_t maxBytes = 134'217'728;
    static constexpr int maxEntries = 96;
    static constexpr std::chrono::seconds requestTimeout{30};
    static constexpr std::chrono::hours staleAfter{24};

    using HashFile = std::function<QCoro::Task<QString>(QString file, std::optional<std::int64_t> expectedLength,
                                                        std::function<void()> checkCurrent)>;

    // directory gives the cache folder; time-outs and last uses run on the clock; files are hashed on the
    // media queue of the program whose pools it is given.
    SocialMediaCache(std::function<QString()> directory, Clock& clock, WorkerPools& workers);
    ~SocialMediaCache();
    SocialMediaCache(const SocialMediaCache&) = delete;
    SocialMediaCache& operator=(const SocialMediaCache&) = delete;

    // The verified file of the URL, downloaded once per key and limit. SocialMediaAccessException for a
    // refusal; FormatError "Invalid media length", "Media length mismatch", "Incomplete media", "Media hash
    // mismatch", "Media source changed"; StateError "Session changed" after invalidate(); time-outs.
    QCoro::Task<std::shared_ptr<SocialMediaLease>> load(QString token, QString url, QString extension = {},
                                                        std::optional<std::int64_t> limitBytes = std::nullopt);
    // Deletes what the budgets do not keep (except: a path spared this time); completes when the running
    // prunes end.
    QCoro::Task<void> prune(std::optional<QString> except = std::nullopt);
    // A new generation: running requests are aborted, pending loads fail with "Session changed", the records
    // are forgotten and the next download makes a new client. Files and leases stay.
    void invalidate();

    // The lowercase hex SHA-256 of the token, "|" and the URL.
    [[nodiscard]] static QString cacheKey(const QString& token, const QString& url);

    // What tests observe.
    void setHashFile(HashFile hash);
    [[nodiscard]] int leaseCount(const QString& path) const;
    [[nodiscard]] std::optional<std::int64_t> lastUsedMicros(const QString& path) const;
    [[nodiscard]] int downloadsInFlight() const;
    void touchForTest(const QString& path);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
