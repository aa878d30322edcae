// The task delivery service: card registration, echoes turned into outgoing card messages, reminders.
#include "tasks/task_delivery.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_service.h"
#include "model/chat_message.h"
#include "model/incoming_checks.h"
#include "model/json_values.h"
#include "model/reply_marker.h"
#include "model/send_diagnostics.h"
#include "net/api_client.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "store/message_repository.h"
#include "store/receipt_repository.h"
#include "tasks/task_cards.h"
#include "tasks/task_keys.h"
#include "tasks/task_texts.h"

#include <QCryptographicHash>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace kavo {
namespace {

// Signs this device up for task cards, fetches the server's echoes of the user's own cards, saves
// each as a chat message and hands the due times of open tasks to the platform's notifications. A
// sync goes through registration, echoes, acknowledgement and, when due, reminders; overlapping
// calls share one run. State changes advance a generation counter, and work resumed after a wait
// compares it, the token and the user id before going on. Refusals from the server are remembered
// and hold back later runs until a retry time or a new session.
const QString kEchoesPath = QStringLiteral("/collaboration/cards/echoes");
const QString kRegisterPath = QStringLiteral("/collaboration/cards/register");
const QString kAckPath = QStringLiteral("/collaboration/cards/ack");
const QString kRemindersPath = QStringLiteral("/collaboration/cards/reminders");

// None for a missing member and for one that is not a text, so comparing the result with an
// expected id or key fails in both cases.
std::optional<QString> deliveryTextMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

// An echo that can never become a card: it is acknowledged, so that it does not hold back the cards
// behind it.
class DeadEcho final : public FormatError {
public:
    using FormatError::FormatError;
};

// Lowercase hex of the token's SHA-256, so that the notification channel gets a name for the
// session and not the token itself. Without a token the result is an empty string.
QString sessionHash(const std::optional<QString>& token)
{
    if (!token) return {};
    return QString::fromLatin1(QCryptographicHash::hash(token->toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Without a user the preference counts as on.
bool groupMessagesOn(const AppState& state)
{
    const auto& user = state.session().user;
    return !user || user->notificationPreferences.groupMessages;
}

} // namespace

// Listens to all state slices, because session, lock, onboarding and preference changes each alter
// what may run. The channel is filled in when none was given, so later code invokes it without a
// null check.
TaskDeliveryService::TaskDeliveryService(AppState& state, TaskServices services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services))
{
    if (!services_.notifications) services_.notifications = missingNotificationsChannel();
    listener_ = state_.whenChanged(allStateSlices, this, [this] {
        if (!disposed_) changed();
    });
}

// Ends the watches that suspended coroutines hold. After a wait they ask the watch first and leave
// without touching members of the destroyed service.
TaskDeliveryService::~TaskDeliveryService()
{
    life_.end();
}

// Work needs a signed-in, unlocked app in the foreground. The order matters: disposed_ is tested
// before state_ is touched.
bool TaskDeliveryService::active() const
{
    return !disposed_ && !state_.disposed() && state_.session().signedIn() && !state_.locked() &&
           state_.lock().foreground;
}

QString TaskDeliveryService::nativeSession() const
{
    return sessionHash(state_.session().token);
}

// Throws once the session that started the work is no longer the current one. Callers pass the
// values they copied at their start and call this after their waits, before using the result, so
// that an answer for one account is not applied to another.
void TaskDeliveryService::check(const QString& token, const QString& userId, std::uint64_t generation,
                                std::uint64_t sessionGeneration) const
{
    // Disposed first: the state may be gone by then.
    if (!active()) throw StateError("Task delivery session ended");
    const auto& session = state_.session();
    if (session.token != token || !session.user || session.user->id != userId || !generation_.is(generation) ||
        !state_.sessionGeneration().is(sessionGeneration))
        throw StateError("Task delivery session ended");
}

// Lets go of the current run, so the next sync starts its own instead of joining one from an older
// generation. Clearing the start time also lifts the spacing for that call.
void TaskDeliveryService::forgetRun()
{
    running_ = SharedTask<int>();
    rerun_ = false;
    lastSyncStart_.reset();
}

// Compares the state with what was last seen and drops what no longer holds. It runs from the
// listener and also at the start of sync and registerCards, so these do not depend on the listener
// having run first.
void TaskDeliveryService::changed()
{
    if (disposed_) return;
    const auto& session = state_.session();
    const std::optional<QString> userId = session.user ? std::optional<QString>(session.user->id) : std::nullopt;
    // A new token counts as a new session even for the same user: registration, the remembered
    // refusal and the reminder payload all belong to the old one. The old token is kept until the
    // end, since its hash names the native reminders to clear.
    if (userId != userId_ || session.token != token_) {
        const std::optional<QString> previous = token_;
        generation_.advance();
        forgetRun();
        reminderCache_.clear();
        lastReminderRefresh_.reset();
        lastReminderPayload_.reset();
        registeredToken_.reset();
        blockingFailure_.reset();
        retryAt_.reset();
        userId_ = userId;
        token_ = session.token;
        if (previous) clearNative(sessionHash(previous));
    }
    const bool unlocked = !state_.locked();
    const bool foreground = state_.lock().foreground;
    // Only the step from unlocked to locked, or from foreground to background, ends running work
    // and drops the opened reminder contents; coming back does not. Registration and a remembered
    // refusal survive, as the session is the same.
    if ((lastUnlocked_ && !unlocked) || (lastForeground_ && !foreground)) {
        generation_.advance();
        forgetRun();
        lastReminderRefresh_.reset();
        reminderCache_.clear();
    }
    lastUnlocked_ = unlocked;
    lastForeground_ = foreground;
    const bool groups = groupMessagesOn(state_);
    // The preference decides which group tasks get reminders, so both spacings are lifted and the
    // next sync applies it at once. Running work is not ended.
    if (groupPreference_ != groups) {
        groupPreference_ = groups;
        lastSyncStart_.reset();
        lastReminderRefresh_.reset();
    }
    if (!state_.onboarding().pushNotificationsEnabled) {
        // Forgetting the payload matters: with push on again, an identical list would otherwise be
        // taken as already handed over and skipped.
        lastReminderPayload_.reset();
        clearNative(nativeSession());
    }
}

// A failure without a retry time blocks until it is cleared, by a new session for instance. With
// one, the block ends at that very moment: for a retry at 12:00:00 a call at 12:00:00 goes
// through.
bool TaskDeliveryService::retryBlocked() const
{
    return blockingFailure_ && (!retryAt_ || *retryAt_ > state_.clock().now());
}

// Sorts a failure into a timed block, an open-ended one or none. Authentication and forbidden get
// no retry time, because waiting does not change them. Other kinds return early and leave an
// earlier block as it was.
void TaskDeliveryService::recordFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        const TaskFailureKind kind = taskFailureKind(failure);
        const Timestamp now = state_.clock().now();
        switch (kind) {
        case TaskFailureKind::unavailable: retryAt_ = now.plusMicros(unavailableRetryMicros); break;
        case TaskFailureKind::service: retryAt_ = now.plusMicros(serviceRetryMicros); break;
        case TaskFailureKind::authentication:
        case TaskFailureKind::forbidden: retryAt_.reset(); break;
        default: return;
        }
        blockingFailure_ = failure;
    } catch (...) {
        // Only the server's refusals block later runs.
    }
}

