// The unread badge's durable exchange: session keys and checks, the ordered run with its verification,
// the intent build, send and acknowledgement, conflict recovery, and the inbox bracket.
#include "messaging/unread_badge_sync.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/json.h"
#include "net/app_config.h"
#include "store/iso_text.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"

#include <QCryptographicHash>

namespace kavo {
namespace {

// Publishes the unread count and consumes read messages through a numbered request that is stored
// before it is sent. A sync call builds a session, waits its turn in the store's queue, resends a
// leftover request, verifies the server's revision, and then builds and sends until nothing
// differs. The state and the outbox each hold one row with id 1, tied to a session key, and the
// state's revision moves forward with each acknowledgement. An inbox pass run through
// reconcileInbox must complete before receipts are consumed. The session's check is repeated
// around suspensions and throws once the session, the store or the owner has moved on.
const QString kLocalUnreadPath = QStringLiteral("/push/local-unread");
const QString kConsumePath = QStringLiteral("/messages/consume");
constexpr std::int64_t kMaxRecoveryCount = 2'147'483'647;

// Thrown by sendOnce and compared by text in send, which uses it to tell this StateError from the
// others; both must use this constant.
const std::string kAckMismatch = "Unread ACK does not match durable intent";

// A missing, non-integer or negative value throws, with the field in the message, such as "Invalid
// unread count". Callers can rely on a result of zero or more.
std::int64_t replyInteger(const Json& reply, const char* key)
{
    const Json* value = jsonMember(reply, key);
    const auto number = value ? jsonInt64(*value) : std::nullopt;
    if (!number || *number < 0) throw FormatError(std::string("Invalid unread ") + key);
    return *number;
}

} // namespace

using store::SqlExecutor;
using store::SqlParams;
using store::SqlRows;
using store::sqlInt;
using store::sqlNull;

// Binds one call to one token: the key names its rows, the client carries its token, and check
// throws UnreadBadgeSessionChanged when the call must stop.
struct UnreadBadgeSync::Session {
    QString key;
    ApiClient client;
    std::function<void()> check;
};

// A request exactly as it will be posted. It is stored first, so an interrupted run can repeat it
// with the same revision and payload.
struct UnreadBadgeSync::Intent {
    QString sessionKey;
    std::int64_t revision = 0;
    QString path;
    QString payload;
};

// The durable side of the exchange. Without a publishedCount the next build publishes whatever the
// count is; a recoveryCount overrides the local count until an inbox pass completes; inboxEpoch
// tells an inbox pass whether the row was reset while it ran.
struct UnreadBadgeSync::State {
    QString sessionKey;
    std::int64_t revision = 0;
    std::optional<std::int64_t> publishedCount;
    std::int64_t inboxEpoch = 0;
    bool inboxReady = false;
    std::optional<std::int64_t> recoveryCount;
    bool serverVerified = false;
};

struct UnreadBadgeSync::Job {
    std::shared_ptr<Session> session;
    std::shared_ptr<store::SqliteDatabase> db;
    // One recovery from the server's snapshot per job; a second disagreement fails the run.
    bool recovered = false;
};

namespace {

QCoro::Task<std::optional<UnreadBadgeSync::State>> readState(SqlExecutor& db);
QCoro::Task<std::optional<UnreadBadgeSync::Intent>> readIntent(SqlExecutor& db);

} // namespace

UnreadBadgeSync::UnreadBadgeSync(store::LocalStore& store, BadgeClientFactory badgeClient)
    : store_(store), badgeClient_(std::move(badgeClient))
{
}

UnreadBadgeSync::~UnreadBadgeSync()
{
    cancelSession();
}

QString UnreadBadgeSync::sessionKey(const QString& origin, const QString& token)
{
    // The zero byte marks where the origin ends, so "ab" with "c" and "a" with "bc" give different
    // keys. The rows hold this digest and not the token.
    QByteArray input = origin.toUtf8();
    input.append('\0');
    input.append(token.toUtf8());
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
}

void UnreadBadgeSync::cancelSession()
{
    // Sessions remember the number they started with, so raising it makes each of their checks
    // fail. Dropping the verified key forces the next run to ask the server again.
    ++cancellations_;
    currentKey_.reset();
    verifiedKey_.reset();
}

std::shared_ptr<UnreadBadgeSync::Session> UnreadBadgeSync::session(const ApiClient& client, const QString& token,
                                                                    StillCurrent stillCurrent)
{
    if (token.isEmpty()) throw ArgumentError("Invalid argument (fixedToken): must not be empty");
    if (!stillCurrent()) throw UnreadBadgeSessionChanged();
    const QString key = sessionKey(client.config().origin(), token);
    // Another origin or token ends the sessions of the previous key; a second call with the same
    // key leaves the first one running.
    if (currentKey_ != key) {
        cancelSession();
        currentKey_ = key;
    }
    auto session = std::make_shared<Session>(Session{key, badgeClient_(client.config(), token), {}});
    // Read after the possible cancelSession above, since a number taken earlier would make the new
    // session fail its own first check.
    const std::uint64_t cancellations = cancellations_;
    const GenerationGuard store(store_.storeEpoch(), store_.accountGeneration());
    // The watch is tested first because the next condition already reads a member of this object.
    session->check = [this, watch = life_.watch(), cancellations, store, stillCurrent] {
        if (!watch.alive() || cancellations_ != cancellations || !store.current() || !stillCurrent())
            throw UnreadBadgeSessionChanged();
    };
    return session;
}

namespace {

QCoro::Task<std::optional<UnreadBadgeSync::State>> readState(SqlExecutor& db)
{
    const SqlRows rows = co_await db.query(QStringLiteral(
        "SELECT session_key, revision, published_count, inbox_epoch, inbox_ready, recovery_count, server_verified "
        "FROM unread_badge_state WHERE id = 1"));
    if (rows.empty()) co_return std::nullopt;
    const auto& row = rows.front();
    // Absent counts stay empty instead of becoming 0: an unknown published count and a published
    // zero lead build to different results.
    UnreadBadgeSync::State state;
    state.sessionKey = row.text(u"session_key").value_or(QString());
    state.revision = row.integer(u"revision").value_or(0);
    state.publishedCount = row.integer(u"published_count");
    state.inboxEpoch = row.integer(u"inbox_epoch").value_or(0);
    state.inboxReady = row.integer(u"inbox_ready") == 1;
    state.recoveryCount = row.integer(u"recovery_count");
    state.serverVerified = row.integer(u"server_verified") == 1;
    co_return state;
}

QCoro::Task<std::optional<UnreadBadgeSync::Intent>> readIntent(SqlExecutor& db)
{
    const SqlRows rows = co_await db.query(
        QStringLiteral("SELECT session_key, revision, path, payload_json FROM unread_badge_outbox WHERE id = 1"));
    if (rows.empty()) co_return std::nullopt;
    const auto& row = rows.front();
    co_return UnreadBadgeSync::Intent{row.text(u"session_key").value_or(QString()), row.integer(u"revision").value_or(0),
                                      row.text(u"path").value_or(QString()), row.text(u"payload_json").value_or(QString())};
}

QCoro::Task<void> writeIntent(SqlExecutor& db, const UnreadBadgeSync::Intent& intent)
{
    // The fixed id with Replace keeps at most one request in the outbox; writing a new one
    // discards the old.
    const store::SqlColumns columns{{QStringLiteral("id"), sqlInt(1)},
                                    {QStringLiteral("session_key"), intent.sessionKey},
                                    {QStringLiteral("revision"), sqlInt(intent.revision)},
                                    {QStringLiteral("path"), intent.path},
                                    {QStringLiteral("payload_json"), intent.payload}};
    co_await db.insert(QStringLiteral("unread_badge_outbox"), columns, store::ConflictAlgorithm::Replace);
}

bool sameIntent(const UnreadBadgeSync::Intent& a, const UnreadBadgeSync::Intent& b)
{
    return a.sessionKey == b.sessionKey && a.revision == b.revision && a.path == b.path && a.payload == b.payload;
}

// The server's snapshot becomes the published state and is published as it is until the next complete
// inbox pass; the request that disagreed is rewritten into a plain publication of that count.
QCoro::Task<void> adoptSnapshot(SqlExecutor& db, QString key, std::int64_t revision, std::int64_t count)
{
    // With a server revision of 7 and a count of 3, the state takes 7 and 3 and the outbox gets
    // revision 8 with count 3. Raising the epoch keeps an inbox pass already under way from
    // marking the inbox ready afterwards. Callers run this inside a transaction, so state and
    // request change together.
    const SqlParams state{sqlInt(revision), sqlInt(count), sqlInt(count), key};
    co_await db.execute(QStringLiteral(
        "UPDATE unread_badge_state SET revision = ?, published_count = ?, inbox_epoch = inbox_epoch + 1, "
        "inbox_ready = 0, recovery_count = ?, server_verified = 1 WHERE id = 1 AND session_key = ?"), state);
    Json body = Json::object();
    body["count"] = count;
    body["revision"] = revision + 1;
    const UnreadBadgeSync::Intent rewritten{key, revision + 1, kLocalUnreadPath, dumpJsonText(body)};
    co_await writeIntent(db, rewritten);
}

void requireRecoverySnapshot(std::int64_t revision, std::int64_t count)
{
    // The revision must lie below the maximum, not at it, because adoptSnapshot writes revision +
    // 1.
    if (revision >= UnreadBadgeSync::maxRevision || count > kMaxRecoveryCount)
        throw FormatError("Invalid unread recovery snapshot");
}

} // namespace

QCoro::Task<void> UnreadBadgeSync::sync(ApiClient client, QString token, StillCurrent stillCurrent)
{
    const auto badge = session(client, token, std::move(stillCurrent));
    badge->check();
    // The job may start long after it was queued, so it asks the watch before it touches this
    // object, and runJob then repeats the session check.
    std::function<QCoro::Task<void>()> job = [this, watch = life_.watch(), badge]() -> QCoro::Task<void> {
        if (!watch.alive()) throw UnreadBadgeSessionChanged();
        auto running = runJob(badge);
        co_await std::move(running);
    };
    auto queued = store_.receipts().serializeUnreadBadge(std::move(job));
    co_await std::move(queued);
}

QCoro::Task<void> UnreadBadgeSync::runJob(std::shared_ptr<Session> badge)
{
    badge->check();
    Job job{badge, nullptr, false};
    auto opening = store_.database();
    job.db = co_await std::move(opening);
    badge->check();
    auto stateReading = readState(*job.db);
    std::optional<State> state = co_await std::move(stateReading);
    auto intentReading = readIntent(*job.db);
    std::optional<Intent> intent = co_await std::move(intentReading);
    badge->check();
    // A leftover request may have reached the server with its reply lost. It is repeated before
    // verify compares revisions, and the state is read again because the acknowledgement or a
    // recovery changes it.
    if (intent && intent->sessionKey == badge->key) {
        auto resend = send(job, *intent);
        co_await std::move(resend);
        auto again = readState(*job.db);
        state = co_await std::move(again);
    }
    // The server is asked once per key in this object's lifetime, and again if the row is not
    // marked as verified. A recovery during the resend sets both marks, so it skips this request.
    if (!(verifiedKey_ == badge->key && state && state->sessionKey == badge->key && state->serverVerified)) {
        auto verifying = verify(job);
        co_await std::move(verifying);
    }
    for (;;) {
        badge->check();
        auto reading = readIntent(*job.db);
        intent = co_await std::move(reading);
        badge->check();
        // An outbox that is still filled here holds a request rewritten by a recovery, which goes
        // out as it is. Otherwise build decides: after a consume request for two receipts is
        // acknowledged, the next round finds no receipts left and an unchanged count, returns
        // nothing, and the run ends.
        if (!intent) {
            auto receipts = store_.receipts().pendingUnreadBadgeReceipts();
            QStringList pending = co_await std::move(receipts);
            badge->check();
            auto building = build(job, std::move(pending));
            intent = co_await std::move(building);
            if (!intent) co_return;
            badge->check();
        } else if (intent->sessionKey != badge->key) {
            // A request stored under another session's key is not sent with this session's token.
            throw StateError("Unread session conflict");
        }
        auto sending = send(job, *intent);
        co_await std::move(sending);
    }
}

// Aligns the local row with the server's revision in one transaction. The transaction yields false
// when the server is behind the stored revision, which is handled after it.
QCoro::Task<void> UnreadBadgeSync::verify(Job& job)
{
    const auto badge = job.session;
    auto asking = badge->client.get(kLocalUnreadPath);
    const Json reply = co_await std::move(asking);
    badge->check();
    const std::int64_t revision = replyInteger(reply, "revision");
    const QString key = badge->key;
    std::function<QCoro::Task<bool>(SqlExecutor&)> reset = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        badge->check();
        auto reading = readState(tx);
        const std::optional<State> state = co_await std::move(reading);
        badge->check();
        if (state && state->sessionKey == key && state->serverVerified) {
            // With 4 stored and 6 on the server, something else has published since. The row takes
            // 6, forgets its published count and adopts the server's count until the next complete
            // inbox pass. Equal revisions change nothing.
            if (state->revision < revision) {
                const SqlParams args{sqlInt(revision), sqlInt(replyInteger(reply, "count")), key};
                co_await tx.execute(QStringLiteral(
                    "UPDATE unread_badge_state SET revision = ?, published_count = NULL, inbox_epoch = inbox_epoch + 1, "
                    "inbox_ready = 0, recovery_count = ? WHERE id = 1 AND session_key = ?"), args);
            } else if (state->revision > revision) {
                co_return false;
            }
        } else if (state && state->sessionKey == key) {
            // This is a row that reconcileInbox created before the first contact, with revision 0.
            // Its epoch and ready flag are left alone, so an inbox pass that is running or already
            // complete keeps its effect.
            if (revision < state->revision) co_return false;
            const SqlParams others{key};
            co_await tx.execute(QStringLiteral("DELETE FROM unread_badge_outbox WHERE session_key <> ?"), others);
            const SqlParams args{sqlInt(revision), key};
            co_await tx.execute(QStringLiteral(
                "UPDATE unread_badge_state SET revision = ?, published_count = NULL, server_verified = 1 "
                "WHERE id = 1 AND session_key = ?"), args);
        } else {
            // No row, or one of another session: its request must not outlive it, and the new row
            // starts with the inbox not ready, so receipts wait for a pass of this session.
            co_await tx.execute(QStringLiteral("DELETE FROM unread_badge_outbox"));
            const store::SqlColumns row{{QStringLiteral("id"), sqlInt(1)},
                                        {QStringLiteral("session_key"), key},
                                        {QStringLiteral("revision"), sqlInt(revision)},
                                        {QStringLiteral("published_count"), sqlNull()},
                                        {QStringLiteral("inbox_epoch"), sqlInt(0)},
                                        {QStringLiteral("inbox_ready"), sqlInt(0)},
                                        {QStringLiteral("recovery_count"), sqlNull()},
                                        {QStringLiteral("server_verified"), sqlInt(1)}};
            co_await tx.insert(QStringLiteral("unread_badge_state"), row, store::ConflictAlgorithm::Replace);
        }
        badge->check();
        co_return true;
    };
    auto resetting = job.db->transaction<bool>(reset);
    const bool settled = co_await std::move(resetting);
    badge->check();
    if (!settled) {
        // The server forgot revisions it acknowledged to this very session. Adopting its snapshot once
        // lets consumption go on; refusing for good would leave every later run stuck on the same error.
        if (job.recovered) throw StateError("Unread revision reset without a new session");
        // Set before the snapshot is examined, so the same job cannot adopt a second one later in
        // send.
        job.recovered = true;
        // With 9 stored and 2 on the server, the state goes back to 2 and the next request carries
        // 3. The range is checked before anything is written.
        const std::int64_t count = replyInteger(reply, "count");
        requireRecoverySnapshot(revision, count);
        std::function<QCoro::Task<void>(SqlExecutor&)> adopt = [&](SqlExecutor& tx) -> QCoro::Task<void> {
            badge->check();
            auto adopting = adoptSnapshot(tx, key, revision, count);
            co_await std::move(adopting);
            badge->check();
        };
        auto adopting = job.db->transaction<void>(adopt);
        co_await std::move(adopting);
        badge->check();
    }
    // Reached only when the row and the server agree, so a failed verification is repeated by the
    // next run.
    verifiedKey_ = key;
}

