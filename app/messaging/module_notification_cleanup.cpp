// The module notification cleanup: one run at a time, each bound to the foreground spell, the session
// and the server it started under, with up to two retries after 2 s and 4 s for passing failures.
#include "messaging/module_notification_cleanup.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "base/json.h"
#include "platform/notifications_channel.h"
#include "net/api_client.h"
#include "session/app_state.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <coroutine>

namespace kavo {
namespace {

// Finds shown module notifications, asks the server which are resolved and clears those. refresh()
// captures a RunState and starts runAndSettle(), which awaits runOnce() and then chooses between a
// rerun, a delayed retry and resetting the count; runOnce() reaches the platform through
// platformResult(). After a wait, current() compares the app's state with the captured one, and a
// mismatch ends the run quietly. The object may be destroyed while a run waits, so the coroutines
// hold a copy of alive_ and test it before touching members.
bool validEventId(const QString& id)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]{1,128}")));
    return pattern.match(id).hasMatch();
}

// The first of the call's answer, the time limit and the boundary.
struct PlatformWait {
    bool settled = false;
    QVariant value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    // The first caller wins, so an answer that arrives after the time limit changes nothing. The
    // waiter is taken out before it is resumed, because resuming runs the awaiting coroutine right
    // here. With no waiter yet, the result just stays stored.
    void settle(QVariant answer, std::exception_ptr failure)
    {
        if (settled) return;
        settled = true;
        value = std::move(answer);
        error = std::move(failure);
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
};

QCoro::Task<void> feed(QCoro::Task<QVariant> call, std::shared_ptr<PlatformWait> wait)
{
    try {
        QVariant answer = co_await std::move(call);
        wait->settle(std::move(answer), nullptr);
    } catch (...) {
        wait->settle(QVariant(), std::current_exception());
    }
}

// Whether a failed run may succeed when tried again.
bool worthRetrying(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        const std::optional<int> status = error.statusCode();
        // No status, 429 and anything from 500 up count as passing: 503 is tried again, 401 and
        // 404 are not.
        return !status || *status >= 500 || *status == 429;
    } catch (...) {
        return true;
    }
}

} // namespace

// What a run started under, kept for comparison by current(). capturedToken stays as it was at the
// start, while runToken may be filled from storage and is the one sent.
struct ForegroundModuleNotificationCleanup::RunState {
    std::uint64_t generation = 0;
    std::uint64_t sessionGeneration = 0;
    int authentication = 0;
    QString origin;
    std::optional<QString> capturedToken;
    std::optional<QString> runToken;
    bool readStoredToken = false;
    bool retry = false;
};

ForegroundModuleNotificationCleanup::ForegroundModuleNotificationCleanup(AppState& state,
                                                                         ModuleNotificationCleanupPorts ports)
    : state_(state), ports_(std::move(ports)), retryTimer_(state.clock())
{
}

ForegroundModuleNotificationCleanup::~ForegroundModuleNotificationCleanup()
{
    *alive_ = false;
    // alive_ is already false here, so a run woken by this call returns without touching the
    // members.
    boundary();
}

bool ForegroundModuleNotificationCleanup::current(const RunState& run) const
{
    if (state_.disposed() || !state_.lock().foreground || generation_ != run.generation) return false;
    if (!state_.sessionGeneration().is(run.sessionGeneration) || state_.session().authentication != run.authentication ||
        state_.config().origin() != run.origin)
        return false;
    const std::optional<QString>& token = state_.session().token;
    // Two absent tokens are equal, so a run started without one stays current while the app has
    // none.
    if (token == run.capturedToken) return true;
    // A stored token read for this run holds only while the app's token is that very one.
    return !run.capturedToken && run.readStoredToken && token == run.runToken;
}

