// The health check with its spacing, tries, cancellation and body cap.
#include "net/server_availability.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "net/http_exchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

#include <optional>
#include <vector>

namespace kavo {
namespace {

// Fires once; whoever listens then is told at once.
class CancelTrigger final {
public:
    using Listener = std::function<void()>;

    [[nodiscard]] bool fired() const { return fired_; }
    void fire()
    {
        if (fired_) return;
        fired_ = true;
        // The list is moved out before the loop, so a listener may call listen() or forget()
        // without disturbing the iteration. A forget() made during the loop no longer stops a
        // listener still waiting its turn, so listeners must bear a late call.
        auto listeners = std::move(listeners_);
        for (auto& [id, listener] : listeners)
            if (listener) listener();
    }
    // A listener added after fire() is kept but not called. Callers therefore test fired() first,
    // as await_ready() and the loop in confirmReachability() do.
    std::uint64_t listen(Listener listener)
    {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void forget(std::uint64_t id)
    {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }

private:
    bool fired_ = false;
    std::uint64_t lastId_ = 0;
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
};

// Ties a listener to a scope. It shares ownership of the trigger, so the forget() in the
// destructor has a live object, and trigger_ must stay declared before id_, whose initializer uses
// it.
class Listening final {
public:
    Listening(std::shared_ptr<CancelTrigger> trigger, CancelTrigger::Listener listener)
        : trigger_(std::move(trigger)), id_(trigger_->listen(std::move(listener)))
    {
    }
    ~Listening() { trigger_->forget(id_); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    std::shared_ptr<CancelTrigger> trigger_;
    std::uint64_t id_;
};

// A pause on the clock that the trigger cuts short.
QCoro::Task<void> pause(Clock& clock, std::chrono::microseconds duration, std::shared_ptr<CancelTrigger> cancel)
{
    struct Awaiter {
        Clock& clock;
        std::chrono::microseconds duration;
        std::shared_ptr<CancelTrigger> cancel;
        TimerId timer = 0;
        std::uint64_t listener = 0;
        bool await_ready() const { return cancel->fired(); }
        void await_suspend(std::coroutine_handle<> handle)
        {
            // The timer and the trigger each hold a copy of resume, and both may fire. The shared
            // flag lets only the first one through, since resuming the same suspension twice is
            // undefined behaviour; it lives on the heap because a copy may outlast the awaiter.
            auto resumed = std::make_shared<bool>(false);
            auto resume = [resumed, handle] {
                if (std::exchange(*resumed, true)) return;
                handle.resume();
            };
            timer = clock.schedule(duration, resume);
            listener = cancel->listen(resume);
        }
        void await_resume()
        {
            clock.cancel(timer);
            // When await_ready() skipped the suspension, listener is still 0. Ids start at 1, so
            // nothing is removed then.
            cancel->forget(listener);
        }
    };
    Awaiter awaiter{clock, duration, std::move(cancel)};
    co_await awaiter;
}

// One try: true or false, or none when the server could not be reached (time-out, socket, client error).
QCoro::Task<std::optional<bool>> checkOnce(Clock& clock, QPointer<QNetworkAccessManager> transport, QUrl uri,
                                           std::shared_ptr<CancelTrigger> cancel)
{
    if (!transport) co_return std::nullopt;
    QNetworkRequest request(uri);
    request.setRawHeader("Accept", "application/json");
    ReplyHandle reply(transport->get(request));
    QPointer<QNetworkReply> watched = reply.get();
    // Declared after reply, as is the deadline, so both are destroyed before the reply they watch.
    // The listener holds a QPointer, which reads as null once the reply is gone.
    Listening abortOnCancel(cancel, [watched] {
        if (watched && !watched->isFinished()) watched->abort();
    });
    ReplyDeadline deadline(clock, *reply);
    // Started once, before the head, and not restarted here as body chunks arrive, so head and
    // body share the same 5 s.
    deadline.restart(ServerAvailabilityMonitor::checkTimeout);

    while (!reply->isFinished() && !replyHeadArrived(*reply)) co_await replyActivity(*reply);
    if (!replyHeadArrived(*reply)) co_return std::nullopt;
    // Any other status is an answer from a reached server, so it is a firm false and brings no
    // second try.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) co_return false;
    QByteArray body;
    for (;;) {
        const qint64 available = reply->bytesAvailable();
        if (available > 0) {
            // Tested before reading, so the excess is never copied: with 4000 bytes held, 96 more
            // still fit, while 97 end the check as unhealthy.
            if (body.size() + available > ServerAvailabilityMonitor::maxBodyBytes) co_return false;
            body += reply->read(available);
            continue;
        }
        // Looked at only when no bytes are waiting, so data that came together with the end of the
        // reply is still read.
        if (reply->isFinished()) break;
        co_await replyActivity(*reply);
    }
    if (!replyStatus(*reply)) co_return std::nullopt;
    co_return healthAnswerIsHealthy(body);
}

QCoro::Task<bool> confirmReachability(Clock& clock, QPointer<QNetworkAccessManager> transport, QUrl uri,
                                      std::shared_ptr<CancelTrigger> cancel)
{
    // Only a try without an answer leads to the second one; true or false ends the loop. Two
    // unanswered tries give false, and so does a cancel, but that false is not reported because
    // cancelRunning() has already made the epoch stale.
    for (int attempt = 0; attempt < 2 && !cancel->fired(); ++attempt) {
        auto attemptTask = checkOnce(clock, transport, uri, cancel);
        const std::optional<bool> answer = co_await std::move(attemptTask);
        if (answer) co_return *answer;
        if (attempt == 0) {
            auto pausing = pause(clock, ServerAvailabilityMonitor::retryPause, cancel);
            co_await std::move(pausing);
        }
    }
    co_return false;
}

} // namespace

// Shared by the monitor and its running coroutines, so a check can still wind down after the
// monitor is destroyed. The clock is held by reference and must outlive them all.
struct ServerAvailabilityMonitor::State {
    explicit State(Clock& c) : clock(c) {}

