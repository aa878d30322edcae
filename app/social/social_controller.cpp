// The hub's requests, capabilities and lifecycle; its activity half is in social_activity.cpp.
#include "social/social_controller.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/operation_id.h"
#include "net/api_client.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "social/game_event_socket.h"
#include "social/game_event_watch.h"
#include "social/social_media_cache.h"
#include "social/social_quietly.h"
#include "social/social_texts.h"

#include <QDir>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

namespace kavo {

// What a request started under: the hub's session generation and the token. An answer lands only while
// the hub lives, is active, and neither moved.
class SocialController::Ticket final {
public:
    // The token is copied, not referenced, so that it can be compared later with whatever the
    // session holds by then. The cast is needed only because QPointer wants a non-const object.
    explicit Ticket(const SocialController& hub)
        : hub_(const_cast<SocialController*>(&hub)), session_(hub.life_, hub.sessionGeneration_),
          token_(hub.state_.session().token)
    {
    }

    [[nodiscard]] const std::optional<QString>& token() const { return token_; }
    [[nodiscard]] bool current() const
    {
        // The hub pointer is tested before it is used, as the hub may have been destroyed during
        // the wait. The generation is needed besides the token: going to the background and back
        // leaves the token equal but advances the generation, so the older answer is still
        // refused.
        return session_.current() && hub_ && hub_->active() && hub_->state_.session().token == token_;
    }
    void land() const
    {
        // Throwing here keeps the code after a request from running with another session's answer.
        if (!current()) throw StateError("Session changed");
    }

private:
    QPointer<SocialController> hub_;
    GenerationGuard<1> session_;
    std::optional<QString> token_;
};

SocialController::SocialController(AppState& state, SocialPorts ports, QObject* parent)
    : QObject(parent), state_(state), ports_(std::move(ports)), boundToken_(state.session().token)
{
    // These snapshots are taken before connecting, so that the first change is compared with the
    // real starting state. Nothing is loaded here; that waits for start().
    wasActive_ = active();
    wasVisible_ = contentVisible();
    seenSocialSignal_ = socialSignal();
    stateConnection_ = connect(&state_, &AppState::changed, this, [this] { sessionChanged(); });
}

SocialController::~SocialController()
{
    // Ended first, so that suspended coroutines holding a watch find the hub gone before they
    // touch its members. endHub() is skipped if dispose() has already run it.
    life_.end();
    if (!disposed_) endHub();
}

bool SocialController::contentVisible() const
{
    const SessionSlice& session = state_.session();
    // Comparing with boundToken_ hides the content from the moment the token changes until
    // sessionChanged() has dropped the old session's data.
    return !disposed_ && session.signedIn() && session.token == boundToken_ && !state_.locked();
}

// Visible content may be in the background; requests also need the foreground.
bool SocialController::active() const { return contentVisible() && state_.lock().foreground; }

int SocialController::socialSignal() const { return ports_.socialSignal ? ports_.socialSignal() : 0; }

ApiClient SocialController::api(const std::optional<QString>& token) const
{
    if (!ports_.sessionApi) throw StateError("No session client");
    return ports_.sessionApi(token);
}

QCoro::Task<Json> SocialController::get(QString path, QueryParameters query)
{
    // The order matters: the activity test, then the ticket, then the request with the ticket's
    // token, and land() before the answer is handed on. A ticket made after the await would accept
    // any session.
    if (!active()) throw StateError("App locked");
    const Ticket ticket(*this);
    const ApiClient client = api(ticket.token());
    Json answer = co_await client.get(std::move(path), std::move(query));
    ticket.land();
    co_return answer;
}

QCoro::Task<Json> SocialController::post(QString path, Json body)
{
    if (!active()) throw StateError("App locked");
    const Ticket ticket(*this);
    const ApiClient client = api(ticket.token());
    Json answer = co_await client.post(std::move(path), std::move(body));
    // A throw here does not mean that the post failed: the server has answered, but the session
    // that asked is no longer the current one.
    ticket.land();
    co_return answer;
}

QCoro::Task<void> SocialController::del(QString path)
{
    if (!active()) throw StateError("App locked");
    const Ticket ticket(*this);
    const ApiClient client = api(ticket.token());
    co_await client.del(std::move(path));
    ticket.land();
}

// Compares the state with the last one seen and reacts to the differences. Locking with an
// unchanged token loses the session and drops its data but keeps the known capabilities; unlocking
// then makes the hub active again, raises contentGeneration_ and restarts it.
void SocialController::sessionChanged()
{
    if (disposed_) return;
    const std::optional<QString> token = state_.session().token;
    const bool tokenChanged = token != boundToken_;
    // Must precede active(), which would otherwise see a mismatched token and report the new
    // session as inactive.
    if (tokenChanged) boundToken_ = token;

    const bool nowActive = active();
    const bool becameActive = nowActive && !wasActive_;
    const int signal = socialSignal();
    const bool signalChanged = signal != seenSocialSignal_;
    // Stored even while inactive. Such a signal needs no restart of its own, since becoming active
    // causes one anyway.
    seenSocialSignal_ = signal;
    const bool wasActive = wasActive_;
    wasActive_ = nowActive;

    const bool visible = contentVisible();
    // Going to the background is not a loss, because contentVisible() ignores the foreground.
    const bool sessionLost = tokenChanged || (wasVisible_ && !visible);
    wasVisible_ = visible;

    if (!nowActive) stopRefreshTimer();
    // Off to the background: the answers still on their way are dropped.
    if (wasActive && !nowActive && !sessionLost) {
        sessionGeneration_.advance();
        activityGeneration_.advance();
        capabilitiesLoad_ = {};
    }
    if (sessionLost) loseSession(tokenChanged);

    const bool restart = nowActive && (tokenChanged || becameActive || signalChanged);
    if (restart) ++contentGeneration_;
    if (sessionLost || restart || wasActive != nowActive) emit changed();
    // An unset socialEnabled_ differs from false, so an unknown capability is asked for and only a
    // known refusal prevents the start.
    if (restart && socialEnabled_ != false) runQuietly(start());
}

void SocialController::loseSession(bool tokenChanged)
{
    if (mediaCache_) mediaCache_->invalidate();
    if (ports_.mediaSessionLost) ports_.mediaSessionLost();
    capabilitiesLoad_ = {};
    sessionGeneration_.advance();
    activityGeneration_.advance();
    acknowledgements_.clear();
    noticedInvites_.clear();
    invitesPrimed_ = false;
    events_.clear();
    unread_ = 0;
    unreadByKind_.reset();
    nextCursor_.reset();
    stopRefreshTimer();
    // The rest depends on the account and not on the lock, so it survives when the token is the
    // same.
    if (!tokenChanged) return;
    socialEnabled_.reset();
    circlesEnabled_ = false;
    gameHallEnabled_ = false;
    clearedNotifications_.clear();
    if (ports_.pendingActivityOwner && ports_.clearPendingActivity) {
        const std::optional<QString> owner = ports_.pendingActivityOwner();
        const std::optional<UserAccount>& user = state_.session().user;
        // A pending activity is kept if it belongs to the user now signed in, and cleared if it is
        // someone else's or nobody is signed in.
        if (owner && (!user || user->id != *owner)) ports_.clearPendingActivity();
    }
}

void SocialController::stopRefreshTimer() { refreshTimer_.reset(); }

void SocialController::armRefreshTimer()
{
    if (!refreshTimer_) refreshTimer_ = std::make_unique<ClockTimer>(state_.clock());
    refreshTimer_->start(activityRefreshInterval, [this] {
        // Arms the next round before refreshing, so a failed refresh does not end the cycle.
        armRefreshTimer();
        if (active()) runQuietly(refreshActivity());
    });
}

QCoro::Task<bool> SocialController::loadCapabilities()
{
    const Json answer = co_await get(QStringLiteral("/social/capabilities"));
    // The answer landed: the hub is active under the session it asked for.
    const auto on = [&answer](const char* key) {
        const Json* value = jsonMember(answer, key);
        // A missing or non-boolean member counts as off, and the other two need "enabled" as well:
        // circles true with enabled false gives circlesEnabled_ false.
        return value != nullptr && value->is_boolean() && value->get<bool>();
    };
    const bool enabled = on("enabled");
    socialEnabled_ = enabled;
    circlesEnabled_ = enabled && on("circles");
    gameHallEnabled_ = enabled && on("game_hall");
    co_return enabled;
}

QCoro::Task<bool> SocialController::ensureCapabilities(bool force)
{
    if (!active()) co_return false;
    if (!socialEnabled_ || force) {
        // Callers that arrive while a load is running join it, so they share one request even when
        // forced.
        if (!capabilitiesLoad_.isValid()) capabilitiesLoad_ = SharedTask<bool>(loadCapabilities());
        const SharedTask<bool> load = capabilitiesLoad_;
        const LifeGuard::Watch alive = life_.watch();
        bool enabled = false;
        try {
            enabled = co_await load.join();
        } catch (...) {
            // Watch first, then members. The comparison leaves a newer load alone, as
            // loseSession() may have cleared this one and another caller started the next during
            // the wait.
            if (alive.alive() && capabilitiesLoad_ == load) capabilitiesLoad_ = {};
            throw;
        }
        if (!alive.alive()) co_return false;
        if (capabilitiesLoad_ == load) capabilitiesLoad_ = {};
        if (!enabled || !active()) co_return false;
    }
    co_return active() && socialEnabled_ == true;
}

QCoro::Task<bool> SocialController::start(bool force)
{
    const LifeGuard::Watch alive = life_.watch();
    const bool usable = co_await ensureCapabilities(force);
    if (!usable || !alive.alive()) co_return false;
    // Armed before the first refresh, so the periodic one follows even if that refresh throws. An
    // existing timer is left to run.
    if (!refreshTimer_) armRefreshTimer();
    co_await refreshActivity();
    co_return true;
}

void SocialController::invalidateContent()
{
    if (!active()) return;
    ++contentGeneration_;
    emit changed();
}

std::int64_t SocialController::unreadFor(const QString& kind) const
{
    if (!unreadByKind_) return 0;
    const auto found = unreadByKind_->find(kind);
    return found == unreadByKind_->end() ? 0 : found->second;
}

QString SocialController::text(const QString& key) const { return socialText(state_, key); }

void SocialController::dispose()
{
    // May be called more than once, and before destruction. Afterwards active() is false, so
    // get(), post() and del() throw.
    if (disposed_) return;
    endHub();
}

void SocialController::endHub()
{
    // Set first, so that whatever the calls below trigger already finds the hub inactive.
    disposed_ = true;
    if (mediaCache_) mediaCache_->invalidate();
    if (ports_.mediaSessionLost) ports_.mediaSessionLost();
    sessionGeneration_.advance();
    stopRefreshTimer();
    disconnect(stateConnection_);
}

QString SocialController::temporaryFolder() const
{
    return ports_.temporaryFolder ? ports_.temporaryFolder() : state_.folders().temporary();
}

SocialMediaCache& SocialController::mediaCache()
{
    // Built on first use; losing the session invalidates the cache but keeps the object.
    if (!mediaCache_) {
        mediaCache_ = std::make_unique<SocialMediaCache>(
            [this] { return QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-cache")); }, state_.clock(),
            state_.workers());
    }
    return *mediaCache_;
}

QString SocialController::mediaUrl(const QString& mediaId, bool preview) const
{
    const QString path = preview ? apiPath({u"social", u"media", mediaId, u"preview"}) : apiPath({u"social", u"media", mediaId});
    QString origin = state_.config().origin();
    while (origin.endsWith(QLatin1Char('/'))) origin.chop(1);
    return origin + path;
}

QString SocialController::socialOperation() const { return newOperationId(state_.clock()); }

std::unique_ptr<GameEventWatch> SocialController::watchGameEvents(QString path, std::function<void(bool)> onConnection,
                                                                  std::function<void()> onChanged,
                                                                  std::optional<QString> roomId)
{
    const QString socketPath = path + QStringLiteral("/events");
    requireSafeRequestPath(socketPath);
    QUrl url(state_.config().origin());
    // The socket follows the origin's security: https gives wss, any other scheme ws.
    url.setScheme(url.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setPath(socketPath, QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());

    const QPointer<SocialController> hub(this);
    // Generation and token are fixed at the call. After a lock or a spell in the background this
    // watch can no longer connect, so the caller has to make a new one.
    const std::uint64_t generation = sessionGeneration_.current();
    const std::optional<QString> token = state_.session().token;
    // The clock is AppState's, so it is captured directly and not reached through the hub, which
    // may be gone at the next attempt.
    Clock* clock = &state_.clock();
    GameEventWatch::Options options;
    // Every attempt checks again that this session is still shown in the foreground.
    options.connect = [hub, generation, token, url, clock]() -> QCoro::Task<std::unique_ptr<GameEventSocket>> {
        const bool current = hub && hub->contentVisible() && hub->state_.lock().foreground
                             && hub->sessionGeneration_.is(generation) && token
                             && hub->state_.session().token == token;
        // Reported as a failed connection and not thrown, so the watch receives it as it does a
        // socket's failure.
        if (!current) return failedGameEventConnection(std::make_exception_ptr(StateError("Session changed")));
        return connectGameEvents(url, *token, *clock);
    };
    // Shared, so that copies of the function draw from one sequence instead of each repeating the
    // same numbers.
    auto random = std::make_shared<QRandomGenerator>(QRandomGenerator::global()->generate());
    options.random = [random] { return random->generateDouble(); };
    options.onConnection = std::move(onConnection);
    options.onChanged = std::move(onChanged);
    options.roomId = std::move(roomId);
    options.clock = clock;
    return std::make_unique<GameEventWatch>(std::move(options));
}

} // namespace kavo
