// The receive loop of a linked computer: long polls of the relay, copies opened and stored, edits and
// recalls applied, acknowledgements in chunks, and the renewal of the computer's token.
#include "linked/linked_device_receive.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "crypto/device_envelope_rejected.h"
#include "crypto/media_file_codec.h"
#include "linked/linked_device_context.h"
#include "model/chat_message.h"
#include "model/incoming_checks.h"
#include "model/reply_marker.h"
#include "model/send_diagnostics.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "platform/folders.h"
#include "platform/secret_store.h"
#include "session/app_state.h"
#include "session/secure_store_keys.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "texts/local_text.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <coroutine>

namespace kavo {

using crypto::DeviceEnvelopeRejected;
namespace rejection = crypto::rejection;

// Keeps a linked computer in step with the relay. One loop per token asks for pages, each page is
// taken as copies, then edits, then recalls, and what was dealt with is acknowledged only after it
// was stored or refused. Loop and outside callers share one round at a time through syncDevices.
// Nearly every suspension is followed by a check of the life watch, the live token or the session
// epoch, because a sign-out or destruction can happen while a coroutine waits. Records that cannot
// be settled yet are held: they stay unacknowledged and are tried again.
struct LinkedDeviceReceiver::PageCounts {
    int changed = 0;
    int handled = 0;
    int held = 0;
};

// A wait of the loop that the end of a session cuts short: the long poll of a round, whose reply it
// carries, and the pause between rounds.
struct LinkedDeviceReceiver::PollWait {
    bool done = false;
    bool abandoned = false;
    Json reply;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    // Takes the handle out before resuming it, so a reply and an abandonment that both arrive
    // cannot resume the same coroutine twice. With no waiter it does nothing, which is the case
    // when the reply comes after the loop has left.
    void wake()
    {
        if (auto handle = std::exchange(waiter, nullptr)) handle.resume();
    }

