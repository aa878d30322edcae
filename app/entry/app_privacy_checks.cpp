// The privacy checks' runs over a shared state that outlives the gate's widget, so no run touches it.
#include "entry/app_privacy_checks.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"

#include <QVariantMap>

#include <optional>

namespace kavo {

namespace {

struct Request {
    std::uint64_t lockGeneration = 0;
    bool locked = false;
};

} // namespace

struct AppPrivacyChecks::Shared {
    Shared(AppState& s, Clock& c, std::shared_ptr<NotificationsChannel> ch, std::function<void()> lock)
        : state(&s), clock(c), channel(std::move(ch)), lockApp(std::move(lock))
    {
    }

    AppState* state;
    Clock& clock;
    std::shared_ptr<NotificationsChannel> channel;
    std::function<void()> lockApp;
    // Cleared when the gate goes: no run touches the state after that.
    bool mounted = true;
    std::optional<std::int64_t> checkStartedAt; // monotonic microseconds
    int runId = 0;
    std::optional<Request> pendingCheck;
    std::int64_t privacyGeneration = 0;
};

namespace {

using Shared = AppPrivacyChecks::Shared;

// The gate is there, the program in front, and no lock came since the request was made.
bool stillCurrent(const Shared& shared, const Request& request)
{
    return shared.mounted && !shared.state->disposed() && shared.state->lock().foreground
           && shared.state->lockGeneration().is(request.lockGeneration);
}

// An integer of the standard codec; anything else counts as no answer.
std::optional<std::int64_t> integerOf(const QVariant& answer)
{
    switch (answer.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: return answer.toLongLong();
    default: return std::nullopt;
    }
}

// A missing native side (Windows, this build) or its refusal ends the check quietly; other failures go on.
QCoro::Task<std::optional<QVariant>> ask(std::shared_ptr<NotificationsChannel> channel, QString method, QVariant arguments)
{
    try {
        auto call = channel->invoke(std::move(method), std::move(arguments));
        co_return co_await std::move(call);
    } catch (const MissingPluginError&) {
        co_return std::nullopt;
    } catch (const PlatformChannelError&) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> check(std::shared_ptr<Shared> shared, Request request)
{
    if (!stillCurrent(*shared, request)) co_return;
    const LockSlice& lock = shared->state->lock();
    if (lock.appLockEnabled && !lock.unlocked && !request.locked) co_return;
    auto asking = ask(shared->channel, QStringLiteral("privacyGeneration"), QVariant());
    const std::optional<QVariant> reply = co_await std::move(asking);
    if (!reply || !stillCurrent(*shared, request)) co_return;
    const std::optional<std::int64_t> generation = integerOf(*reply);
    if (!generation) co_return;
    if (*generation != shared->privacyGeneration) {
        // During a pick from outside the generation is kept as it was: the first check after the pick
        // sees the change again and locks then.
        if (shared->state->lock().mediaHandoffRunning) co_return;
        shared->privacyGeneration = *generation;
        const LockSlice& now = shared->state->lock();
        if (now.appLockEnabled && now.unlocked) {
            shared->lockApp();
            co_return;
        }
    }
    auto ready = ask(shared->channel, QStringLiteral("privacyScreenReady"),
                     QVariantMap{{QStringLiteral("generation"), QVariant::fromValue<qlonglong>(*generation)}});
    (void)co_await std::move(ready);
}

QCoro::Task<void> runChecks(std::shared_ptr<Shared> shared, Request request)
{
    const int run = ++shared->runId;
    for (;;) {
        shared->checkStartedAt = shared->clock.monotonicMicros();
        try {
            auto checking = check(shared, request);
            co_await std::move(checking);
        } catch (const std::exception& error) {
            // Reported like any uncaught failure; the next request still gets its check.
            qWarning("Kavos: a privacy check failed: %s", error.what());
        }
        // A newer run owns the state.
        if (shared->runId != run) co_return;
        if (!shared->pendingCheck) break;
        request = *shared->pendingCheck;
        shared->pendingCheck.reset();
    }
    shared->checkStartedAt.reset();
}

} // namespace

AppPrivacyChecks::AppPrivacyChecks(AppState& state, Clock& clock, std::shared_ptr<NotificationsChannel> channel,
                                   std::function<void()> lockApp)
    : shared_(std::make_shared<Shared>(state, clock, channel ? std::move(channel) : missingNotificationsChannel(),
                                       std::move(lockApp)))
{
}

AppPrivacyChecks::~AppPrivacyChecks() { shared_->mounted = false; }

void AppPrivacyChecks::requestCheck(std::uint64_t lockGeneration, bool locked)
{
    const Request request{lockGeneration, locked};
    const std::int64_t window = std::chrono::duration_cast<std::chrono::microseconds>(kFoldWindow).count();
    if (shared_->checkStartedAt && shared_->clock.monotonicMicros() - *shared_->checkStartedAt < window) {
        shared_->pendingCheck = request;
        return;
    }
    shared_->pendingCheck.reset();
    fireAndForget(runChecks(shared_, request), "the privacy checks");
}

std::int64_t AppPrivacyChecks::privacyGeneration() const { return shared_->privacyGeneration; }

bool AppPrivacyChecks::running() const { return shared_->checkStartedAt.has_value(); }

} // namespace kavo