// Turns the difference between the local data and the published state into the next stored
// request, or returns nothing when there is none. The receipts, the count and the revision are
// read in the same transaction that writes the request, so they belong together.
QCoro::Task<std::optional<UnreadBadgeSync::Intent>> UnreadBadgeSync::build(Job& job, QStringList pendingReceipts)
{
    const auto badge = job.session;
    const QString key = badge->key;
    const QString now = store::standardIsoText(store_.clock().now());
    std::function<QCoro::Task<std::optional<Intent>>(SqlExecutor&)> body =
        [&](SqlExecutor& tx) -> QCoro::Task<std::optional<Intent>> {
        badge->check();
        auto reading = readState(tx);
        const std::optional<State> state = co_await std::move(reading);
        // Verification has put a row for this key in place, so a missing or foreign row means that
        // another session took over.
        if (!state || state->sessionKey != key) throw UnreadBadgeSessionChanged();
        const bool published = state->publishedCount.has_value();
        QStringList consume;
        // Consumption waits until a count has been acknowledged and an inbox pass is complete.
        // Until then the receipts stay pending and only the plain count is published; the next
        // round of runJob can pick them up.
        if (published && state->inboxReady && !pendingReceipts.isEmpty()) {
            SqlParams ids(pendingReceipts.begin(), pendingReceipts.end());
            const SqlRows rows = co_await tx.query(
                QStringLiteral("SELECT message_id FROM unread_badge_receipts WHERE acked = 0 AND ready = 1 "
                               "AND message_id IN (%1)").arg(store::LocalStore::placeholders(ids.size())), ids);
            for (const auto& row : rows) consume << row.text(u"message_id").value_or(QString());
            // The payload then depends on the ids alone and not on the order in which the database
            // returned them.
            consume.sort();
        }
        std::int64_t count = 0;
        // The local messages are not counted until an inbox pass has completed, so the server's
        // own number is sent back to it.
        if (state->recoveryCount) {
            count = *state->recoveryCount;
        } else {
            // Counts received messages that are unread, not recalled and without a delete
            // deadline. A burn-after-read message drops out after one day: created 23 hours ago it
            // counts, 25 hours ago it does not. The last group stays open so that the ids of this
            // request can be added.
            QString sql = QStringLiteral(
                "SELECT COUNT(*) AS n FROM messages m WHERE m.from_me = 0 AND m.read_at IS NULL "
                "AND m.recalled_at IS NULL AND COALESCE(m.status, '') <> 'recalled' "
                "AND NOT EXISTS (SELECT 1 FROM read_delete_deadlines d WHERE d.message_id = m.id) "
                "AND (m.burn_after_read = 0 OR julianday(m.created_at) > julianday(?) - 1) "
                "AND (m.transport_acked = 1");
            SqlParams args{now};
            // Messages consumed by this request are marked as acked only after the reply, yet the
            // count must describe the state after it. With four acked unread messages and two
            // unread ones consumed here, the request says 6. Those already read are excluded by
            // the conditions above.
            if (!consume.isEmpty()) {
                sql += QStringLiteral(" OR m.id IN (%1)").arg(store::LocalStore::placeholders(consume.size()));
                args.insert(args.end(), consume.begin(), consume.end());
            }
            sql += u')';
            const SqlRows rows = co_await tx.query(sql, args);
            count = rows.empty() ? 0 : rows.front().integer(u"n").value_or(0);
        }
        // An empty published count never matches, so even a zero is sent once after a verification
        // that cleared it.
        if (published && consume.isEmpty() && count == *state->publishedCount) co_return std::nullopt;
        // The state's revision rises only on acknowledgement; the request carries the next number,
        // and a resend carries the same one.
        const std::int64_t revision = state->revision + 1;
        if (revision > maxRevision) throw StateError("Unread revision exhausted");
        Json payload = Json::object();
        Intent intent{key, revision, {}, {}};
        // Receipts and count travel in one request under the consume path; without receipts only
        // the count is published. The two shapes use different names for the count, which sendOnce
        // has to allow for.
        if (!consume.isEmpty()) {
            Json ids = Json::array();
            for (const auto& id : consume) ids.push_back(id.toStdString());
            payload["message_ids"] = ids;
            payload["local_unread_count"] = count;
            payload["local_unread_revision"] = revision;
            intent.path = kConsumePath;
        } else {
            payload["count"] = count;
            payload["revision"] = revision;
            intent.path = kLocalUnreadPath;
        }
        intent.payload = dumpJsonText(payload);
        // Stored before the network is touched: if the process ends during the post, the next run
        // finds the request and repeats it.
        co_await writeIntent(tx, intent);
        badge->check();
        co_return intent;
    };
    auto building = job.db->transaction<std::optional<Intent>>(body);
    co_return co_await std::move(building);
}