    // Ends the wait from the event loop, not from inside the caller (the owner's destruction, say).
    void abandonLater()
    {
        abandoned = true;
        if (auto handle = std::exchange(waiter, nullptr))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    // Suspends until the wait is done or abandoned.
    struct Awaiter {
        // Shared ownership keeps the slot valid for the request or timer that still holds it after
        // the receiver is gone.
        std::shared_ptr<PollWait> slot;
        // A request that finishes before the loop suspends has already called wake with no waiter.
        // Testing the flags here keeps the loop from suspending for a wake-up that has passed.
        bool await_ready() const noexcept { return slot->done || slot->abandoned; }
        void await_suspend(std::coroutine_handle<> handle) { slot->waiter = handle; }
        void await_resume() const noexcept {}
    };
};

namespace {

// These spans are in microseconds, the unit of the clock values they are compared with: 3,600
// seconds times 1,000,000 is 3'600'000'000.
constexpr std::int64_t kHour = 3'600'000'000;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kWeek = 7 * kDay;
constexpr std::int64_t kRecallMemoryMicros = kDay;
constexpr int kRecallMemoryEntries = 4096;

const QRegularExpression& relayIdPattern()
{
    // Only lower-case hexadecimal in groups of 8, 4, 4, 4 and 12 matches. A copy whose id has
    // another form gets no acknowledgement value and is passed over by receiveRecords.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern;
}

std::optional<QString> textMember(const Json& record, const char* key)
{
    const Json* value = jsonMember(record, key);
    return value ? jsonString(*value) : std::nullopt;
}

QString requiredText(const Json& record, const char* key)
{
    // The missing field's own name becomes the rejection code. A missing and an empty text are
    // treated alike, and the record ends up rejected and acknowledged, not held for another try.
    const std::optional<QString> text = textMember(record, key);
    if (!text || text->isEmpty()) throw DeviceEnvelopeRejected(key);
    return *text;
}

std::optional<Timestamp> timeMember(const Json& record, const char* key)
{
    const std::optional<QString> text = textMember(record, key);
    return text ? Timestamp::tryParse(*text) : std::nullopt;
}

// UTC with milliseconds, and microseconds when there are any, and "Z".
QString sinceText(Timestamp time)
{
    const QDateTime utc = time.toDateTime().toUTC();
    QString text = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The second modulo keeps the remainder positive for times before the epoch: for -1 the steps
    // give -1, 999 and 999. The digits are padded to three, so 7 is appended as "007" behind the
    // milliseconds.
    const std::int64_t micros = ((time.micros() % 1000) + 1000) % 1000;
    if (micros != 0) text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

// A local file name for a server id: the id itself when it is plainly safe, else its hash.
QString mediaFileStem(const QString& messageId)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    if (safe.match(messageId).hasMatch()) return messageId;
    // The result depends on the id alone, so a later try for the same message finds the file an
    // earlier one downloaded. The hexadecimal hash has a fixed 64 characters, whatever the id's
    // length or characters.
    return QString::fromLatin1(QCryptographicHash::hash(messageId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// The records of one kind on a page (copies or edits): the acknowledgements of those handled, the records
// held back, and whether the session ended part way.
struct LinkedDeviceReceiver::RecordsReceived {
    Json acknowledgements = Json::array();
    std::vector<Json> held;
    int changed = 0;
    // Set when the session ended between or during records. The caller then returns at once and
    // sends none of the acknowledgements gathered here.
    bool ended = false;
};

LinkedDeviceReceiver::LinkedDeviceReceiver(LinkedDeviceContext& context, LinkedDeviceDirectories& directories)
    : context_(context), directories_(directories)
{
}

LinkedDeviceReceiver::~LinkedDeviceReceiver()
{
    // The loop suspended in its long poll or pause ends once this object is gone: its watches read dead.
    for (const std::shared_ptr<PollWait>& wait : {poll_, pause_})
        if (wait) wait->abandonLater();
}

void LinkedDeviceReceiver::reset()
{
    // The epoch must advance before the waits are abandoned, because abandonWaits resumes the loop
    // inside that call. The loop then finds its epoch outdated and ends, instead of counting the
    // cut poll as a failure and backing off.
    sessionEpoch_.advance();
    abandonWaits();
    round_ = SharedTask<void>();
    rerunRequested_ = false;
    since_.reset();
    renewalChecked_ = false;
    failures_ = 0;
    recalledIds_.clear();
}

QCoro::Task<void> LinkedDeviceReceiver::settle()
{
    auto settled = []() -> QCoro::Task<void> { co_return; };
    // The empty task goes through tokenWrites_, which also carries the token write of
    // renewIfNeeded. It writes nothing itself.
    co_await tokenWrites_.run(settled);
}

// Runs the request apart from the loop, so the loop can stop waiting for it.
QCoro::Task<void> LinkedDeviceReceiver::runLongPoll(ApiClient client, QueryParameters query,
                                                    std::chrono::seconds timeout, std::shared_ptr<PollWait> slot)
{
    // Works on its parameters alone and touches no member, so it can finish after the receiver is
    // destroyed. A failure is stored in the slot for longPoll to rethrow, since nobody awaits this
    // coroutine directly.
    try {
        const QUrl uri = client.uri(QStringLiteral("/devices/sync"), query);
        const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(timeout);
        Json reply = co_await client.jsonRequest("GET", uri, std::nullopt, limit);
        slot->reply = std::move(reply);
    } catch (...) {
        slot->error = std::current_exception();
    }
    // Set on success and on failure alike, and before the wake-up, because the resumed loop reads
    // the slot straight away.
    slot->done = true;
    slot->wake();
}

void LinkedDeviceReceiver::abandonWaits()
{
    // The long poll's reply and the pause belong to the ended session: the loop stops waiting for them now.
    const std::shared_ptr<PollWait> waits[] = {std::exchange(poll_, nullptr), std::exchange(pause_, nullptr)};
    // Both members were emptied before this point, since waking a waiter runs loop code
    // immediately and that code looks at poll_ and pause_. The abandoned flag is likewise set
    // before the wake-up that lets the loop read it.
    for (const std::shared_ptr<PollWait>& wait : waits) {
        if (!wait) continue;
        wait->abandoned = true;
        wait->wake();
    }
}

QCoro::Task<void> LinkedDeviceReceiver::pause(std::chrono::microseconds duration)
{
    const LifeGuard::Watch watch = life_.watch();
    auto wait = std::make_shared<PollWait>();
    pause_ = wait;
    Clock& clock = context_.state.clock();
    // The timer captures the shared slot and not the receiver, so it may fire after the receiver
    // is gone.
    const TimerId timer = clock.schedule(duration, [wait] {
        wait->done = true;
        wait->wake();
    });
    PollWait::Awaiter awaiter{wait};
    co_await awaiter;
    // A pause abandoned by the loop's destruction leaves its timer to run out harmlessly.
    if (!watch.alive()) co_return;
    if (wait->abandoned) clock.cancel(timer);
    // Clears the member only if it still names this wait; a pause that began meanwhile keeps its
    // own entry.
    if (pause_ == wait) pause_.reset();
}

// Can be called at any time: it does nothing while a loop runs, while the context is inactive,
// before the local session has started or while the app is locked. A loop that ended because of
// the lock is not restarted by itself, so this must be called again after unlocking.
void LinkedDeviceReceiver::ensureDesktopLoop()
{
    const AppState& state = context_.state;
    if (loopRunning_ || !context_.active() || !state.session().localSessionStarted || state.locked()) return;
    // Set before the coroutine is started, because it runs up to its first suspension inside this
    // very call.
    loopRunning_ = true;
    fireAndForget(runLoop(*context_.state.session().token), "the linked-computer receive loop");
}

QCoro::Task<void> LinkedDeviceReceiver::runLoop(QString token)
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        co_await desktopLoop(token);
    } catch (const std::exception&) {
        // The loop ends its own failures; only disposal reaches here.
    }
    if (!watch.alive()) co_return;
    // Must be cleared before ensureDesktopLoop, which otherwise returns at once. The restart
    // happens when the session holds another token than this loop's, as after a renewal; with the
    // same token the loop stays ended.
    loopRunning_ = false;
    if (!context_.state.disposed() && context_.state.session().token != token) ensureDesktopLoop();
}

QCoro::Task<void> LinkedDeviceReceiver::desktopLoop(QString token)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t epoch = sessionEpoch_.current();
    // The watch is tested first, since the other two conditions read members that are gone after
    // destruction. The epoch ends this loop after a reset even if its token still counts as live.
    const auto going = [&] { return watch.alive() && context_.live(token) && sessionEpoch_.is(epoch); };
    Clock& clock = context_.state.clock();
    while (going()) {
        if (!LinkedDeviceClaims::of(token) || context_.state.locked()) co_return;
        std::exception_ptr failure;
        try {
            const bool renewed = co_await renewIfNeeded(token);
            // A successful renewal ends the loop on purpose: it is bound to the old token, and
            // runLoop starts another one with the new token.
            if (renewed || !going()) co_return;
            const std::int64_t started = clock.monotonicMicros();
            co_await syncDevices(int(longPollWait.count()));
            if (!going()) co_return;
            failures_ = 0;
            std::int64_t pause = 0;
            // The pause asked for by the server goes first. If everything was held the loop waits
            // 15 seconds, as the same records would be offered again at once. Otherwise rounds
            // start at least one second apart: a round of 0.25 seconds leaves a pause of 0.75, and
            // one of 3 seconds leaves none.
            if (retryPause_) pause = std::chrono::microseconds(*retryPause_).count();
            else if (allHeld_) pause = 15'000'000;
            else pause = std::max<std::int64_t>(0, 1'000'000 - (clock.monotonicMicros() - started));
            // The local variable hides the method of the same name, hence the explicit this.
            if (pause > 0) co_await this->pause(std::chrono::microseconds(pause));
        } catch (...) {
            // The exception is only kept here, because a coroutine cannot co_await inside a catch
            // handler and the steps below need to.
            failure = std::current_exception();
        }
        if (!failure) continue;
        // A poll cut short by reset or destruction throws "Session changed" and arrives here too.
        // It ends the loop without a diagnostic and without counting as a failure.
        if (!going()) co_return;
        if (context_.hooks.recordDiagnostic)
            context_.hooks.recordDiagnostic(QStringLiteral("sync-error failures=%1 %2")
                                        .arg(failures_ + 1)
                                        .arg(SendDiagnostics::describe(failure)));
        // A session error is not retried: the session is cleared with the error's text and the
        // loop ends.
        if (context_.lifecycle.isSessionError(failure)) {
            co_await context_.lifecycle.clearSession(context_.state.t().error(failure));
            co_return;
        }
        ++failures_;
        // The wait doubles with each failure in a row: 2, 4, 8 and 16 seconds, then 32 cut to 30.
        // Capping the exponent at 5 also keeps the shift small however long the failures go on. A
        // completed round sets the count back to zero.
        const int exponent = std::min(failures_, 5);
        const std::int64_t backOff = std::min<std::int64_t>(std::int64_t(1) << exponent, 30);
        co_await pause(std::chrono::seconds(backOff));
    }
}

// Lets one round run at a time and shares it among callers. The first caller starts the round and
// receives its failure; a caller that arrives during ordinary paging asks for one more pass and
// waits for the same task.
QCoro::Task<void> LinkedDeviceReceiver::syncDevices(int waitSeconds)
{
    const std::optional<QString> token = context_.state.session().token;
    if (!token || !context_.state.session().user || !LinkedDeviceClaims::of(token)) co_return;
    if (!round_.isValid() || round_.isDone()) {
        // Raised before runRounds is called, as that coroutine reads the number at its start to
        // know its own round.
        const std::uint64_t serial = ++roundSerial_;
        round_ = SharedTask<void>(runRounds(*token, waitSeconds));
        // A copy is awaited because reset can replace round_ during the wait.
        const SharedTask<void> mine = round_;
        (void)serial;
        co_await mine.join();
        co_return;
    }
    // A long poll in flight is already waiting for new records, and joining it could keep this
    // caller for the whole wait, so the call returns immediately.
    if (longPollInFlight_) co_return;
    // The running round may have fetched its page before the event behind this call, so runRounds
    // is asked for a further pass, made without waiting at the relay.
    rerunRequested_ = true;
    const SharedTask<void> running = round_;
    co_await running.join();
}

QCoro::Task<void> LinkedDeviceReceiver::runRounds(QString token, int waitSeconds)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t serial = roundSerial_;
    std::exception_ptr failure;
    try {
        co_await syncRound(token, waitSeconds);
        while (watch.alive() && rerunRequested_ && context_.live(token)) {
            // Cleared before the pass and not after it, so a request that comes in during the pass
            // leads to another one. Several requests during one pass are merged into a single
            // further pass.
            rerunRequested_ = false;
            co_await syncRound(token, 0);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // After a reset a newer round may already use these flags. The number keeps an older round
    // that ends late from clearing them.
    if (watch.alive() && serial == roundSerial_) {
        longPollInFlight_ = false;
        rerunRequested_ = false;
    }
    // Rethrown only after the flags are put right, so a failed round does not leave a rerun
    // request or a poll marked as running.
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<Json> LinkedDeviceReceiver::longPoll(QString token, QueryParameters query, std::chrono::seconds timeout)
{
    const LifeGuard::Watch watch = life_.watch();
    auto wait = std::make_shared<PollWait>();
    // Stored before the request starts, so that abandonWaits and the destructor can reach the wait
    // from the beginning.
    poll_ = wait;
    fireAndForget(runLongPoll(context_.api(token), std::move(query), timeout, wait), "the relay long poll");
    PollWait::Awaiter awaiter{wait};
    co_await awaiter;
    // The request outlives the loop: it ends by its reply, its time-out or its transport's end, and the
    // loop may have gone meanwhile.
    if (!watch.alive() || wait->abandoned) throw StateError("Session changed");
    if (poll_ == wait) poll_.reset();
    // Passes the request's own failure on to the loop, which decides between ending the session
    // and backing off.
    if (wait->error) std::rethrow_exception(wait->error);
    co_return Json(wait->reply);
}

// Fetches pages until the server names no further one. Only the first page may be a long poll; the
// pages after it are plain requests carrying the cursor. The since value comes from the server's
// own time and stays in a member, so later rounds go on from it.
QCoro::Task<void> LinkedDeviceReceiver::syncRound(QString token, int waitSeconds)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto going = [&] { return watch.alive() && context_.live(token); };
    allHeld_ = false;
    PageCounts total;
    std::optional<QString> cursor;
    bool first = true;
    std::exception_ptr failure;
    try {
        for (;;) {
            QueryParameters query;
            const bool waiting = first && waitSeconds > 0;
            if (waiting) query.append({QStringLiteral("wait"), QString::number(waitSeconds)});
            if (cursor) query.append({QStringLiteral("cursor"), *cursor});
            if (since_) query.append({QStringLiteral("since"), *since_});
            first = false;
            Json page;
            if (waiting) {
                longPollInFlight_ = true;
                std::exception_ptr pollFailure;
                try {
                    // The client's time limit lies 15 seconds above the wait asked of the relay: a
                    // wait of 30 gives a limit of 45. With equal limits an uneventful poll could
                    // run out here just before its empty reply arrives.
                    page = co_await longPoll(token, std::move(query), std::chrono::seconds(waitSeconds + 15));
                } catch (...) {
                    pollFailure = std::current_exception();
                }
                // Lowered on failure as well, before the rethrow. If it stayed set, syncDevices
                // would keep returning without fetching anything while this round runs on. After
                // destruction the member must not be touched.
                if (watch.alive()) longPollInFlight_ = false;
                if (pollFailure) std::rethrow_exception(pollFailure);
            } else {
                const ApiClient client = context_.api(token);
                page = co_await client.get(QStringLiteral("/devices/sync"), std::move(query));
            }
            if (!going()) co_return;
            const Json* retry = jsonMember(page, "retry_after");
            const std::optional<std::int64_t> seconds = retry ? jsonInt64(*retry) : std::nullopt;
            // The server's pause is honoured within bounds: a huge value must not park the loop for days.
            if (seconds && *seconds >= 1) retryPause_ = std::chrono::seconds(std::clamp<std::int64_t>(*seconds, 1, 300));
            else retryPause_.reset();
            const PageCounts counts = co_await receivePage(token, page);
            if (!going()) co_return;
            total.changed += counts.changed;
            total.handled += counts.handled;
            total.held += counts.held;
            // Moved forward only after the page was received. A page that throws leaves the old
            // value, and the next round asks from there again.
            if (const std::optional<Timestamp> serverTime = timeMember(page, "server_time"))
                since_ = sinceText(*serverTime);
            const Json* more = jsonMember(page, "has_more");
            const std::optional<QString> next = textMember(page, "next_cursor");
            // Going on needs both has_more set to true and a cursor. With has_more alone the next
            // request would fetch the same page again, so the round stops.
            if (more && more->is_boolean() && more->get<bool>() && next && going()) {
                cursor = next;
                continue;
            }
            break;
        }
        // True only if the round held something and neither stored nor acknowledged anything. One
        // settled record is enough to keep the loop at its normal pace.
        allHeld_ = total.held > 0 && total.handled == 0 && total.changed == 0;
    } catch (...) {
        failure = std::current_exception();
    }
    // Changes of earlier pages are announced even if a later page failed: with three messages
    // stored from the first page and an error on the second, the display is updated first and the
    // error passed on after it.
    if (total.changed > 0 && going()) co_await present();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> LinkedDeviceReceiver::present()
{
    if (context_.hooks.present) {
        try {
            co_await context_.hooks.present();
        } catch (const std::exception&) {
            // Hints and badges catch up with the next change.
        }
    }
    context_.notify();
}

QCoro::Task<LinkedDeviceReceiver::PageCounts> LinkedDeviceReceiver::receivePage(QString token, Json page)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto going = [&] { return watch.alive() && context_.live(token); };
    // Checked before any record is read. A page for another endpoint fails the whole round, and
    // none of its records is stored or acknowledged.
    if (textMember(page, "endpoint") != context_.endpoint()) throw StateError("Unexpected device endpoint");
    PageCounts counts;
    PageRefreshes refreshed;

    const auto copyAcknowledgement = [](const Json& record) -> std::optional<Json> {
        const std::optional<QString> id = textMember(record, "id");
        if (!id || !relayIdPattern().match(*id).hasMatch()) return std::nullopt;
        return Json(id->toStdString());
    };
    // The records are handed over as pointers into page, which lives in this coroutine's frame and
    // so outlasts the awaits below. Copies go first because an edit needs its message to be in the
    // store already.
    auto copiesReceived = receiveRecords(token, jsonMember(page, "envelopes"), copyAcknowledgement,
                                         &LinkedDeviceReceiver::receiveCopy, &refreshed);
    const RecordsReceived copies = co_await std::move(copiesReceived);
    counts.changed += copies.changed;
    // Returns without acknowledging, even for copies already stored. When they are offered again,
    // receiveCopy finds them in the store and reports duplicates, which are acknowledged then.
    if (copies.ended) co_return counts;
    QSet<QString> heldMessages;
    for (const Json& record : copies.held)
        if (const std::optional<QString> messageId = textMember(record, "message_id")) heldMessages.insert(*messageId);

    // An edit of a copy held on this page waits with it.
    const auto editAcknowledgement = [&heldMessages](const Json& record) -> std::optional<Json> {
        const std::optional<QString> messageId = textMember(record, "message_id");
        const Json* version = jsonMember(record, "version");
        const std::optional<std::int64_t> versionNumber = version ? jsonInt64(*version) : std::nullopt;
        // Both fields are proven here before receiveEdit runs, and that method dereferences them
        // without a check of its own. Loosening this test means adding one there.
        if (!messageId || !versionNumber || heldMessages.contains(*messageId)) return std::nullopt;
        return Json{{"message_id", messageId->toStdString()}, {"version", *versionNumber}};
    };
    auto editsReceived = receiveRecords(token, jsonMember(page, "edits"), editAcknowledgement,
                                        &LinkedDeviceReceiver::receiveEdit, &refreshed);
    const RecordsReceived edits = co_await std::move(editsReceived);
    counts.changed += edits.changed;
    if (edits.ended) co_return counts;
    if (const Json* recalls = jsonMember(page, "recalls"); recalls && recalls->is_array()) {
        // Recalls get no acknowledgement. They come after copies and edits, so a message and its
        // recall on the same page end with the message removed.
        for (const Json& record : *recalls) {
            if (!going()) co_return counts;
            if (!record.is_object()) continue;
            bool applied = false;
            try {
                applied = co_await applyRecall(token, record);
            } catch (const std::exception&) {
                // Offered again with the next page.
            }
            if (applied) ++counts.changed;
        }
    }
    const Json& ackIds = copies.acknowledgements;
    const Json& ackEdits = edits.acknowledgements;
    const std::size_t ids = ackIds.size();
    const std::size_t editCount = ackEdits.size();
    // The two lists are cut in step, and the loop runs until the longer one is used up. If
    // ackChunk were 100, then 250 ids and 30 edits would take three posts: 100 and 30, 100 and 0,
    // 50 and 0. If a post fails, the remaining chunks are offered again and settled as duplicates.
    for (std::size_t at = 0; (at < ids || at < editCount) && going(); at += ackChunk) {
        Json chunkIds = Json::array();
        Json chunkEdits = Json::array();
        for (std::size_t i = at; i < std::min(ids, at + ackChunk); ++i) chunkIds.push_back(ackIds[i]);
        for (std::size_t i = at; i < std::min(editCount, at + ackChunk); ++i) chunkEdits.push_back(ackEdits[i]);
        Json body = Json::object();
        body["ids"] = std::move(chunkIds);
        body["edits"] = std::move(chunkEdits);
        const ApiClient client = context_.api(token);
        co_await client.post(QStringLiteral("/devices/ack"), std::move(body));
    }
    counts.handled = int(ids + editCount);
    // heldMessages is a set, so copies held under one message id count once. An edit waiting for
    // such a copy was passed over without being counted.
    counts.held = int(heldMessages.size() + edits.held.size());
    co_return counts;
}

// Runs one kind of record through its handler and sorts the outcomes. Saved, duplicate and
// rejected records are acknowledged, while held ones are collected for another try. A failing
// record does not stop the ones after it.
QCoro::Task<LinkedDeviceReceiver::RecordsReceived> LinkedDeviceReceiver::receiveRecords(
    QString token, const Json* records, Acknowledgement acknowledgement, Receive receive, PageRefreshes* refreshed)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto going = [&] { return watch.alive() && context_.live(token); };
    RecordsReceived received;
    if (!records || !records->is_array()) co_return received;
    for (const Json& record : *records) {
        if (!going()) {
            received.ended = true;
            co_return received;
        }
        if (!record.is_object()) continue;
        const std::optional<Json> ack = acknowledgement(record);
        // A record without an acknowledgement value is neither handled nor held, as there would be
        // no way to report it to the server.
        if (!ack) continue;
        Outcome outcome = Outcome::held;
        try {
            outcome = co_await (this->*receive)(token, record, refreshed);
        } catch (const DeviceEnvelopeRejected&) {
            // A rejection is final: the record is acknowledged, since another try would meet the
            // same contents. Other failures, such as a lost connection or a store error, may pass,
            // so the handler below holds the record.
            outcome = Outcome::rejected;
        } catch (const std::exception&) {
            outcome = Outcome::held;
        }
        if (!going()) {
            received.ended = true;
            co_return received;
        }
        if (outcome == Outcome::held) {
            received.held.push_back(record);
            continue;
        }
        received.acknowledgements.push_back(*ack);
        if (outcome == Outcome::saved) ++received.changed;
    }
    co_return received;
}

QCoro::Task<LinkedDeviceReceiver::Outcome> LinkedDeviceReceiver::receiveCopy(QString token, Json record,
                                                                             PageRefreshes* refreshed)
{
    const std::optional<QString> me = context_.signedInUserId();
    // With no signed-in user the direction of the copy cannot be told, so it waits instead of
    // being rejected.
    if (!me) co_return Outcome::held;
    const QString messageId = requiredText(record, "message_id");
    const QString clientMessageId = requiredText(record, "client_message_id");
    const QString relation = requiredText(record, "relation");
    const QString senderId = requiredText(record, "sender_id");
    const QString senderEndpoint = requiredText(record, "sender_endpoint");
    const QString receiverId = requiredText(record, "receiver_id");
    const QString messageType = requiredText(record, "message_type");
    const QString sentAtText = requiredText(record, "sent_at");
    const QString own = context_.endpoint();
    if (textMember(record, "recipient_endpoint") != own) throw DeviceEnvelopeRejected(rejection::recipientEndpoint);
    const std::optional<Timestamp> sentAt = Timestamp::tryParse(sentAtText);
    if (!sentAt) throw DeviceEnvelopeRejected(rejection::sentAt);
    QString conversation;
    // The conversation is named after the other side. For user A, a "self" copy sent by A to B and
    // a "peer" copy sent by B to A both belong to conversation B. A "peer" copy that names A as
    // its sender is refused.
    if (relation == QLatin1String("self") && senderId == *me) conversation = receiverId;
    else if (relation == QLatin1String("peer") && receiverId == *me && senderId != *me) conversation = senderId;
    else throw DeviceEnvelopeRejected(rejection::relation);
    const bool fromOther = relation == QLatin1String("peer");

    const LifeGuard::Watch watch = life_.watch();
    // Asked before the key lookup, the decryption and the download, so a copy that is offered
    // again costs one store query.
    const bool stored = co_await context_.store.messages().containsMessage(messageId);
    if (!watch.alive()) co_return Outcome::held;
    if (stored) co_return Outcome::duplicate;
    // A recall that came before its copy: the message was taken back, so the copy is dropped.
    if (const auto recalled = recalledIds_.constFind(messageId); recalled != recalledIds_.constEnd()
        && recalled->conversation == conversation && recalled->senderId == senderId
        && context_.state.clock().monotonicMicros() - recalled->at < kRecallMemoryMicros)
        co_return Outcome::duplicate;

    const std::optional<QString> senderKey = co_await directories_.verifiedSenderKey(
        token, fromOther, senderId, refreshed, senderEndpoint, textMember(record, "sender_public_key").value_or(QString()));
    // A key that could not be obtained holds the copy and does not reject it, so a later round can
    // try the lookup again.
    if (!watch.alive() || !senderKey || !context_.live(token)) co_return Outcome::held;
    const Json* burnValue = jsonMember(record, "burn_after_read");
    const bool burn = burnValue && burnValue->is_boolean() && burnValue->get<bool>();
    const Json* versionValue = jsonMember(record, "edit_version");
    const std::int64_t editVersion = versionValue ? jsonInt64(*versionValue).value_or(0) : 0;
    const QString ciphertext = requiredText(record, "ciphertext");

    // States what the envelope has to be sealed for; opening it against other values is a
    // rejection. An ordinary copy is bound to the client's message id, because the server's id
    // belongs to the edit form tried below.
    crypto::DeviceEnvelopeBinding binding;
    binding.kind = crypto::DeviceEnvelopeKind::message;
    binding.messageId = clientMessageId;
    binding.senderId = senderId;
    binding.senderEndpoint = senderEndpoint;
    binding.recipientId = *me;
    binding.recipientEndpoint = own;
    binding.peerId = conversation;
    binding.type = messageType;
    binding.burn = burn;
    crypto::DeviceEnvelopeContent content;
    bool asEdit = false;
    try {
        content = co_await context_.crypto.openDeviceEnvelope(ciphertext, binding, *senderKey);
    } catch (const DeviceEnvelopeRejected& rejected) {
        // Only a mismatch of kind or message id, on a text whose record carries an edit version
        // above zero, points to the edit form. Other rejections stand as they are.
        const bool retry = (rejected.code() == rejection::kind || rejected.code() == rejection::messageId)
                           && editVersion > 0 && messageType == QLatin1String("text");
        if (!retry) throw;
        asEdit = true;
    }
    if (asEdit) {
        // A text edited before this copy was made is sealed as an edit of the server's message.
        binding.kind = crypto::DeviceEnvelopeKind::edit;
        // An edit is bound to the server's id. A rejection of this second attempt is not caught
        // here, so the copy is then refused for good.
        binding.messageId = messageId;
        content = co_await context_.crypto.openDeviceEnvelope(ciphertext, binding, *senderKey);
    }
    if (!watch.alive() || !context_.live(token)) co_return Outcome::held;

    MessageKind kind = MessageKind::text;
    std::optional<MediaAttachment> media;
    if (messageType == QLatin1String("image")) kind = MessageKind::image;
    else if (messageType == QLatin1String("video")) kind = MessageKind::video;
    else if (messageType == QLatin1String("file")) kind = MessageKind::file;
    if (kind != MessageKind::text) {
        try {
            // Unreadable media details are turned into a rejection. As an ordinary exception they
            // would count as held, and the copy would come back in round after round.
            media = parseIncomingMedia(record, content.body);
        } catch (const std::exception&) {
            throw DeviceEnvelopeRejected(rejection::media);
        }
        if (media->mediaId.isEmpty()) throw DeviceEnvelopeRejected(rejection::media);
        // The file is fetched and its hash compared before the message is saved, so a stored media
        // message refers to a file that was present and matched at that moment.
        const std::optional<QString> path = co_await downloadCopyMedia(token, messageId, *media);
        if (!watch.alive() || !path) co_return Outcome::held;
        media->encryptedLocalPath = *path;
    }
    const bool outgoing = !fromOther;
    // The sealed body of a media copy holds the details parsed above, not words to show, so the
    // message gets an empty body and no reply.
    const QString body = media ? QString() : content.body;
    const std::optional<QString> replyTo = media ? std::nullopt : content.replyId;
    const ReplyText text = decodeReplyText(body, replyTo);
    ChatMessage message(messageId, conversation, outgoing, text.body, *sentAt,
                        outgoing ? QStringLiteral("sent") : QStringLiteral("received"), burn, text.replyToId);
    message.kind = kind;
    message.media = media;
    message.editedAt = timeMember(record, "edited_at");
    // Limited before the narrowing to int: 5,000,000,000 becomes 1,000,000 and -3 becomes 0.
    // receiveEdit limits its version in the same way, so the two can be compared.
    message.editVersion = int(std::clamp<std::int64_t>(editVersion, 0, 1'000'000));
    if (!context_.live(token)) co_return Outcome::held;
    co_await context_.store.messages().saveMessage(message);
    // The message is already stored here. Reporting it as held skips the hooks of an ended
    // session, and a later offer of the copy is settled as a duplicate.
    if (!watch.alive() || !context_.live(token)) co_return Outcome::held;
    // Copies of the user's own messages are stored without an arrival notice or a media prefetch.
    if (fromOther) {
        if (media) context_.state.resources().mediaPrefetchQueue.insert(messageId);
        if (context_.hooks.messageArrived) context_.hooks.messageArrived(message);
    }
    co_return Outcome::saved;
}

QCoro::Task<std::optional<QString>> LinkedDeviceReceiver::downloadCopyMedia(QString token, QString messageId,
                                                                            MediaAttachment media)
{
    const QDir folder(QDir(context_.state.folders().documents()).filePath(QStringLiteral("media_encrypted")));
    const QString file = folder.filePath(mediaFileStem(messageId) + QStringLiteral(".kavo"));
    const LifeGuard::Watch watch = life_.watch();
    // A file left by an earlier try is used again, for example when the session ended between
    // download and save. It still has to pass the hash check below.
    if (!QFile::exists(file)) {
        QDir().mkpath(folder.path());
        std::exception_ptr failure;
        try {
            const ApiClient client = context_.api(token);
            const QString path = apiPath({QStringLiteral("devices"), QStringLiteral("media"), media.mediaId});
            co_await client.downloadEncryptedFile(path, file,
                                                  media.encryptedSize > 0 ? std::optional<qint64>(media.encryptedSize)
                                                                          : std::nullopt);
        } catch (const ApiException& refusal) {
            // A 404 is final and the copy is acknowledged without its media. Other failures return
            // no path, which makes receiveCopy hold the copy for another round.
            if (refusal.statusCode() == 404) throw DeviceEnvelopeRejected(rejection::mediaUnavailable);
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) co_return std::optional<QString>();
    }
    if (!watch.alive() || !context_.live(token)) co_return std::optional<QString>();
    const QString digest = crypto::sha256FileNow(file).toLower();
    if (digest != media.encryptedSha256.toLower()) {
        // The file has to go before the rejection is thrown. If it stayed, a later try would find
        // it, skip the download and fail on the same bytes again.
        QFile::remove(file);
        throw DeviceEnvelopeRejected(rejection::mediaHash);
    }
    co_return std::optional<QString>(file);
}

// Applies an edit to a message already in the store. The cheap checks come first, namely fields,
// parties, stored message and version; the key lookup and the decryption follow for an edit that
// is really newer.
QCoro::Task<LinkedDeviceReceiver::Outcome> LinkedDeviceReceiver::receiveEdit(QString token, Json record,
                                                                             PageRefreshes* refreshed)
{
    const std::optional<QString> me = context_.signedInUserId();
    if (!me) co_return Outcome::held;
    const std::optional<QString> senderId = textMember(record, "sender_id");
    const std::optional<QString> receiverId = textMember(record, "receiver_id");
    const std::optional<QString> senderEndpoint = textMember(record, "sender_endpoint");
    const std::optional<QString> ciphertext = textMember(record, "ciphertext");
    const std::optional<Timestamp> editedAt = timeMember(record, "edited_at");
    if (!senderId || !receiverId || !senderEndpoint || !ciphertext || !editedAt)
        throw DeviceEnvelopeRejected(rejection::edit);
    const bool outgoing = *senderId == *me;
    if (!outgoing && *receiverId != *me) throw DeviceEnvelopeRejected(rejection::recipientId);
    const QString conversation = outgoing ? *receiverId : *senderId;
    const QString messageId = *textMember(record, "message_id");
    const int version = int(std::clamp<std::int64_t>(jsonInt64(*jsonMember(record, "version")).value_or(0), 0, 1'000'000));

    const LifeGuard::Watch watch = life_.watch();
    const store::MessageRecord stored = co_await context_.store.messages().loadMessageById(messageId);
    if (!watch.alive()) co_return Outcome::held;
    // The edit came before its message: it waits, unacknowledged, until the copy is stored.
    if (!stored) co_return recalledIds_.contains(messageId) ? Outcome::duplicate : Outcome::held;
    // The stored message must agree on direction and conversation and must be a text. So an edit
    // cannot alter a message of the other side, one in another conversation or a media message.
    if (stored->fromMe != outgoing || stored->peerId != conversation || stored->kind != MessageKind::text)
        throw DeviceEnvelopeRejected(rejection::message);
    // Versions only move forward: with version 3 stored, an incoming 2 or 3 is acknowledged
    // without change and a 4 goes on.
    if (stored->editVersion >= version) co_return Outcome::duplicate;

    const std::optional<QString> senderKey =
        co_await directories_.verifiedSenderKey(token, !outgoing, *senderId, refreshed, *senderEndpoint,
                                   textMember(record, "sender_public_key").value_or(QString()));
    if (!watch.alive() || !senderKey || !context_.live(token)) co_return Outcome::held;
    crypto::DeviceEnvelopeBinding binding;
    binding.kind = crypto::DeviceEnvelopeKind::edit;
    binding.messageId = messageId;
    binding.senderId = *senderId;
    binding.senderEndpoint = *senderEndpoint;
    binding.recipientId = *me;
    binding.recipientEndpoint = context_.endpoint();
    binding.peerId = conversation;
    binding.type = QStringLiteral("text");
    // Taken from the stored message and not from the record, so the envelope has to agree with
    // what this computer already holds.
    binding.burn = stored->burnAfterRead;
    const crypto::DeviceEnvelopeContent content =
        co_await context_.crypto.openDeviceEnvelope(*ciphertext, binding, *senderKey);
    if (!watch.alive() || !context_.live(token)) co_return Outcome::held;
    // The reply id is packed back into the text with encodeReplyText before it is stored. The
    // store gets the version too and can still decline, which counts as a duplicate.
    const bool applied = co_await context_.store.messages().applyTextEdit(encodeReplyText(content.body, content.replyId), *editedAt,
                                                       outgoing, messageId, conversation, version);
    if (!watch.alive()) co_return Outcome::held;
    co_return applied ? Outcome::saved : Outcome::duplicate;
}

// Returns true only when a stored message was handed to the removal hook and the receiver is still
// alive. The caller counts that as a visible change.
QCoro::Task<bool> LinkedDeviceReceiver::applyRecall(QString token, Json record)
{
    const std::optional<QString> me = context_.signedInUserId();
    const std::optional<QString> messageId = textMember(record, "message_id");
    const std::optional<QString> senderId = textMember(record, "sender_id");
    const std::optional<QString> receiverId = textMember(record, "receiver_id");
    if (!me || !messageId || !senderId || !receiverId) co_return false;
    if (*senderId != *me && *receiverId != *me) co_return false;
    const bool outgoing = *senderId == *me;
    const QString conversation = outgoing ? *receiverId : *senderId;
    const LifeGuard::Watch watch = life_.watch();
    const store::MessageRecord stored = co_await context_.store.messages().loadMessageById(*messageId);
    if (!watch.alive() || !context_.live(token)) co_return false;
    if (!stored) {
        // Remembered so that receiveCopy can drop the copy if it turns up later. Nothing on screen
        // has changed yet, hence the false.
        rememberRecall(*messageId, conversation, *senderId);
        co_return false;
    }
    // Only the author's own message in its own conversation can be taken back.
    if (stored->peerId != conversation || stored->fromMe != outgoing) co_return false;
    if (!context_.hooks.removeRecalled) co_return false;
    co_await context_.hooks.removeRecalled(ChatMessage(*stored));
    co_return watch.alive();
}

void LinkedDeviceReceiver::rememberRecall(const QString& messageId, const QString& conversation,
                                          const QString& senderId)
{
    const std::int64_t now = context_.state.clock().monotonicMicros();
    // Entries a day old or older are dropped first, so the size limit below is applied to what is
    // still of use. The monotonic clock keeps their age independent of changes to the computer's
    // date.
    for (auto it = recalledIds_.begin(); it != recalledIds_.end();)
        it = now - it->at >= kRecallMemoryMicros ? recalledIds_.erase(it) : std::next(it);
    // Makes room for the new entry once 4096 are kept. It removes the first entry in the
    // container's own order.
    if (recalledIds_.size() >= kRecallMemoryEntries) recalledIds_.erase(recalledIds_.begin());
    recalledIds_.insert(messageId, RememberedRecall{conversation, senderId, now});
}

QCoro::Task<bool> LinkedDeviceReceiver::renewIfNeeded(QString token)
{
    const std::optional<LinkedDeviceClaims> claims = LinkedDeviceClaims::of(token);
    if (!claims) co_return false;
    Clock& clock = context_.state.clock();
    const std::int64_t left = claims->expiry.microsSince(clock.now());
    // The first check of a session renews with a week or less left, and later checks with a day or
    // less. With five days left the first round tries and the following ones do not; with twenty
    // days left nothing happens until the last day.
    if (renewalChecked_ && left > kDay) co_return false;
    renewalChecked_ = true;
    if (left > kWeek) co_return false;
    // A server that hands out short tokens must not make every round renew.
    if (lastRenewalAt_ && clock.monotonicMicros() - *lastRenewalAt_ < kHour) co_return false;
    // Noted before the request, so a failed or refused renewal also uses up the hour and the loop
    // does not ask again every round.
    lastRenewalAt_ = clock.monotonicMicros();
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t epoch = sessionEpoch_.current();
    const ApiClient client = context_.api(token);
    const Json reply = co_await client.post(QStringLiteral("/auth/devices/refresh"), Json::object());
    // An ended session takes no renewal, even while the clear that ends it has not dropped the token yet.
    if (!watch.alive() || !context_.live(token) || !sessionEpoch_.is(epoch)) co_return false;
    const std::optional<QString> renewed = textMember(reply, "token");
    const std::optional<LinkedDeviceClaims> next = LinkedDeviceClaims::of(renewed);
    // The new token must belong to the same session and the same subject, and the next test wants
    // a strictly later expiry. Otherwise the answer is dropped and the old token stays in use.
    if (!next || next->sessionId != claims->sessionId || next->subject != claims->subject) co_return false;
    if (next->expiry.micros() <= claims->expiry.micros()) co_return false;
    auto write = [this, token, renewed = *renewed, epoch] { return storeRenewedToken(token, renewed, epoch); };
    co_await tokenWrites_.run(write);
    // True only if the session now really holds the new token, because storeRenewedToken may have
    // declined. A true result ends the calling loop so that it restarts with that token.
    co_return watch.alive() && context_.state.session().token == renewed;
}

QCoro::Task<void> LinkedDeviceReceiver::storeRenewedToken(QString token, QString renewed, std::uint64_t epoch)
{
    const auto current = [&] { return context_.live(token) && sessionEpoch_.is(epoch); };
    // Checked again because the session may have ended between the server's answer and the moment
    // this write gets to run.
    if (!current()) co_return;
    SecretStore& secrets = *context_.state.services().secureStorage;
    secrets.write(secure_keys::token, renewed);
    // A sign-out that ran while the entry was written must not leave the renewed token behind.
    if (!current()) {
        secrets.remove(secure_keys::token);
        co_return;
    }
    // The session changes over only after the secret store has taken the token. If the write
    // throws, the session in memory still has its old one.
    context_.state.session().token = renewed;
    context_.notify();
}

} // namespace kavo
