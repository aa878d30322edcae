// The reveal bisects over scroll offsets: a row past the built run raises the lower bound, one before it
// lowers the upper bound, and without an upper bound the built rows' average height guesses the offset.
#include "conversation/chat_history_window.h"

#include "conversation/chat_transcript_view.h"
#include "model/chat_message.h"
#include "session/read_once_preferences.h"
#include "verad/verad_frame_wait.h"
#include "verad/verad_motion.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <limits>
#include <memory>

namespace kavo {
namespace {

// Moves a transcript to a row or to its newest end, waits until loading rests, and decides whether
// read-once messages may still be shown. Both coroutines begin by waiting for a frame, and
// revealHistoryMessage looks at the view afresh after each one, as the page may have changed
// meanwhile. ChatLoadingFlag signals its changes, and IdleAwaiter turns the change to false into a
// resumed coroutine for veradHistoryIdle. The deadline rules are plain functions of the times
// passed in.
constexpr int kRevealRounds = 32;
constexpr std::chrono::milliseconds kRevealDuration{120};
constexpr std::chrono::milliseconds kLatestDuration{280};
constexpr std::chrono::seconds kIdleWait{2};
constexpr std::int64_t kUnreadReadOnceMicros = 86'400'000'000;

// Resumes when the flag turns false (true) or when the wait runs out (false), whichever comes first.
struct IdleAwaiter {
    struct Wait {
        std::coroutine_handle<> handle;
        QMetaObject::Connection connection;
        Clock* clock = nullptr;
        TimerId timer = 0;
        bool done = false;
        bool idle = false;

        // Ends the wait once. The signal and the timer are taken down before the resume, because
        // the resumed coroutine may destroy the awaiter, and `done` turns away whichever of the
        // two comes second.
        void finish(bool becameIdle)
        {
            if (done) return;
            done = true;
            idle = becameIdle;
            QObject::disconnect(connection);
            clock->cancel(timer);
            handle.resume();
        }
    };

    QPointer<ChatLoadingFlag> flag;
    Clock& clock;
    std::shared_ptr<Wait> wait = std::make_shared<Wait>();

    bool await_ready() const noexcept { return flag.isNull() || !flag->value(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        wait->handle = handle;
        wait->clock = &clock;
        // The callbacks hold the wait weakly: if the coroutine is destroyed while suspended, its
        // Wait goes with it and a late signal or timer finds nothing to resume.
        std::weak_ptr<Wait> weak = wait;
        wait->connection = QObject::connect(flag, &ChatLoadingFlag::changed, [weak](bool value) {
            if (auto state = weak.lock(); state && !value) state->finish(true);
        });
        wait->timer = clock.schedule(kIdleWait, [weak] {
            if (auto state = weak.lock()) state->finish(false);
        });
    }
    // Without a handle the coroutine was not suspended, so nothing was loading and the answer is
    // true.
    bool await_resume() const noexcept { return !wait->handle || wait->idle; }
};

} // namespace

void ChatLoadingFlag::setValue(bool value)
{
    if (value == value_) return;
    // Stored before the signal, so a watcher that asks value() sees the new state.
    value_ = value;
    emit changed(value);
}

QCoro::Task<bool> revealHistoryMessage(QString key, QPointer<ChatTranscriptView> view,
                                       std::function<std::optional<int>()> indexOf, std::function<bool()> stillCurrent)
{
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<int> lastTarget;
    for (int round = 0; round < kRevealRounds; ++round) {
        auto frame = veradNextFrame(QPointer<QWidget>(view.data()));
        const bool framed = co_await std::move(frame);
        if (!framed || view.isNull() || !stillCurrent() || !view->hasScrollPosition()) co_return false;
        const std::optional<int> target = indexOf();
        if (!target) co_return false;
        // A moved index means that rows came or went, so the offsets gathered for the old index no
        // longer bound the row.
        if (lastTarget && *lastTarget != *target) {
            lower.reset();
            upper.reset();
        }
        lastTarget = target;

        if (view->isBuilt(key)) {
            const std::chrono::milliseconds duration = VeradMotion::reduceMotion(view) ? std::chrono::milliseconds(0) : kRevealDuration;
            view->animateToShow(key, 0.5, duration, veradEasingCurve(VeradCurve::easeOut));
            co_return stillCurrent();
        }

        const std::vector<ChatTranscriptView::BuiltRow> rows = view->builtRows();
        if (rows.empty()) co_return false;
        const ChatTranscriptView::BuiltRow& first = rows.front();
        const ChatTranscriptView::BuiltRow& last = rows.back();
        const double current = view->offset();
        const bool beyond = *target > last.index;
        if (beyond) lower = std::max(lower.value_or(0), current);
        else if (*target < first.index) upper = std::min(upper.value_or(std::numeric_limits<double>::infinity()), current);

        double estimate = 0;
        if (!upper) {
            // With rows 10 to 19 built from offset 500 to 1000, a row averages 50, so target 40 is
            // guessed at 500 + 50 * 30 = 2000.
            const double perRow = (last.layoutOffset + last.height - first.layoutOffset) / (last.index - first.index + 1);
            estimate = first.layoutOffset + perRow * (*target - first.index);
        } else {
            estimate = (lower.value_or(0) + *upper) / 2;
        }
        // A guess within one pixel of the present offset would hardly move the view and build
        // nothing new, so it goes one viewport further in the target's direction.
        if (std::abs(estimate - current) < 1) estimate += (beyond ? 1 : -1) * view->viewportExtent();
        view->jumpTo(std::clamp(estimate, view->minExtent(), view->maxExtent()));
    }
    co_return false;
}

void veradScrollToLatest(ChatTranscriptView* view)
{
    if (view == nullptr || !view->hasScrollPosition()) return;
    if (VeradMotion::reduceMotion(view)) view->jumpTo(view->minExtent());
    else view->animateTo(view->minExtent(), kLatestDuration, veradEasingCurve(VeradCurve::standard));
}

QCoro::Task<bool> veradHistoryIdle(QPointer<QWidget> context, Clock& clock, QPointer<ChatLoadingFlag> loading)
{
    auto frame = veradNextFrame(context);
    (void)co_await std::move(frame);
    IdleAwaiter wait{loading, clock};
    const bool idle = co_await wait;
    co_return idle;
}

bool readDeleteDeadlineHasExpired(Timestamp deadline, Timestamp now) { return !(deadline > now); }

bool historyMessageVisible(const ChatMessage& message, Timestamp now, const QHash<QString, Timestamp>& deadlines)
{
    if (message.status == u"recalled" || message.status == u"sending" || message.id.startsWith(u"pending-"))
        return false;
    std::optional<Timestamp> deadline;
    // A given deadline wins over the computed one, even when it is later than a day after
    // creation; a message with neither has no end.
    if (const auto found = deadlines.constFind(message.id); found != deadlines.cend()) deadline = *found;
    else if (message.burnAfterRead) deadline = Timestamp::fromMicros(message.createdAt.micros() + kUnreadReadOnceMicros);
    return !deadline || now < *deadline;
}

QString readOnceDurationLabel(const LocalText& texts, int seconds) { return readOnceSecondsLabel(texts, seconds); }

} // namespace kavo