QCoro::Task<void> UnreadBadgeSync::send(Job& job, Intent intent)
{
    const auto badge = job.session;
    // C++ does not allow co_await inside a catch handler, so the handlers only note the conflict
    // and the recovery runs after them.
    bool conflict = false;
    try {
        auto sending = sendOnce(job, intent);
        co_await std::move(sending);
        co_return;
    } catch (const ApiException& error) {
        // A session change takes precedence over the request's own error, so a stale run ends with
        // UnreadBadgeSessionChanged and does not start a recovery.
        badge->check();
        if (error.statusCode() != 409 || job.recovered) throw;
        conflict = true;
    } catch (const StateError& error) {
        badge->check();
        // The server counts differently from the request it acknowledged: its snapshot is adopted once,
        // like a revision conflict, instead of resending a request it will never match.
        if (error.message() != kAckMismatch || job.recovered) throw;
        conflict = true;
    }
    if (!conflict) co_return;
    // Marked before the recovery begins, and shared by the whole job: a second conflict or
    // mismatch, even on the rewritten request, is thrown to the caller.
    job.recovered = true;
    auto recovering = recover(job, intent);
    co_await std::move(recovering);
    // The adopted snapshot is the server's current answer, so it stands in for a verification of
    // this key.
    verifiedKey_ = badge->key;
}

