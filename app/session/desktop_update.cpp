// The update feed check and the update bar's state.
#include "session/desktop_update.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "net/http_exchange.h"
#include "platform/preferences.h"
#include "session/desktop_shell_texts.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QStringDecoder>

#include <algorithm>
#include <memory>

#ifndef KAVO_UPDATE_FEED_HOST
// Fetches a small JSON feed, decides whether it offers a newer build at an acceptable address, and
// holds that offer for the update bar. The bar's hourly tick starts a check; the checker drops it
// if one is running or the spacing has not passed, then fetches the feed, asks for the installed
// build, and parses the offer. A new offer is announced by a signal that the bar passes on. The
// spacing is measured on the monotonic clock within a run and carried across restarts as wall
// time. The address rule is applied when parsing and again before opening.
#define KAVO_UPDATE_FEED_HOST "kavos.app"
#endif
#ifndef KAVO_DOWNLOAD_DOMAIN
// Separate from the feed host, so a build can serve the feed and the downloads from different
// domains. Either macro must expand to a quoted string, because it is pasted into QStringLiteral.
#define KAVO_DOWNLOAD_DOMAIN "kavos.app"
#endif

namespace kavo {

namespace {

// Counted on the text as received, before it is parsed as an address.
constexpr qsizetype kMaxUrlLength = 512;

// Takes hours and seconds through chrono's lossless conversion: 12 hours become 43,200,000,000.
std::int64_t micros(std::chrono::microseconds duration)
{
    return duration.count();
}

} // namespace

DesktopUpdateSettings DesktopUpdateSettings::builtIn()
{
    const QString feedHost = QStringLiteral(KAVO_UPDATE_FEED_HOST);
    const QString domain = QStringLiteral(KAVO_DOWNLOAD_DOMAIN);
    return {QUrl(QStringLiteral("https://") + feedHost + QStringLiteral("/kavos/windows/latest.json")), domain};
}

bool isLoopbackUri(const QUrl& uri)
{
    // QUrl gives an IPv6 host without its brackets, hence the bare "::1" below.
    const QString host = uri.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

bool acceptableDownloadUrl(const QUrl& url, const QUrl& feedUri, const QString& downloadDomain)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    const QString domain = downloadDomain.toLower();
    // The dot in front of the domain keeps lookalikes out: for example.org, dl.example.org passes
    // and badexample.org does not. An empty domain is excluded first, since the suffix would
    // otherwise be a lone dot.
    if (scheme == QLatin1String("https") && !domain.isEmpty()
        && (host == domain || host.endsWith(QLatin1Char('.') + domain)))
        return true;
    // Both ends must be local, so a remote feed cannot send the user to an address on this
    // computer.
    return isLoopbackUri(feedUri) && isLoopbackUri(url)
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<DesktopUpdate> parseDesktopUpdate(const Json& feed, qint64 installedBuild, const QUrl& feedUri,
                                                const QString& downloadDomain)
{
    static const QRegularExpression versionPattern(QStringLiteral("^\\d{1,4}\\.\\d{1,4}\\.\\d{1,4}$"));
    // The member lookups below need an object; a feed that is an array, a number or null ends
    // here.
    if (!feed.is_object()) return std::nullopt;
    const std::optional<QString> version = jsonString(feed.value("version", Json()));
    // \d would also take digits of other scripts; the feed's numbers are ASCII.
    if (!version || !versionPattern.match(*version).hasMatch()
        || std::any_of(version->begin(), version->end(), [](QChar c) { return c.unicode() > 0x7F; }))
        return std::nullopt;
    const Json* buildValue = jsonMember(feed, "build");
    const std::optional<std::int64_t> build =
        buildValue && buildValue->is_number_integer() ? jsonInt64(*buildValue) : std::nullopt;
    // Only the build decides, not the version text: with 127 installed, 127 is refused and 128
    // goes on.
    if (!build || *build <= installedBuild) return std::nullopt;

    const std::optional<QString> urlText = jsonString(feed.value("url", Json()));
    if (!urlText || urlText->size() > kMaxUrlLength) return std::nullopt;
    // Strict mode rejects a malformed address, where the default mode would try to repair it.
    const QUrl url(*urlText, QUrl::StrictMode);
    if (!url.isValid() || url.hasFragment() || !url.userInfo().isEmpty()) return std::nullopt;
    if (!acceptableDownloadUrl(url, feedUri, downloadDomain)) return std::nullopt;
    return DesktopUpdate{*version, *build, url};
}

DesktopUpdateChecker::DesktopUpdateChecker(Clock& clock, DesktopUpdateSettings settings, InstalledBuild installedBuild,
                                           Preferences* preferences, QObject* parent)
    : QObject(parent), clock_(clock), settings_(std::move(settings)), installedBuild_(std::move(installedBuild)),
      preferences_(preferences)
{
    // A check of an earlier run counts by the wall clock; one stamped in the future (the clock was set
    // back) does not count at all.
    if (!preferences_) return;
    const std::optional<std::int64_t> stored = preferences_->getInt(QString::fromLatin1(kLastCheckKey));
    if (!stored) return;
    const std::int64_t age = clock_.now().micros() - *stored;
    // Moves the stored wall time onto the monotonic clock. A check 5 hours ago becomes "now minus
    // 5 hours", so the next is due in 7. An age of 12 hours or more leaves the field empty, which
    // allows a check at once.
    if (age >= 0 && age < micros(kSpacing)) lastCheckMicros_ = clock_.monotonicMicros() - age;
}

DesktopUpdateChecker::~DesktopUpdateChecker() = default;

bool DesktopUpdateChecker::spacedOut(std::int64_t nowMicros) const
{
    return !lastCheckMicros_ || nowMicros - *lastCheckMicros_ >= micros(kSpacing);
}

QCoro::Task<void> DesktopUpdateChecker::check()
{
    const std::int64_t now = clock_.monotonicMicros();
    const Timestamp wallNow = clock_.now();
    if (checking_ || !spacedOut(now)) co_return;
    checking_ = true;
    // Taken before the first suspension, because the checker may be destroyed while the coroutine
    // waits. After each wait the watch is asked before a member is touched.
    const LifeGuard::Watch watch = life_.watch();
    std::optional<Json> feed;
    qint64 installed = 0;
    try {
        feed = co_await fetchFeed();
        if (feed && watch.alive()) installed = co_await installedBuild_();
    } catch (...) {
        // A failing installed-build source ends the check like a failed fetch.
        feed.reset();
    }
    if (!watch.alive()) co_return;
    checking_ = false;
    // A build below 1 means the installed one is unknown, and comparing with it would make nearly
    // every feed look newer. Returning before the stamp lets the next tick try again.
    if (!feed || installed < 1) co_return;

    // Stamped with the start time and before parsing, so a feed without an acceptable offer also
    // counts as a check.
    lastCheckMicros_ = now;
    if (preferences_) {
        try {
            preferences_->setInt(QString::fromLatin1(kLastCheckKey), wallNow.micros());
        } catch (const StateError&) {
            // Without the stamp the next run checks again; the spacing of this run holds all the same.
        }
    }
    const std::optional<DesktopUpdate> offer = parseDesktopUpdate(*feed, installed, settings_.feedUri, settings_.downloadDomain);
    // A repeated offer of the same build changes nothing, so a dismissed build 130 stays hidden
    // until the feed names another, such as 131. A feed without an acceptable offer leaves the
    // earlier one in place.
    if (offer && (!update_ || update_->build != offer->build)) {
        update_ = offer;
        dismissed_ = false;
        emit changed();
    }
}

QCoro::Task<std::optional<Json>> DesktopUpdateChecker::fetchFeed()
{
    // A transport of its own per check, gone at the end of it. Deleted later, not at once: the end may
    // come inside a signal of its reply (the time limit aborts it), which must not be deleted under it.
    const QScopedPointer<QNetworkAccessManager, QScopedPointerDeleteLater> transport(new QNetworkAccessManager);
    QNetworkRequest request(settings_.feedUri);
    request.setRawHeader("Accept", "application/json");
    ReplyHandle reply(transport->get(request));
    // Declared after the reply it refers to, so it is destroyed first.
    ReplyDeadline deadline(clock_, *reply);
    deadline.restart(kFetchLimit);
    QByteArray body;
    bool oversized = false;
    while (!reply->isFinished()) {
        co_await replyActivity(*reply);
        // The reply may be gone after the wait, so the handle is asked before anything
        // dereferences it.
        if (!reply.get() || deadline.expired()) co_return std::nullopt;
        const std::optional<QByteArray> length = replyHeader(*reply, "Content-Length");
        body += readReplyData(*reply);
        // The cap holds while reading: a long body is cut off at the first bytes past it.
        if (body.size() > kMaxFeedBytes || (length && length->toLongLong() > kMaxFeedBytes)) {
            oversized = true;
            reply->abort();
            break;
        }
    }
    if (oversized || deadline.expired()) co_return std::nullopt;
    // Picks up bytes that arrived together with the end of the reply; the cap is therefore tested
    // once more below.
    body += readReplyData(*reply);
    if (body.size() > kMaxFeedBytes || replyStatus(*reply) != 200) co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    // Asked after the QString is built, because the decoding happens in that conversion.
    if (decoder.hasError()) co_return std::nullopt;
    try {
        co_return std::optional<Json>(parseJson(text));
    } catch (const FormatError&) {
        co_return std::nullopt;
    }
}

void DesktopUpdateChecker::dismiss()
{
    // The offer itself is kept, so that check() can recognise the same build later. The flag lives
    // in memory only.
    dismissed_ = true;
    emit changed();
}

DesktopUpdateBarState::DesktopUpdateBarState(DesktopUpdateChecker& checker, Clock& clock,
                                             std::function<void(const QUrl&)> openUrl, QObject* parent)
    : QObject(parent), checker_(checker), timer_(clock), openUrl_(std::move(openUrl))
{
    connect(&checker_, &DesktopUpdateChecker::changed, this, &DesktopUpdateBarState::changed);
    tick();
}

DesktopUpdateBarState::~DesktopUpdateBarState() = default;

void DesktopUpdateBarState::tick()
{
    // Rearmed before the check starts, so the hourly rhythm does not depend on how the check ends.
    // Most ticks do nothing because of the 12-hour spacing; after a failed check the next tick is
    // the retry.
    timer_.start(kTick, [this] { tick(); });
    fireAndForget(checker_.check(), "the desktop update check");
}

bool DesktopUpdateBarState::visible() const
{
    return checker_.update() && !checker_.dismissed();
}

QString DesktopUpdateBarState::message(AppLanguage language) const
{
    // Guards the dereference below, since the text may be asked for while there is no offer.
    if (!checker_.update()) return QString();
    return desktopUpdateText(language, QStringLiteral("available")).replace(QStringLiteral("{version}"), checker_.update()->version);
}

void DesktopUpdateBarState::later()
{
    // The bar hears of this through the checker's signal, like any other change.
    checker_.dismiss();
}

void DesktopUpdateBarState::download()
{
    const std::optional<DesktopUpdate>& offer = checker_.update();
    const DesktopUpdateSettings& settings = checker_.settings();
    if (offer && openUrl_ && acceptableDownloadUrl(offer->url, settings.feedUri, settings.downloadDomain))
        openUrl_(offer->url);
}

} // namespace kavo
