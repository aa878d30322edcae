// Loading, caching and invalidating the call network configuration.
#include "calls/call_network.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"

#include <cmath>

namespace kavo {

namespace {

constexpr std::int64_t kNetworkMicrosPerSecond = 1'000'000;

std::int64_t seconds(std::chrono::seconds value)
{
    return value.count() * kNetworkMicrosPerSecond;
}

} // namespace

CallNetwork::CallNetwork(Clock& clock, CallNetworkSettings settings, CallNetworkHooks hooks)
    : clock_(clock), settings_(std::move(settings)), hooks_(std::move(hooks))
{
}

CallNetwork::~CallNetwork()
{
    // Suspended loads hold a watch on this life and stop using the object once it ends.
    life_.end();
}

// Starts from five minutes after the request and lets each further limit only shorten that, so the
// earliest one wins whatever their order.
CallNetworkConfig CallNetwork::fromAnswer(const Json& answer, Timestamp requestTime,
                                          std::chrono::microseconds serverOffset, const CallNetworkSettings& settings)
{
    // The answer's instants are the server's: every limit is found on its clock, then moved to ours.
    const Timestamp request = requestTime.plusMicros(serverOffset.count());
    const Json empty = Json::object();
    const Json& object = answer.is_object() ? answer : empty;
    CallNetworkConfig config;
    config.iceServers = callIceServers(object.contains("ice_servers") ? object["ice_servers"] : Json(), settings);
    Timestamp validUntil = request.plusMicros(300 * kNetworkMicrosPerSecond);
    config.lease = CallTurnLease::parse(object, config.iceServers, request);
    // The margin retires the configuration before its credentials run out: the lease's own, or 60
    // seconds without a lease.
    const std::int64_t margin = config.lease ? seconds(config.lease->cacheMargin()) : 60 * kNetworkMicrosPerSecond;
    const auto limit = [&](Timestamp candidate) {
        if (candidate < validUntil) validUntil = candidate;
    };

    if (const auto ttl = object.find("ttl_seconds"); ttl != object.end() && ttl->is_number()) {
        const double value = ttl->get<double>();
        // With a 60 second margin, a lifetime of 200 seconds gives 140, while 600 gives 540 and
        // the five minutes stand. Zero, negative and non-finite values are ignored, and a day is
        // the most that counts.
        if (std::isfinite(value) && value > 0)
            limit(request.plusMicros(std::int64_t(std::min(std::trunc(value), 86400.0)) * kNetworkMicrosPerSecond - margin));
    }
    if (const auto expires = object.find("expires_at"); expires != object.end() && expires->is_string()) {
        if (const auto at = Timestamp::tryParse(QString::fromStdString(expires->get<std::string>())))
            limit(at->plusMicros(-margin));
    }
    for (const Json& entry : config.iceServers) {
        const auto username = entry.find("username");
        if (username == entry.end() || !username->is_string()) continue;
        const QString text = QString::fromStdString(username->get<std::string>());
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        bool ok = false;
        // Digits before the first colon are read as an expiry in seconds since the epoch; other
        // user names set no limit. The upper bound keeps the product at 8.64e18 microseconds,
        // below the 64-bit maximum of about 9.22e18.
        const qlonglong expiry = text.left(colon).toLongLong(&ok);
        if (ok && expiry > 0 && expiry < 8'640'000'000'000LL)
            limit(Timestamp::fromMicros(expiry * kNetworkMicrosPerSecond - margin));
    }
    config.validUntil = validUntil.plusMicros(-serverOffset.count());
    config.managedFallback = !config.lease && object.contains("managed_turn_fallback") &&
                             object["managed_turn_fallback"] == true &&
                             offersManagedTurn(config.iceServers, settings.managedTurnHost);
    return config;
}

QCoro::Task<CallNetworkConfig> CallNetwork::loadNetworkConfig(bool force)
{
    // A forced load skips the cache but still joins a load that is already running.
    if (!force && config_ && config_->validUntil > clock_.now()) co_return CallNetworkConfig(*config_);
    SharedTask<CallNetworkConfig> running = load_;
    if (!running.isValid()) {
        const std::uint64_t load = ++loadId_;
        running = SharedTask<CallNetworkConfig>(runLoad(this, life_.watch(), load));
        // A load that ended at once has already cleared its marker.
        if (!running.isDone()) load_ = running;
    }
    auto joined = running.join();
    co_return co_await std::move(joined);
}

// Static, with the object passed in, because the load may outlive it: after the request the watch
// is asked before anything is read through self.
QCoro::Task<CallNetworkConfig> CallNetwork::runLoad(CallNetwork* self, LifeGuard::Watch alive, std::uint64_t load)
{
    const std::uint64_t generation = self->networkGeneration_;
    // Taken before the request, so the time the answer spends on its way counts against its
    // validity.
    const Timestamp requestTime = self->clock_.now();
    const auto offset = self->hooks_.serverClockOffset ? self->hooks_.serverClockOffset() : std::chrono::microseconds(0);
    std::exception_ptr failure;
    std::optional<CallNetworkConfig> config;
    try {
        auto get = self->hooks_.get(QStringLiteral("/calls/config"), requestTimeout);
        const Json answer = co_await std::move(get);
        // An invalidation during the request changes the generation, so an answer to the old
        // request is neither returned nor cached.
        if (!alive.alive() || (self->hooks_.disposed && self->hooks_.disposed()) || self->networkGeneration_ != generation)
            throw StateError("Call network preparation invalidated");
        config = fromAnswer(answer, requestTime, offset, self->settings_);
        if (config->validUntil <= self->clock_.now()) throw StateError("Call network credentials expired");
        if (config->lease) {
            // The lease ends on the server's clock; taking off the offset moves it to ours, where
            // validUntil already is.
            const Timestamp leaseLimit =
                config->lease->expiresAt().plusMicros(-seconds(config->lease->cacheMargin()) - offset.count());
            if (leaseLimit < config->validUntil) config->validUntil = leaseLimit;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive()) {
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*config);
    }
    // After an invalidation the marker may belong to a newer load, which must not be cleared here.
    if (self->loadId_ == load) self->load_ = {};
    if (failure) std::rethrow_exception(failure);
    self->config_ = *config;
    co_return std::move(*config);
}

void CallNetwork::primeNetworkConfig()
{
    // The lambda captures nothing and takes the object as a parameter: a capture would die with
    // the temporary lambda, while parameters live in the coroutine until it ends.
    [](CallNetwork* self) -> QCoro::Task<void> {
        try {
            auto load = self->loadNetworkConfig();
            (void)co_await std::move(load);
        } catch (...) {
            // The peer connection's own load tries again.
        }
    }(this);
}

void CallNetwork::invalidateNetworkCache(bool contextChanged)
{
    if (contextChanged) {
        ++contextGeneration_;
        // Swapped for a fresh one before firing, so whoever asks again while being woken waits for
        // the next change and not for this one.
        const CallOneShot fired = std::exchange(contextChanged_, CallOneShot());
        fired.fire();
    }
    if (hooks_.suspendTurnRefresh) hooks_.suspendTurnRefresh();
    if (hooks_.callActive && hooks_.callActive()) turnLease_.reset();
    // Makes a running load fail when its answer arrives; with the marker dropped below, the next
    // caller starts a new load instead of joining it.
    ++networkGeneration_;
    config_.reset();
    load_ = {};
}

} // namespace kavo