QCoro::Task<void> UnreadBadgeSync::sendOnce(Job& job, Intent intent)
{
    const auto badge = job.session;
    const Json payload = parseJson(intent.payload);
    if (!payload.is_object()) throw FormatError("Unread intent is not a JSON object");
    badge->check();
    auto posting = badge->client.post(intent.path, payload);
    const Json reply = co_await std::move(posting);
    badge->check();
    // A plain publication names the count "count", a consume request "local_unread_count".
    const Json* sent = jsonMember(payload, "count");
    if (!sent) sent = jsonMember(payload, "local_unread_count");
    const std::optional<std::int64_t> sentCount = sent ? jsonInt64(*sent) : std::nullopt;
    // The reply must repeat both numbers. If revision 8 went out with count 3 and the reply says 8
    // and 4, nothing is acknowledged locally and send recovers from the server's snapshot.
    if (replyInteger(reply, "revision") != intent.revision || !sentCount || replyInteger(reply, "count") != *sentCount)
        throw StateError(kAckMismatch);
    QStringList consumed;
    if (const Json* ids = jsonMember(payload, "message_ids"); ids && ids->is_array())
        for (const auto& id : *ids)
            if (const auto text = jsonString(id)) consumed << *text;
    // The message flags, the receipts, the published state and the emptied outbox change in one
    // transaction. If it fails, the request remains stored and is sent again.
    std::function<QCoro::Task<void>(SqlExecutor&)> acknowledge = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        badge->check();
        auto reading = readIntent(tx);
        const std::optional<Intent> stored = co_await std::move(reading);
        // Only the very request that was posted may be acknowledged; a replaced one would
        // otherwise be deleted without having been sent.
        if (!stored || stored->sessionKey != intent.sessionKey || stored->revision != intent.revision
            || stored->payload != intent.payload)
            throw StateError("Unread outbox changed before ACK");
        if (!consumed.isEmpty()) {
            const QString marks = store::LocalStore::placeholders(consumed.size());
            const SqlParams ids(consumed.begin(), consumed.end());
            co_await tx.execute(
                QStringLiteral("UPDATE messages SET transport_acked = 1 WHERE from_me = 0 AND id IN (%1)").arg(marks), ids);
            co_await tx.execute(
                QStringLiteral("UPDATE unread_badge_receipts SET acked = 1 WHERE message_id IN (%1)").arg(marks), ids);
        }
        // From here the acknowledged count is the one that build compares with, and the next
        // request takes the following revision.
        const SqlParams state{sqlInt(intent.revision), sqlInt(*sentCount), intent.sessionKey};
        co_await tx.execute(QStringLiteral(
            "UPDATE unread_badge_state SET revision = ?, published_count = ? WHERE id = 1 AND session_key = ?"), state);
        co_await tx.execute(QStringLiteral("DELETE FROM unread_badge_outbox WHERE id = 1"));
        badge->check();
    };
    auto acknowledging = job.db->transaction<void>(acknowledge);
    co_await std::move(acknowledging);
}