void TaskDeliveryService::clearNative(const QString& session)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("session"), session);
    // The channel and arguments are parameters, not captures: a coroutine copies its parameters
    // into its own frame, while the lambda object is gone after this statement. The shared pointer
    // also keeps the channel alive should the service go first.
    fireAndForget(
        [](std::shared_ptr<NotificationsChannel> channel, QVariantMap arguments) -> QCoro::Task<void> {
            try {
                auto clearing = channel->invoke(QStringLiteral("clearTaskReminders"), arguments);
                (void)co_await std::move(clearing);
            } catch (const std::exception&) {
                // No native reminders on this platform, or the native side refused: nothing to clear.
            }
        }(services_.notifications, std::move(arguments)),
        "the task reminders' clear");
}

void TaskDeliveryService::noteSendLog(const QString& line) const
{
    if (services_.diagnostics) services_.diagnostics->record(line);
}

// Returns how many cards were newly stored, or 0 when inactive, blocked or called too soon. A call
// during a run waits for that run and gets the same count.
QCoro::Task<int> TaskDeliveryService::sync(ApiClient client, bool force)
{
    if (active()) {
        changed();
        if (!retryBlocked()) {
            if (running_.isValid() && !running_.isDone()) {
                // The running sync may already have fetched its echoes, so a forced call asks for
                // one more pass. Several forced calls during the first pass still lead to a single
                // extra one.
                if (force) rerun_ = true;
                auto joining = running_.join();
                co_return co_await std::move(joining);
            }
            const Timestamp now = state_.clock().now();
            if (force || !lastSyncStart_ || now.microsSince(*lastSyncStart_) >= syncSpacingMicros) {
                lastSyncStart_ = now;
                rerun_ = false;
                running_ = SharedTask<int>(runSyncs(std::move(client), force, generation_.current()));
                auto joining = running_.join();
                co_return co_await std::move(joining);
            }
        }
    }
    co_return 0;
}