void ForegroundModuleNotificationCleanup::boundary()
{
    // Raised before the wait is cancelled: cancelling resumes the run at once with a StateError,
    // which worthRetrying() accepts, and only the changed generation keeps current() from allowing
    // a retry.
    ++generation_;
    attempts_ = 0;
    rerunRequested_ = false;
    retryTimer_.stop();
    if (auto cancel = std::exchange(cancelPending_, {})) cancel();
}

QCoro::Task<void> ForegroundModuleNotificationCleanup::refresh()
{
    if (state_.disposed() || !state_.lock().foreground) co_return;
    // A run made stale by boundary() may still be finishing. A call that comes then sets the flag,
    // and the end of the old run starts a fresh one under the new generation.
    if (run_.isValid() && !run_.isDone()) {
        rerunRequested_ = true;
        const SharedTask<void> running = run_;
        co_await running.join();
        co_return;
    }
    retryTimer_.stop();
    auto run = std::make_shared<RunState>();
    run->generation = generation_;
    run->sessionGeneration = state_.sessionGeneration().current();
    run->authentication = state_.session().authentication;
    run->origin = state_.config().origin();
    run->capturedToken = state_.session().token;
    run->runToken = run->capturedToken;
    ++attempts_;
    const std::uint64_t serial = ++runSerial_;
    const SharedTask<void> task(runAndSettle(run, serial));
    // A run that ended without suspending has already cleared run_ in runAndSettle(), so its
    // finished task isn't stored afterwards.
    if (!task.isDone()) run_ = task;
    co_await task.join();
}

