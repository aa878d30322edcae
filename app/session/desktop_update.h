// The desktop update checker: fetches the maker's small update feed at most every 12 hours and keeps an
// acceptable offer of a newer build; the bar's state above the home screen (hourly checks, Later).
#pragma once

#include "base/clock.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "texts/app_language.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {

class Preferences;

struct DesktopUpdate {
    QString version;
    qint64 build = 0;
    QUrl url;

    friend bool operator==(const DesktopUpdate&, const DesktopUpdate&) = default;
};

// Where the feed lives and where downloads may point; the build's settings by default.
struct DesktopUpdateSettings {
    QUrl feedUri;
    QString downloadDomain;

    // "https://" + the feed host + "/kavos/windows/latest.json", and the download domain of this build.
    [[nodiscard]] static DesktopUpdateSettings builtIn();
};

// The host is "127.0.0.1", "localhost" or "::1".
[[nodiscard]] bool isLoopbackUri(const QUrl& uri);

// An offer only for a version of three numbers of 1 to 4 digits, a build above the installed one and a
// download address of at most 512 characters, without fragment or user information, over https on the
// download domain (or a subdomain); a feed served from this computer may offer a local http(s) address.
[[nodiscard]] std::optional<DesktopUpdate> parseDesktopUpdate(const Json& feed, qint64 installedBuild,
                                                              const QUrl& feedUri, const QString& downloadDomain);

// The rule every offered address must pass before it is offered or opened: https on the download domain
// or one of its subdomains, or a local http(s) address offered by a local feed.
[[nodiscard]] bool acceptableDownloadUrl(const QUrl& url, const QUrl& feedUri, const QString& downloadDomain);

class DesktopUpdateChecker final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::hours kSpacing{12};
    static constexpr std::chrono::seconds kFetchLimit{10};
    static constexpr qsizetype kMaxFeedBytes = 4096;
    // Where the wall time of the last check is kept across restarts.
    static constexpr const char* kLastCheckKey = "desktop_update_last_check";

    using InstalledBuild = std::function<QCoro::Task<qint64>()>;

    // `preferences` (may be null) carries the spacing across restarts; it must outlive the checker.
    DesktopUpdateChecker(Clock& clock, DesktopUpdateSettings settings, InstalledBuild installedBuild,
                         Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~DesktopUpdateChecker() override;

    // One check, unless one runs or the last check that reached the comparison is less than 12 hours old.
    // Every failure ends it silently and leaves the next check free to try.
    QCoro::Task<void> check();
    // Hides the offer until a feed offers another build.
    void dismiss();

    [[nodiscard]] const std::optional<DesktopUpdate>& update() const { return update_; }
    [[nodiscard]] bool dismissed() const { return dismissed_; }
    [[nodiscard]] bool checking() const { return checking_; }
    [[nodiscard]] const DesktopUpdateSettings& settings() const { return settings_; }

signals:
    void changed();

private:
    // The feed's JSON, or none for any failure up to the parse.
    QCoro::Task<std::optional<Json>> fetchFeed();
    [[nodiscard]] bool spacedOut(std::int64_t nowMicros) const;

    Clock& clock_;
    const DesktopUpdateSettings settings_;
    InstalledBuild installedBuild_;
    Preferences* preferences_;
    std::optional<DesktopUpdate> update_;
    bool dismissed_ = false;
    // Monotonic time of the last check that reached the comparison.
    std::optional<std::int64_t> lastCheckMicros_;
    bool checking_ = false;
    LifeGuard life_;
};

// What the update bar shows and does: it checks at once and then every hour while it exists.
class DesktopUpdateBarState final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kTick{3600};

    // `openUrl` opens an address in the system's browser; its result is not checked.
    DesktopUpdateBarState(DesktopUpdateChecker& checker, Clock& clock, std::function<void(const QUrl&)> openUrl,
                          QObject* parent = nullptr);
    ~DesktopUpdateBarState() override;

    // An offer that was not dismissed.
    [[nodiscard]] bool visible() const;
    // The bar's text in a language, with the offered version.
    [[nodiscard]] QString message(AppLanguage language) const;
    void later();
    // Opens the offer's address, checked again against the download rule.
    void download();

signals:
    void changed();

private:
    void tick();

    DesktopUpdateChecker& checker_;
    ClockTimer timer_;
    std::function<void(const QUrl&)> openUrl_;
};

} // namespace kavo