// At most two passes, their counts added: 2 cards in the first and 1 in the second give 3. The
// second is skipped if the first left a block or the generation moved on, as rerun_ may then
// belong to a newer run.
QCoro::Task<int> TaskDeliveryService::runSyncs(ApiClient client, bool force, std::uint64_t generation)
{
    const LifeGuard::Watch watch = life_.watch();
    auto first = syncOnce(client, force);
    int count = co_await std::move(first);
    if (!watch.alive()) co_return count;
    if (rerun_ && active() && generation_.is(generation) && !retryBlocked()) {
        rerun_ = false;
        auto second = syncOnce(client, true);
        count += co_await std::move(second);
        if (!watch.alive()) co_return count;
    }
    // A forced call during the second run: the next call runs at once.
    if (generation_.is(generation) && rerun_) lastSyncStart_.reset();
    co_return count;
}

// Registers once per token; later calls with the same token return at once. A remembered block is
// thrown again without asking the server, except that a confirmed capability lifts an
// "unavailable" one.
QCoro::Task<void> TaskDeliveryService::registerCards(ApiClient client, bool capabilityConfirmed)
{
    const LifeGuard::Watch watch = life_.watch();
    changed();
    if (capabilityConfirmed && blockingFailure_ && taskFailureKind(*blockingFailure_) == TaskFailureKind::unavailable) {
        blockingFailure_.reset();
        retryAt_.reset();
    }
    if (retryBlocked()) throw *blockingFailure_;
    if (!active() || registeredToken_ == state_.session().token) co_return;
    const QString token = *state_.session().token;
    const QString userId = state_.session().user->id;
    const QString accountKey = state_.session().user->publicKey;
    const std::uint64_t generation = generation_.current();
    const std::uint64_t sessionGeneration = state_.sessionGeneration().current();
    // The watch comes before check, which reads members and so needs a living service.
    const auto checkNow = [&] {
        if (!watch.alive()) throw StateError("Task delivery session ended");
        check(token, userId, generation, sessionGeneration);
    };
    auto ensuring = services_.crypto->ensurePublicKey();
    const QString deviceKey = co_await std::move(ensuring);
    checkNow();
    // Echoes must be addressed to the account's key, so a device holding a different key is
    // stopped before it registers.
    if (deviceKey != accountKey) throw TaskIdentityChanged();
    checkNow();
    Json body = Json::object();
    body["protocol"] = 1;
    Json answer;
    std::exception_ptr failure;
    try {
        auto posting = client.post(kRegisterPath, std::move(body));
        answer = co_await std::move(posting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The session is checked before the failure is recorded: a refusal meant for an ended session
    // must not block the one that followed it.
    if (failure) {
        checkNow();
        recordFailure(failure);
        std::rethrow_exception(failure);
    }
    checkNow();
    const Json* registered = jsonMember(answer, "registered");
    // Only a JSON true counts; a missing member, a number or a text is a format error, and the
    // token stays unregistered.
    if (!registered || !registered->is_boolean() || !registered->get<bool>())
        throw FormatError("Invalid task registration");
    registeredToken_ = token;
    blockingFailure_.reset();
    retryAt_.reset();
}

// Turns one echo into a stored message. DeadEcho means that trying again cannot help and the
// caller acknowledges it; other exceptions leave the echo unacknowledged.
QCoro::Task<TaskDeliveryService::EchoOutcome> TaskDeliveryService::takeEcho(Json echo, QString ownId, QString ownKey,
                                                                            std::function<void()> check)
{
    if (!echo.is_object()) throw DeadEcho("Invalid task echo");
    const std::optional<QString> taskId = deliveryTextMember(echo, "task_id");
    const std::optional<QString> messageId = deliveryTextMember(echo, "message_id");
    const std::optional<QString> contextId = deliveryTextMember(echo, "context_id");
    const std::optional<QString> sentAt = deliveryTextMember(echo, "sent_at");
    const std::optional<QString> ciphertext = deliveryTextMember(echo, "ciphertext");
    const std::optional<Timestamp> sent = sentAt ? Timestamp::tryParse(*sentAt) : std::nullopt;
    if (deliveryTextMember(echo, "owner_id") != ownId || deliveryTextMember(echo, "recipient_key") != ownKey || !taskId || !messageId ||
        !contextId || !ciphertext || !sent)
        throw DeadEcho("Invalid task echo");
    // The part before the first colon is the card's id: "abc:x" and plain "abc" both give "abc".
    // It must equal the id derived from the task, which ties the message to its task before
    // anything is decrypted.
    const QString cardId = messageId->section(u':', 0, 0);
    const std::optional<TaskScope> scope = taskScopeFromContext(*contextId, ownId);
    if (cardId != taskCardMessageId(*taskId) || !scope) throw DeadEcho("Invalid task echo");
    check();
    auto resolving = services_.store->receipts().resolvedMessageNotificationIds({*messageId});
    const QSet<QString> known = co_await std::move(resolving);
    check();
    // Already resolved here, perhaps because an earlier acknowledgement did not get through. It is
    // acknowledged again but neither saved nor counted a second time.
    if (known.contains(*messageId)) co_return EchoOutcome::known;
    QString plaintext;
    try {
        // An echo is the sender's own copy, so the author key is the user's own key.
        auto opening = services_.crypto->decryptFrom(*ciphertext, ownKey);
        plaintext = co_await std::move(opening);
    } catch (const FormatError&) {
        throw DeadEcho("Task echo cannot be opened");
    } catch (const crypto::AuthenticationError&) {
        throw DeadEcho("Task echo cannot be opened");
    }
    check();
    const Json* burn = jsonMember(echo, "burn_after_read");
    if (scope->kind == TaskScope::Kind::group) {
        // Rebuilds the delivery fields that the group check compares with the inner envelope, with
        // the user as both sender and receiver. Members missing from the echo go in as null, which
        // leaves the verdict to that check.
        Json delivery = Json::object();
        delivery["id"] = *messageId;
        delivery["group_id"] = scope->id;
        delivery["group_message_id"] = cardId;
        const Json* revision = jsonMember(echo, "group_revision");
        delivery["group_revision"] = revision ? *revision : Json(nullptr);
        delivery["sender_id"] = ownId;
        delivery["receiver_id"] = ownId;
        delivery["burn_after_read"] = burn ? *burn : Json(nullptr);
        delivery["message_type"] = "text";
        try {
            (void)validateGroupEnvelope(delivery, plaintext);
        } catch (const FormatError& mismatch) {
            throw DeadEcho(mismatch.message());
        }
    }
    const ReplyText text = decodeReplyText(plaintext, std::nullopt);
    ChatMessage message(*messageId, scope->conversationId(), true, text.body, *sent, QStringLiteral("sent"),
                        burn && jsonBool(*burn), text.replyToId);
    message.senderId = ownId;
    message.kind = MessageKind::text;
    message.editVersion = 0;
    // The decrypted text must itself be a card for this task; the ids around it are not enough.
    // Nothing is saved before this holds.
    const std::optional<TaskCardReference> card = taskCardFromMessage(message, ownId);
    if (!card || card->taskId != *taskId) throw DeadEcho("Invalid task echo content");
    auto saving = services_.store->messages().saveMessage(std::move(message));
    co_await std::move(saving);
    check();
    co_return EchoOutcome::stored;
}

// One pass from registration to reminders. Failures do not reach the caller: the count so far is
// returned, and a refusal is recorded only if the run still belongs to the current generation.
QCoro::Task<int> TaskDeliveryService::syncOnce(ApiClient client, bool force)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = generation_.current();
    int count = 0;
    try {
        auto registering = registerCards(client);
        co_await std::move(registering);
        if (!watch.alive()) co_return count;
        const auto& session = state_.session();
        if (!session.signedIn()) throw StateError("Task delivery session ended");
        // Copies, because the session can change during the waits below and the checks need the
        // values from the start.
        const QString token = *session.token;
        const QString userId = session.user->id;
        const QString ownKey = session.user->publicKey;
        const std::uint64_t sessionGeneration = state_.sessionGeneration().current();
        const std::function<void()> checkNow = [this, watch, token, userId, generation, sessionGeneration] {
            if (!watch.alive()) throw StateError("Task delivery session ended");
            check(token, userId, generation, sessionGeneration);
        };
        auto fetching = client.get(kEchoesPath);
        const Json answer = co_await std::move(fetching);
        checkNow();
        const Json* echoes = jsonMember(answer, "echoes");
        if (!echoes || !echoes->is_array() || echoes->size() > static_cast<std::size_t>(maxEchoes))
            throw FormatError("Invalid task echoes");
        Json acknowledged = Json::array();
        for (const Json& echo : *echoes) {
            try {
                auto taking = takeEcho(echo, userId, ownKey, checkNow);
                const EchoOutcome outcome = co_await std::move(taking);
                if (outcome == EchoOutcome::stored) ++count;
                // The member exists here: takeEcho returns normally only after it has read
                // "task_id" as a text.
                acknowledged.push_back(*jsonMember(echo, "task_id"));
            } catch (const DeadEcho& dead) {
                // It can never become a card: acknowledged, so that it does not hold back the cards after it.
                if (!watch.alive()) co_return count;
                const std::optional<QString> taskId = deliveryTextMember(echo, "task_id");
                noteSendLog(QStringLiteral("task echo dropped: ") + QString::fromStdString(dead.message()) +
                            (taskId ? QStringLiteral(" (") + *taskId + u')' : QString()));
                if (taskId) acknowledged.push_back(*taskId);
            } catch (const std::exception&) {
                // A passing failure (a store write): the echo comes again with the next run.
            }
            // An ended session thrown inside takeEcho lands in the general handler above as well.
            // Checking again here ends the loop instead of going on to the next echo.
            checkNow();
        }
        if (!acknowledged.empty()) {
            checkNow();
            Json body = Json::object();
            body["task_ids"] = std::move(acknowledged);
            auto posting = client.post(kAckPath, std::move(body));
            (void)co_await std::move(posting);
            checkNow();
        }
        const Timestamp now = state_.clock().now();
        if (force || !lastReminderRefresh_ || now.microsSince(*lastReminderRefresh_) > reminderSpacingMicros) {
            auto refreshing = refreshReminders(client, token, userId, generation, sessionGeneration);
            co_await std::move(refreshing);
        }
        co_return count;
    } catch (...) {
        if (watch.alive() && generation_.is(generation) && active()) recordFailure(std::current_exception());
    }
    co_return count;
}

// Reads the user's open tasks, opens their contents and replaces the native reminders with those
// still due. A bad row is skipped, while an ended session stops the whole refresh.
QCoro::Task<void> TaskDeliveryService::refreshReminders(ApiClient client, QString token, QString userId,
                                                        std::uint64_t generation, std::uint64_t sessionGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto checkNow = [&] {
        if (!watch.alive()) throw StateError("Task delivery session ended");
        check(token, userId, generation, sessionGeneration);
    };
    auto fetching = client.get(kRemindersPath);
    const Json answer = co_await std::move(fetching);
    checkNow();
    const Json* rows = jsonMember(answer, "tasks");
    if (!rows || !rows->is_array() || rows->size() > static_cast<std::size_t>(maxReminderRows))
        throw FormatError("Invalid task reminders");
    const QString ownKey = state_.session().user->publicKey;
    struct Item {
        QString taskId;
        QString contextId;
        std::int64_t dueMs = 0;
        std::int64_t revision = 0;
    };
    std::vector<Item> items;
    QSet<QString> seen;
    for (const Json& row : *rows) {
        try {
            const std::optional<QString> id = deliveryTextMember(row, "id");
            const std::optional<QString> contextId = deliveryTextMember(row, "context_id");
            const std::optional<QString> creatorId = deliveryTextMember(row, "creator_id");
            const std::optional<QString> authorKey = deliveryTextMember(row, "author_key");
            const std::optional<QString> recipientKey = deliveryTextMember(row, "recipient_key");
            const std::optional<QByteArray> ciphertext = rowUtf8Member(row, "ciphertext");
            const std::optional<QString> status = deliveryTextMember(row, "status");
            const Json* revisionValue = jsonMember(row, "revision");
            const std::optional<std::int64_t> revision =
                revisionValue && revisionValue->is_number_integer() ? jsonInt64(*revisionValue) : std::nullopt;
            if (!id || !contextId || !creatorId || deliveryTextMember(row, "assignee_id") != userId || recipientKey != ownKey ||
                !authorKey || !ciphertext || !revision ||
                (status != QStringLiteral("todo") && status != QStringLiteral("doing")))
                throw FormatError("Invalid task reminder scope");
            const std::optional<TaskScope> scope = taskScopeFromContext(*contextId, userId);
            if (!scope) throw FormatError("Invalid task reminder conversation");
            const TaskFingerprint fingerprint{*creatorId, *contextId, *ciphertext, *authorKey, *recipientKey};
            std::optional<TaskContent> content;
            // An unchanged fingerprint spares the key lookup and the decryption. Any change in
            // creator, context, ciphertext or keys misses the cache and goes through both again.
            if (const TaskContent* cached = reminderCache_.find(*id, fingerprint)) {
                content = *cached;
            } else {
                // Only content the creator wrote with the key this device knows them by is shown as theirs.
                auto knowing = knownCreatorKey(state_, services_, *scope, *creatorId);
                const std::optional<QString> creatorKey = co_await std::move(knowing);
                checkNow();
                if (!creatorKey || *creatorKey != *authorKey) throw FormatError("Untrusted task reminder author");
                auto opening = services_.crypto->decryptUtf8From(*ciphertext, *authorKey);
                const QString plaintext = co_await std::move(opening);
                checkNow();
                content = TaskContent::decode(plaintext, row, *contextId);
            }
            checkNow();
            reminderCache_.store(*id, fingerprint, *content);
            // Marked before the due time is looked at, so a task without a reminder keeps its
            // cached content. Rows that failed are not marked, and retain drops their old entries.
            seen.insert(*id);
            const bool pushOn = state_.onboarding().pushNotificationsEnabled;
            const bool groupOn = scope->kind != TaskScope::Kind::group || groupMessagesOn(state_);
            if (content->due && *content->due > state_.clock().now() && pushOn && groupOn)
                items.push_back({*id, *contextId, content->due->millis(), *revision});
        } catch (const StateError&) {
            throw;
        } catch (const std::exception&) {
            // This row only.
        }
        checkNow();
    }
    reminderCache_.retain([&seen](const QString& id) { return seen.contains(id); });
    // Earliest first; tasks due in the same millisecond keep the server's order, so an unchanged
    // answer gives the same payload text.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.dueMs < b.dueMs; });

    const QString title = QStringLiteral("Kavos");
    const QString body = taskText(state_, QStringLiteral("reminderBody"));
    // The same data is built twice: as JSON, whose text is compared with the last payload, and as
    // variants for the channel. A field added to one belongs in the other, or its changes go
    // unnoticed.
    Json payload = Json::object();
    QVariantMap arguments;
    Json itemsJson = Json::array();
    QVariantList itemList;
    for (const Item& item : items) {
        Json entry = Json::object();
        entry["task_id"] = item.taskId;
        entry["context_id"] = item.contextId;
        entry["due_ms"] = item.dueMs;
        entry["revision"] = item.revision;
        itemsJson.push_back(std::move(entry));
        QVariantMap map;
        map.insert(QStringLiteral("task_id"), item.taskId);
        map.insert(QStringLiteral("context_id"), item.contextId);
        // The type is named because std::int64_t is long on some platforms, which QVariant treats
        // as a different type from qint64.
        map.insert(QStringLiteral("due_ms"), QVariant::fromValue<qint64>(item.dueMs));
        map.insert(QStringLiteral("revision"), QVariant::fromValue<qint64>(item.revision));
        itemList.push_back(map);
    }
    const QString session = nativeSession();
    payload["owner"] = userId;
    payload["session"] = session;
    payload["items"] = std::move(itemsJson);
    payload["title"] = title;
    payload["body"] = body;
    arguments.insert(QStringLiteral("owner"), userId);
    arguments.insert(QStringLiteral("session"), session);
    arguments.insert(QStringLiteral("items"), itemList);
    arguments.insert(QStringLiteral("title"), title);
    arguments.insert(QStringLiteral("body"), body);
    const QString payloadText = dumpJsonText(payload);
    // An unchanged list is not sent again. An empty list is no special case: when the last open
    // task is done, the text differs and the empty list replaces the old reminders.
    if (lastReminderPayload_ == payloadText) {
        lastReminderRefresh_ = state_.clock().now();
        co_return;
    }
    checkNow();
    QVariant reply;
    bool handedOver = false;
    try {
        auto replacing = services_.notifications->invoke(QStringLiteral("replaceTaskReminders"), arguments);
        reply = co_await std::move(replacing);
        handedOver = true;
    } catch (const MissingPluginError&) {
        // No native reminders on this platform.
    } catch (const PlatformChannelError&) {
        // The native side refused; the next refresh offers them again.
    }
    if (!watch.alive()) co_return;
    // The time is noted even without a handover, so an unforced sync waits out the spacing before
    // offering the list again.
    if (!handedOver) {
        lastReminderRefresh_ = state_.clock().now();
        co_return;
    }
    checkNow();
    const QVariantMap answerMap = reply.toMap();
    // The payload counts as delivered only for a real boolean true; the type is tested because
    // toBool would also accept a text such as "true". Otherwise it is forgotten, and the next
    // refresh sends the list again even if nothing changed.
    if (reply.typeId() == QMetaType::QVariantMap && answerMap.value(QStringLiteral("authorized")).toBool() &&
        answerMap.value(QStringLiteral("authorized")).typeId() == QMetaType::Bool)
        lastReminderPayload_ = payloadText;
    else
        lastReminderPayload_.reset();
    lastReminderRefresh_ = state_.clock().now();
}

// Advancing the generation makes suspended work fail its next check, and disposed_ keeps later
// calls from reading the state.
void TaskDeliveryService::dispose()
{
    disposed_ = true;
    generation_.advance();
    reminderCache_.clear();
    QObject::disconnect(listener_);
}

QCoro::Task<int> TaskCardsPort::sync(ApiClient client, bool force)
{
    // The local shared pointer keeps the service alive until the sync has finished. Without a
    // service the count is 0.
    const std::shared_ptr<TaskDeliveryService> service = service_ ? service_() : nullptr;
    if (!service) co_return 0;
    auto syncing = service->sync(std::move(client), force);
    co_return co_await std::move(syncing);
}

} // namespace kavo