// Replaces a refused request with a publication of the server's own count. It only rewrites the
// rows; the loop in runJob sends the result. Receipts named in a refused consume request stay
// unacked and are taken up again after the next complete inbox pass.
QCoro::Task<void> UnreadBadgeSync::recover(Job& job, std::optional<Intent> failed)
{
    const auto badge = job.session;
    auto asking = badge->client.get(kLocalUnreadPath);
    const Json reply = co_await std::move(asking);
    badge->check();
    const std::int64_t revision = replyInteger(reply, "revision");
    const std::int64_t count = replyInteger(reply, "count");
    requireRecoverySnapshot(revision, count);
    const QString key = badge->key;
    std::function<QCoro::Task<void>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        badge->check();
        auto intentReading = readIntent(tx);
        const std::optional<Intent> stored = co_await std::move(intentReading);
        auto stateReading = readState(tx);
        const std::optional<State> state = co_await std::move(stateReading);
        // The snapshot was fetched outside the transaction, so the rows are compared again. With a
        // state at 5 and request 6 refused, a server revision of 9 leads to state 9 and request
        // 10; a server revision of 4 fails here.
        if (!state || !stored || !failed || !sameIntent(*stored, *failed) || state->sessionKey != key
            || revision < state->revision)
            throw StateError("Unread recovery snapshot no longer matches");
        auto adopting = adoptSnapshot(tx, key, revision, count);
        co_await std::move(adopting);
        badge->check();
    };
    auto recovering = job.db->transaction<void>(body);
    co_await std::move(recovering);
}

