// The unread badge operations of the application state over the durable exchange.
#include "messaging/unread_badge_service.h"

#include "base/clock.h"
#include "messaging/message_hints.h"
#include "messaging/unread_badge_sync.h"
#include "model/send_diagnostics.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"

#include <QVariantMap>

#include <chrono>

namespace kavo {
namespace {

// Keeps the server's unread count in step with the local one and hands an activity count to the
// notifications channel. Callers pass read ids to synchronizeUnreadState, which stores them as
// receipts and then starts a run of UnreadBadgeSync or folds into the one in progress;
// queueUnreadState does the same in the background and keeps the task until settle has awaited it.
// Work that resumes after a suspension first asks the life watch and then the session generation
// and token, so a run begun for one session stops once another has taken over. The owner calls end
// and awaits settle before the store closes.
constexpr std::chrono::milliseconds kBadgeClientTimeout{10'000};

} // namespace

UnreadBadgeService::UnreadBadgeService(AppState& state, UnreadBadgeServices services)
    : state_(state), services_(std::move(services))
{
    SessionLifecycle* session = services_.session;
    Clock* clock = &state_.clock();
    // The factory captures plain pointers and the workers, not the service, and each client
    // answers with the token it was built for. A later change of the session's token therefore
    // cannot slip into requests of an older run.
    auto badgeClient = [session, clock, workers = state_.services().workers](const AppConfig& config, QString fixedToken) {
        ApiClient::Options options;
        options.config = config;
        options.tokenSource = [fixedToken] { return std::optional<QString>(fixedToken); };
        options.httpClient = session->ports().apiTransport;
        options.defaultTimeout = kBadgeClientTimeout;
        options.clock = clock;
        options.workers = workers;
        return ApiClient(std::move(options));
    };
    sync_ = std::make_unique<UnreadBadgeSync>(*services_.store, std::move(badgeClient));
}

UnreadBadgeService::~UnreadBadgeService() = default;

void UnreadBadgeService::cancelSession()
{
    sync_->cancelSession();
}

void UnreadBadgeService::end()
{
    // The watches go dead first, so coroutines that resume from here on stop at their own check
    // before they touch the members.
    life_.end();
    sync_->end();
}

// A state without a token still counts as holding, because synchronizeUnreadState may be given a
// token explicitly while the state has none. A different token or a new generation does not.
bool UnreadBadgeService::sessionHolds(std::uint64_t generation, const QString& token) const
{
    const auto& current = state_.session().token;
    return state_.sessionGeneration().is(generation) && (!current || *current == token);
}

QCoro::Task<void> UnreadBadgeService::synchronizeUnreadState(QStringList consumeIds, std::optional<QString> sessionToken)
{
    const std::optional<QString> token = sessionToken ? sessionToken : state_.session().token;
    if (!token || LinkedDeviceClaims::of(token)) co_return;
    const std::uint64_t generation = state_.sessionGeneration().current();
    if (!sessionHolds(generation, *token)) co_return;
    const auto watch = life_.watch();
    // Receipts are stored before the decision to join or start, so a rerun of the current run
    // finds these ids too.
    auto recording = services_.store->receipts().queueUnreadBadgeReceipts(consumeIds);
    co_await std::move(recording);
    if (!watch.alive() || !sessionHolds(generation, *token)) co_return;
    // The flag makes the current run go round once more. Three calls during one exchange set it
    // three times but cost a single extra round, and all three wait for the same task.
    if (running_.isValid() && !running_.isDone() && runningToken_ == *token) {
        rerun_ = true;
        const SharedTask<void> joined = running_;
        co_await joined.join();
        co_return;
    }
    // The number tells this run from a later one for another token, which may replace running_
    // while this one is still unwinding.
    const std::uint64_t run = ++runNumber_;
    runningToken_ = *token;
    running_ = SharedTask<void>(runSynchronisation(services_.session->sessionApi(token), *token, generation, run));
    const SharedTask<void> started = running_;
    co_await started.join();
}

QCoro::Task<void> UnreadBadgeService::runSynchronisation(ApiClient client, QString token, std::uint64_t generation,
                                                         std::uint64_t run)
{
    const auto watch = life_.watch();
    const auto current = [this, watch, generation, token] { return watch.alive() && sessionHolds(generation, token); };
    std::exception_ptr failure;
    try {
        do {
            // Cleared before the exchange, not after it: a call that arrives while sync is
            // suspended sets it again and must not be lost.
            rerun_ = false;
            auto syncing = sync_->sync(client, token, current);
            co_await std::move(syncing);
        } while (watch.alive() && rerun_ && current());
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the newest run clears the handle; an older one that ends late would otherwise drop the
    // task that callers should join.
    if (watch.alive() && runNumber_ == run) running_ = {};
    if (failure) std::rethrow_exception(failure);
}

void UnreadBadgeService::queueUnreadState(QStringList consumeIds)
{
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine frame, while captures would die with the lambda object at the end of this
    // function.
    auto run = [](UnreadBadgeService* self, LifeGuard::Watch watch, QStringList ids) -> QCoro::Task<void> {
        try {
            auto syncing = self->synchronizeUnreadState(std::move(ids));
            co_await std::move(syncing);
        } catch (const UnreadBadgeSessionChanged&) {
            // The session moved on; the next session synchronises itself.
        } catch (const std::exception& error) {
            // Logged and left for the next change to try again, never retried in a loop.
            if (watch.alive() && self->services_.diagnostics)
                self->services_.diagnostics->record(QStringLiteral("unread badge sync failed ")
                                                    + SendDiagnostics::describe(error));
        }
    };
    // Finished tasks are dropped on each call, which keeps the list from growing when settle is
    // not called.
    std::erase_if(background_, [](const SharedTask<void>& task) { return task.isDone(); });
    background_.emplace_back(run(this, life_.watch(), std::move(consumeIds)));
}

QCoro::Task<void> UnreadBadgeService::settle()
{
    const auto watch = life_.watch();
    while (watch.alive() && !background_.empty()) {
        const SharedTask<void> next = background_.front();
        co_await next.join(); // never fails: the run catches its own failures
        // While this waited, queueUnreadState may have removed the finished task already, so the
        // front is erased only if it is still the one awaited.
        if (watch.alive() && !background_.empty() && background_.front() == next) background_.erase(background_.begin());
    }
}

QCoro::Task<void> UnreadBadgeService::syncMessageNotificationBadge(QStringList readMessageIds, bool reconcileDelivered)
{
    queueUnreadState();
    // The step receives the old tail by value and becomes the new tail. The local copy below keeps
    // the awaited step even if another call extends the chain meanwhile.
    badgeChain_ = SharedTask<void>(badgeStep(badgeChain_));
    const SharedTask<void> end = badgeChain_;
    co_await end.join();
}

QCoro::Task<void> UnreadBadgeService::badgeStep(SharedTask<void> earlier)
{
    if (earlier.isValid()) {
        try {
            co_await earlier.join();
        } catch (const std::exception&) {
            // A failed step does not hold up the later ones.
        }
    }
    // The desktop has no system badge and no delivered notifications: the step only keeps the order.
}

QCoro::Task<void> UnreadBadgeService::reconcileUnreadInbox(QString token, InboxPass pass)
{
    if (LinkedDeviceClaims::of(state_.session().token)) co_return;
    const std::uint64_t generation = state_.sessionGeneration().current();
    const auto watch = life_.watch();
    // Stricter than sessionHolds: a state whose token is gone also ends the inbox pass.
    const auto current = [this, watch, generation, token] {
        return watch.alive() && state_.sessionGeneration().is(generation) && state_.session().token == token;
    };
    auto reconciling = sync_->reconcileInbox(services_.session->sessionApi(token), token, std::move(pass), current);
    co_await std::move(reconciling);
}

QCoro::Task<void> UnreadBadgeService::applyMessageNotificationBadge()
{
    const int invitations = services_.groupInvitationCount ? services_.groupInvitationCount() : 0;
    const int hints = services_.hints ? services_.hints->unreadMessageHintCount() : 0;
    // Two unread hints, one invitation and three contact requests give 6.
    const int count = hints + invitations + static_cast<int>(state_.contacts().requests.size());
    const auto& onboarding = state_.onboarding();
    // Missing permission or disabled notifications hold back a positive count only; zero still
    // goes through, so an earlier badge can be cleared.
    if (count >= 1 && (!onboarding.pushNotificationsEnabled || !onboarding.notificationPermissionGranted)) co_return;
    const LocalText texts = state_.t();
    // With at least one invitation and a label available, the label replaces the counted text,
    // even when unread messages are part of the count.
    const QString body = invitations < 1 || !services_.groupInvitationLabel
                             ? countedText(texts.language(), texts.call(QStringLiteral("newMessageNotificationBody")), count)
                             : services_.groupInvitationLabel();
    QVariantMap arguments{{QStringLiteral("title"), texts.call(QStringLiteral("appName"))},
                          {QStringLiteral("body"), body},
                          {QStringLiteral("count"), count}};
    try {
        auto invoking = services_.notifications->invoke(QStringLiteral("setMessageNotificationBadgeCount"), arguments);
        co_await std::move(invoking);
    } catch (const MissingPluginError&) {
        // No native side: there is no badge to set.
    } catch (const PlatformChannelError&) {
        // The platform refused; the next change sets it again.
    }
}

} // namespace kavo