QCoro::Task<void> ForegroundModuleNotificationCleanup::runAndSettle(std::shared_ptr<RunState> run, std::uint64_t serial)
{
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await runOnce(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) co_return;
    if (runSerial_ == serial) run_ = SharedTask<void>();

    const bool retryDue = run->retry && current(*run);
    if (rerunRequested_ && !state_.disposed() && state_.lock().foreground && !retryDue) {
        rerunRequested_ = false;
        attempts_ = 0;
        fireAndForget(refresh(), "module notification cleanup rerun");
    } else {
        rerunRequested_ = false;
        if (retryDue && attempts_ < maxRuns) {
            const std::weak_ptr<bool> watch = alive_;
            // attempts_ counts the run just ended: 1 gives 2 s and 2 gives 4 s, while 3 reaches
            // maxRuns, so no timer starts and the count returns to 0.
            const std::chrono::microseconds delay = retryStep * attempts_;
            retryTimer_.start(delay, [this, watch, run] {
                // The session may have changed during the delay without a boundary() call, so the
                // run is checked again.
                if (watch.expired() || !current(*run)) return;
                fireAndForget(refresh(), "module notification cleanup retry");
            });
        } else {
            attempts_ = 0;
        }
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> ForegroundModuleNotificationCleanup::runOnce(std::shared_ptr<RunState> run)
{
    const std::shared_ptr<bool> alive = alive_;
    try {
        const QVariant shown = co_await platformResult(QStringLiteral("getDeliveredModuleNotificationIds"), QVariant());
        // An answer that isn't a list ends the run without a retry, as do a malformed server reply
        // and a missing token.
        if (!*alive || !current(*run) || shown.typeId() != QMetaType::QVariantList) co_return;
        QStringList ids;
        for (const QVariant& item : shown.toList()) {
            if (item.typeId() != QMetaType::QString) continue;
            const QString id = item.toString();
            if (validEventId(id) && !ids.contains(id)) ids << id;
            if (ids.size() == maxIds) break;
        }
        if (ids.isEmpty()) co_return;

        if (!run->capturedToken) {
            // Read only now that there are ids to ask about. With readStoredToken set, current()
            // also accepts the app taking up this same token later.
            run->runToken = ports_.storedToken ? ports_.storedToken() : std::nullopt;
            run->readStoredToken = true;
        }
        if (!current(*run) || !run->runToken || !ports_.cleanupApi) co_return;

        Json body = Json::object();
        Json eventIds = Json::array();
        for (const QString& id : ids) eventIds.push_back(id.toStdString());
        body["event_ids"] = std::move(eventIds);
        const ApiClient client = ports_.cleanupApi(*run->runToken);
        const Json reply = co_await client.post(QStringLiteral("/social/notification-cancellations"), std::move(body));
        if (!*alive || !current(*run)) co_return;
        const Json* version = jsonMember(reply, "version");
        const Json* resolved = jsonMember(reply, "resolved_event_ids");
        if (!version || jsonInt64(*version) != std::optional<std::int64_t>(1) || !resolved || !resolved->is_array())
            co_return;

        QStringList cleared;
        for (const Json& item : *resolved) {
            const std::optional<QString> id = jsonString(item);
            // Only ids this run asked about are cleared, once each: after asking for a and b, a
            // reply of b, b, c clears b alone.
            if (!id || !ids.contains(*id) || cleared.contains(*id)) continue;
            cleared << *id;
            if (!current(*run)) co_return;
            QVariantMap arguments;
            arguments.insert(QStringLiteral("event_id"), *id);
            // A failed or timed out clear leaves the loop before this id is discarded. A retry
            // asks the platform afresh and so starts from what is still shown.
            co_await platformResult(QStringLiteral("clearSocialNotification"), arguments);
            if (!*alive || !current(*run)) co_return;
            if (ports_.discardResolved) ports_.discardResolved(*id);
        }
    } catch (const MissingPluginError&) {
        // No native side: nothing is shown, so nothing is retried.
    } catch (...) {
        // The error is kept as a flag and not rethrown, so callers of refresh() don't see it;
        // runAndSettle() reads the flag after the run.
        if (*alive) run->retry = worthRetrying(std::current_exception());
    }
}

QCoro::Task<QVariant> ForegroundModuleNotificationCleanup::platformResult(QString method, QVariant arguments)
{
    if (!ports_.channel) throw MissingPluginError("No notifications channel");
    Clock& clock = state_.clock();
    auto wait = std::make_shared<PlatformWait>();
    const TimerId timer = clock.schedule(platformWait, [wait] {
        wait->settle(QVariant(), std::make_exception_ptr(TimeoutError("Notification cleanup timed out")));
    });
    const std::uint64_t serial = ++pendingSerial_;
    // Set before the call goes out, so boundary() can end the wait from its start. The serial lets
    // a finished wait remove only its own cancel function, not that of a later wait.
    cancelPending_ = [wait, &clock, timer] {
        clock.cancel(timer);
        wait->settle(QVariant(), std::make_exception_ptr(StateError("Notification cleanup boundary changed")));
    };
    QCoro::Task<QVariant> call = ports_.channel->invoke(std::move(method), std::move(arguments));
    fireAndForget(feed(std::move(call), wait), "notification cleanup call");

    struct Awaiter {
        std::shared_ptr<PlatformWait> wait;
        // An answer that came during invoke must skip the suspension: settle() has then already
        // run without a waiter, and nothing would resume the coroutine.
        bool await_ready() const noexcept { return wait->settled; }
        void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
        void await_resume() const noexcept {}
    };
    const std::shared_ptr<bool> alive = alive_;
    Awaiter awaiter{wait};
    co_await awaiter;
    clock.cancel(timer);
    if (*alive && pendingSerial_ == serial) cancelPending_ = {};
    if (wait->error) std::rethrow_exception(wait->error);
    co_return QVariant(wait->value);
}

// The token is copied into the source, so this client keeps using it when the app's token changes.
// The clock is passed by address and must outlive the client.
ApiClient notificationCleanupApi(const AppState& state, QNetworkAccessManager* http, QString token)
{
    ApiClient::Options options;
    options.config = state.config();
    options.tokenSource = [token = std::move(token)] { return std::optional<QString>(token); };
    options.httpClient = http;
    options.defaultTimeout = std::chrono::seconds(3);
    options.clock = &state.clock();
    options.workers = state.services().workers;
    return ApiClient(std::move(options));
}

} // namespace kavo