QCoro::Task<void> UnreadBadgeSync::reconcileInbox(ApiClient client, QString token, InboxPass pass,
                                                  StillCurrent stillCurrent)
{
    const auto badge = session(client, token, std::move(stillCurrent));
    auto opening = store_.database();
    const auto db = co_await std::move(opening);
    badge->check();
    const QString key = badge->key;
    // Clears the ready flag before the pass starts, so no receipts are consumed while the inbox is
    // incomplete, and returns the epoch that finish has to find again.
    std::function<QCoro::Task<std::int64_t>(SqlExecutor&)> begin = [&](SqlExecutor& tx) -> QCoro::Task<std::int64_t> {
        auto reading = readState(tx);
        const std::optional<State> state = co_await std::move(reading);
        std::int64_t epoch = 1;
        if (state && state->sessionKey == key) {
            epoch = state->inboxEpoch + 1;
            const SqlParams args{sqlInt(epoch), key};
            co_await tx.execute(QStringLiteral(
                "UPDATE unread_badge_state SET inbox_epoch = ?, inbox_ready = 0 WHERE id = 1 AND session_key = ?"), args);
        } else {
            // Without a row for this key the pass creates one at revision 0, marked as unverified,
            // which lets verify take over the server's revision later.
            const store::SqlColumns row{{QStringLiteral("id"), sqlInt(1)},
                                        {QStringLiteral("session_key"), key},
                                        {QStringLiteral("revision"), sqlInt(0)},
                                        {QStringLiteral("published_count"), sqlNull()},
                                        {QStringLiteral("inbox_epoch"), sqlInt(1)},
                                        {QStringLiteral("inbox_ready"), sqlInt(0)},
                                        {QStringLiteral("recovery_count"), sqlNull()},
                                        {QStringLiteral("server_verified"), sqlInt(0)}};
            co_await tx.insert(QStringLiteral("unread_badge_state"), row, store::ConflictAlgorithm::Replace);
        }
        badge->check();
        co_return epoch;
    };
    auto beginning = db->transaction<std::int64_t>(begin);
    const std::int64_t epoch = co_await std::move(beginning);
    badge->check();
    // The pass runs outside any transaction, between the two short ones that bracket it.
    auto running = pass();
    const bool complete = co_await std::move(running);
    // An incomplete pass leaves the flag cleared and any recovery count in force; a later complete
    // pass lifts both.
    if (!complete) co_return;
    badge->check();
    std::function<QCoro::Task<void>(SqlExecutor&)> finish = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        badge->check();
        // If the pass began with epoch 4 and a snapshot adoption raised it to 5, no row matches
        // and the inbox stays not ready. Only an undisturbed pass drops the recovery count and
        // lets build count the local messages again.
        const SqlParams args{key, sqlInt(epoch)};
        co_await tx.execute(QStringLiteral(
            "UPDATE unread_badge_state SET inbox_ready = 1, recovery_count = NULL "
            "WHERE id = 1 AND session_key = ? AND inbox_epoch = ?"), args);
        badge->check();
    };
    auto finishing = db->transaction<void>(finish);
    co_await std::move(finishing);
    badge->check();
}

} // namespace kavo