    Clock& clock;
    bool disposed = false;
    std::optional<std::int64_t> lastStart; // monotonic micros
    SharedTask<void> inFlight;
    std::shared_ptr<CancelTrigger> cancel;
    bool hasKey = false;
    QString key;
    QUrl uri;
    // Raised by every change that makes a running check's answer stale: a new check, another key or
    // address, an observed connection, the end of the monitor.
    Generation epoch;

    void cancelRunning()
    {
        // Must come before fire(): firing can resume a paused check on the spot, and runCheck()
        // may then reach its epoch test before fire() returns.
        epoch.advance();
        if (cancel) cancel->fire();
    }
};

namespace {

QCoro::Task<void> runCheck(std::shared_ptr<ServerAvailabilityMonitor::State> s,
                           QPointer<QNetworkAccessManager> transport, QUrl uri,
                           std::shared_ptr<CancelTrigger> cancel, GenerationGuard<1> epoch,
                           std::function<void(bool)> onResult)
{
    auto checking = confirmReachability(s->clock, transport, uri, cancel);
    const bool healthy = co_await std::move(checking);
    // Every change that makes this answer stale raised the epoch, the end of the monitor too.
    const bool current = epoch.current();
    // Another check may have installed its own trigger meanwhile, and its state must not be
    // cleared here. Clearing comes before onResult, so a confirm() made from the callback does not
    // wait for this very check.
    if (s->cancel == cancel) {
        s->cancel.reset();
        s->inFlight = SharedTask<void>();
    }
    if (current && onResult) onResult(healthy);
}

} // namespace

ServerAvailabilityMonitor::ServerAvailabilityMonitor(Clock& clock) : state_(std::make_shared<State>(clock)) {}

ServerAvailabilityMonitor::~ServerAvailabilityMonitor() { dispose(); }

QCoro::Task<void> ServerAvailabilityMonitor::confirm(QNetworkAccessManager& transport, QUrl healthUri,
                                                     std::function<void(bool healthy)> onResult, QString key)
{
    // The local copy keeps the state alive across the awaits, even if the monitor is destroyed
    // meanwhile.
    auto s = state_;
    if (s->disposed) co_return;
    if (!s->hasKey || s->key != key || s->uri != healthUri) {
        s->cancelRunning();
        s->hasKey = true;
        s->key = key;
        s->uri = healthUri;
        s->inFlight = SharedTask<void>();
        s->cancel.reset();
        // The spacing belongs to one key and address, so a new pair may start at once.
        s->lastStart.reset();
    }
    if (s->inFlight.isValid() && !s->inFlight.isDone()) {
        auto joining = s->inFlight.join();
        co_await std::move(joining);
        co_return;
    }
    const std::int64_t now = s->clock.monotonicMicros();
    // Measured from start to start: after a check begun at 100 s, a call at 114.9 s returns
    // without a callback and one at 115 s starts a new check.
    if (s->lastStart && now - *s->lastStart < std::chrono::microseconds(minimumSpacing).count()) co_return;

    s->epoch.advance();
    const GenerationGuard checkEpoch(s->epoch);
    s->lastStart = now;
    auto cancel = std::make_shared<CancelTrigger>();
    s->cancel = cancel;
    SharedTask<void> check(runCheck(s, QPointer<QNetworkAccessManager>(&transport), healthUri, cancel, checkEpoch,
                                    std::move(onResult)));
    // The task runs as soon as it is created and may already have ended or been replaced here;
    // storing it then would put back what runCheck() cleared.
    if (!check.isDone() && s->cancel == cancel) s->inFlight = check;
    auto joining = check.join();
    co_await std::move(joining);
}

// Only the answer is dropped: the request runs on, later confirms still join it, and the spacing
// still counts from its start.
void ServerAvailabilityMonitor::connectionObserved() { state_->epoch.advance(); }

void ServerAvailabilityMonitor::dispose()
{
    if (state_->disposed) return;
    // Set before cancelling, so a confirm() reached while the trigger fires returns at once.
    state_->disposed = true;
    state_->cancelRunning();
}

bool healthAnswerIsHealthy(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) return false;
    Json answer;
    try {
        answer = parseJson(text);
    } catch (const FormatError&) {
        return false;
    }
    if (!answer.is_object()) return false;
    const Json* ok = jsonMember(answer, "ok");
    // Only the boolean true counts; 1 or "true" is unhealthy.
    if (!ok || !ok->is_boolean() || !ok->get<bool>()) return false;
    const Json* role = jsonMember(answer, "role");
    // For any other role, or none, "ok" alone decides. For this one a missing phase or traffic
    // member means unhealthy.
    if (!role || jsonString(*role) != QStringLiteral("production-authority")) return true;
    const Json* phase = jsonMember(answer, "phase");
    const Json* traffic = jsonMember(answer, "customer_traffic_enabled");
    return phase && jsonString(*phase) == QStringLiteral("active") && traffic && traffic->is_boolean() &&
           traffic->get<bool>();
}

} // namespace kavo
