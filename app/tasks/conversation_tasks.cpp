// The conversation task controller: loads, the roster, saves, status changes and their failures.
#include "tasks/conversation_tasks.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "crypto/crypto_service.h"
#include "groups/chat_group.h"
#include "groups/groups.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/safety_key_changed.h"
#include "store/contact_repository.h"
#include "store/local_store.h"
#include "tasks/task_delivery.h"
#include "tasks/task_keys.h"
#include "tasks/task_texts.h"
#include "tasks/tasks.h"
#include "texts/local_text.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace kavo {
namespace {

std::optional<QString> taskTextMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

bool trueMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<std::int64_t> integerMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value && value->is_number_integer() ? jsonInt64(*value) : std::nullopt;
}

[[noreturn]] void sessionEnded()
{
    throw StateError("Task session ended");
}

const TaskParticipant* findParticipant(const QList<TaskParticipant>& participants, const QString& id)
{
    for (const TaskParticipant& participant : participants)
        if (participant.id == id) return &participant;
    return nullptr;
}

Contact contactFor(const AppState& state, const QString& id)
{
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == id) return contact;
    Contact contact;
    contact.id = id;
    return contact;
}

} // namespace

ConversationTaskController::ConversationTaskController(Tasks& tasks, TaskScope scope, bool pendingOnly, QObject* parent)
    : QObject(parent), owner_(tasks), state_(tasks.state()), stateAlive_(&tasks.state()), scope_(std::move(scope)),
      pendingOnly_(pendingOnly),
      ownerId_(state_.session().user ? std::optional<QString>(state_.session().user->id) : std::nullopt),
      token_(state_.session().token)
{
    contextId_ = scope_.contextId(ownerId_.value_or(QString()));
    lastVisible_ = visible();
    state_.whenChanged(allStateSlices, this, [this] { stateChanged(); });
    if (const std::shared_ptr<GroupState> groups = owner_.services().groups.lock())
        connect(groups.get(), &GroupState::changed, this, [this] { stateChanged(); });
}

ConversationTaskController::~ConversationTaskController()
{
    life_.end();
}

bool ConversationTaskController::visible() const
{
    if (disposed_ || !stateAlive_ || state_.disposed() || state_.locked() || !state_.lock().foreground) return false;
    const auto& session = state_.session();
    if (!session.user || !ownerId_ || session.user->id != *ownerId_) return false;
    if (!token_ || session.token != token_) return false;
    if (scope_.kind == TaskScope::Kind::group) {
        const std::shared_ptr<GroupState> groups = owner_.services().groups.lock();
        if (!groups || groups->isGroupUnavailable(scope_.id)) return false;
        for (const ChatGroup& group : groups->slice().groups)
            if (group.id == scope_.id && group.status != QLatin1String("active")) return false;
    }
    return true;
}

bool ConversationTaskController::canAutomaticallyRefresh() const
{
    return failure_ != TaskFailureKind::authentication && failure_ != TaskFailureKind::forbidden &&
           failure_ != TaskFailureKind::unavailable;
}

void ConversationTaskController::check(const ConversationTaskController* self, const LifeGuard::Watch& watch,
                                       std::uint64_t generation, std::uint64_t sessionGeneration)
{
    if (!watch.alive()) sessionEnded();
    if (!self->visible() || !self->generation_.is(generation) || !self->state_.sessionGeneration().is(sessionGeneration))
        sessionEnded();
}

void ConversationTaskController::reset()
{
    generation_.advance();
    loading_ = false;
    saving_ = false;
    tasks_.clear();
    participants_.clear();
    cache_.clear();
    creatorKeys_.clear();
    if (canAutomaticallyRefresh()) errorText_.reset();
    nextCursor_.reset();
    listVersion_.reset();
    keptSave_.reset();
    keptStatus_.reset();
    cardsAvailable_ = false;
    pagesLoaded_ = 1;
}

void ConversationTaskController::stateChanged()
{
    if (disposed_) return;
    const bool now = visible();
    if (!now && lastVisible_) {
        reset();
        emit changed();
    }
    const bool turnedVisible = now && !lastVisible_;
    lastVisible_ = now;
    if (turnedVisible) {
        fireAndForget(load(true), "the tasks' reload");
        return;
    }
    // A change may have brought a key this list lacked (a group pin, a contact's pinned key).
    const bool blocked = creatorKeysGeneration_ == generation_.current()
                         && std::any_of(creatorKeys_.begin(), creatorKeys_.end(), [](const auto& known) { return !known.second; });
    if (now && blocked && !reopening_) fireAndForget(reopenBlockedTasks(), "the blocked tasks' reopening");
}

QCoro::Task<void> ConversationTaskController::reopenBlockedTasks()
{
    reopening_ = true;
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = generation_.current();
    QStringList unknown;
    for (const auto& [creatorId, key] : creatorKeys_)
        if (!key) unknown << creatorId;
    bool found = false;
    for (const QString& creatorId : unknown) {
        auto finding = knownCreatorKey(state_, owner_.services(), scope_, creatorId);
        const std::optional<QString> key = co_await std::move(finding);
        if (!watch.alive()) co_return;
        if (!generation_.is(generation)) break;
        if (key) {
            creatorKeys_.erase(creatorId);
            found = true;
        }
    }
    reopening_ = false;
    if (!found || !generation_.is(generation)) co_return;
    // The server would answer a refresh "unchanged": the kept version goes, so the rows come and open again.
    listVersion_.reset();
    if (runningLoad_.isValid() && !runningLoad_.isDone()) {
        SharedTask<void> running = runningLoad_;
        auto joining = running.join();
        co_await std::move(joining);
        if (!watch.alive() || !generation_.is(generation)) co_return;
        listVersion_.reset();
    }
    auto loading = load(true);
    co_await std::move(loading);
}

ApiClient ConversationTaskController::client() const
{
    return owner_.sessionApi(token_.value_or(QString()));
}

QCoro::Task<Json> ConversationTaskController::fetchPage(std::optional<QString> cursor, std::optional<QString> known) const
{
    QueryParameters query;
    if (pendingOnly_) query.append({QStringLiteral("status"), QStringLiteral("open")});
    if (cursor) query.append({QStringLiteral("after"), *cursor});
    if (known) query.append({QStringLiteral("known"), *known});
    const ApiClient api = client();
    auto getting = api.get(scope_.path(), std::move(query));
    co_return co_await std::move(getting);
}

QList<TaskParticipant> ConversationTaskController::roster(const Json& answer) const
{
    const Json* participants = jsonMember(answer, "participants");
    const Json* rows = jsonMember(answer, "tasks");
    const Json* next = jsonMember(answer, "next");
    if (integerMember(answer, "protocol") != 1 || taskTextMember(answer, "context_id") != contextId_ ||
        !integerMember(answer, "membership_revision") || !participants || !participants->is_array() || !rows ||
        !rows->is_array() || rows->size() > static_cast<std::size_t>(maxRowsPerPage) ||
        (next && !next->is_null() && !next->is_string()))
        throw FormatError("Invalid task list");
    QList<TaskParticipant> list;
    for (const Json& entry : *participants) list.append(TaskParticipant::parse(entry));
    const qsizetype least = scope_.kind == TaskScope::Kind::group ? 1 : 2;
    QSet<QString> ids;
    for (const TaskParticipant& participant : list) ids.insert(participant.id);
    if (list.size() < least || list.size() > maxRosterSize || ids.size() != list.size() || !ownerId_ ||
        !ids.contains(*ownerId_))
        throw FormatError("Invalid task roster");
    return list;
}

const std::optional<QString>* ConversationTaskController::knownKey(const QString& creatorId)
{
    if (creatorKeysGeneration_ != generation_.current()) {
        creatorKeys_.clear();
        creatorKeysGeneration_ = generation_.current();
    }
    const auto known = creatorKeys_.find(creatorId);
    return known != creatorKeys_.end() ? &known->second : nullptr;
}

QCoro::Task<std::optional<QString>> ConversationTaskController::creatorKey(QString creatorId)
{
    // A copy: co_return of the entry itself would move it out of the map.
    if (const std::optional<QString>* known = knownKey(creatorId)) co_return std::optional<QString>(*known);
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = generation_.current();
    auto finding = knownCreatorKey(state_, owner_.services(), scope_, creatorId);
    const std::optional<QString> key = co_await std::move(finding);
    if (watch.alive() && generation_.is(generation)) creatorKeys_[creatorId] = key;
    co_return key;
}

TaskOpening ConversationTaskController::opening(std::optional<QString> creatorKey, LifeGuard::Watch watch,
                                                std::uint64_t generation, std::uint64_t sessionGeneration)
{
    TaskOpening opening;
    opening.decrypt = decryptWith(owner_.services().crypto);
    opening.ownKey = state_.session().user->publicKey;
    opening.creatorKey = std::move(creatorKey);
    opening.check = [this, watch = std::move(watch), generation, sessionGeneration] { check(this, watch, generation, sessionGeneration); };
    return opening;
}

namespace {

QCoro::Task<ConversationTask> failedDecode(std::exception_ptr failure)
{
    std::rethrow_exception(failure);
    co_return ConversationTask{};
}

} // namespace

QCoro::Task<ConversationTask> ConversationTaskController::decode(const Json& row, std::uint64_t generation,
                                                                 std::uint64_t sessionGeneration)
{
    // Not a coroutine itself: a row whose creator's key this generation knows goes straight to its opening,
    // without a frame of its own; a failure still comes out of the returned task.
    try {
        TaskRow parsed = TaskRow::parse(row, contextId_);
        if (const std::optional<QString>* key = knownKey(parsed.creatorId)) {
            const LifeGuard::Watch watch = life_.watch();
            check(this, watch, generation, sessionGeneration);
            return openTaskRow(std::move(parsed), opening(*key, watch, generation, sessionGeneration), &cache_);
        }
        return decodeAfterKeyLookup(std::move(parsed), generation, sessionGeneration);
    } catch (...) {
        return failedDecode(std::current_exception());
    }
}

QCoro::Task<ConversationTask> ConversationTaskController::decodeAfterKeyLookup(TaskRow row, std::uint64_t generation,
                                                                               std::uint64_t sessionGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    auto finding = creatorKey(row.creatorId);
    const std::optional<QString> key = co_await std::move(finding);
    check(this, watch, generation, sessionGeneration);
    auto opened = openTaskRow(std::move(row), opening(key, watch, generation, sessionGeneration), &cache_);
    co_return co_await std::move(opened);
}

QCoro::Task<void> ConversationTaskController::load(bool automatic, bool more)
{
    if (!visible() || loading_ || (more && !nextCursor_)) co_return;
    if (automatic && !canAutomaticallyRefresh()) co_return;
    loading_ = true;
    errorText_.reset();
    failure_.reset();
    emit changed();
    SharedTask<void> run(runLoad(more, generation_.current(), state_.sessionGeneration().current()));
    runningLoad_ = run;
    auto joining = run.join();
    co_await std::move(joining);
}

QCoro::Task<void> ConversationTaskController::runLoad(bool more, std::uint64_t generation, std::uint64_t sessionGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        const std::optional<QString> firstCursor = more ? nextCursor_ : std::nullopt;
        auto fetching = fetchPage(firstCursor, more ? std::nullopt : listVersion_);
        Json answer = co_await std::move(fetching);
        check(this, watch, generation, sessionGeneration);
        if (trueMember(answer, "cards_available")) {
            const std::shared_ptr<TaskDeliveryService> delivery = owner_.taskDeliveryHandle();
            if (delivery && delivery->registeredToken() != state_.session().token) {
                auto registering = delivery->registerCards(client(), true);
                co_await std::move(registering);
                check(this, watch, generation, sessionGeneration);
                auto again = fetchPage(firstCursor, std::nullopt);
                answer = co_await std::move(again);
                check(this, watch, generation, sessionGeneration);
            }
        }
        if (trueMember(answer, "unchanged")) {
            if (more || !listVersion_ || integerMember(answer, "protocol") != 1 ||
                taskTextMember(answer, "context_id") != contextId_ || taskTextMember(answer, "version") != listVersion_)
                throw FormatError("Invalid task version");
        } else {
            const QList<TaskParticipant> firstRoster = roster(answer);
            const std::int64_t revision = *integerMember(answer, "membership_revision");
            const bool cards = trueMember(answer, "cards_available");
            const std::optional<QString> firstVersion = taskTextMember(answer, "version");
            int pages = more ? pagesLoaded_ + 1 : 1;
            QSet<QString> cursors;
            if (more && nextCursor_) cursors.insert(*nextCursor_);
            QList<ConversationTask> rows;
            QSet<QString> firstPageIds;
            std::optional<QString> next;
            for (;;) {
                for (const Json& row : *jsonMember(answer, "tasks")) {
                    const std::optional<QString> status = taskTextMember(row, "status");
                    if (pendingOnly_ && (status == QStringLiteral("done") || status == QStringLiteral("cancelled")))
                        continue;
                    auto decoding = decode(row, generation, sessionGeneration);
                    ConversationTask task = co_await std::move(decoding);
                    if (pages == (more ? pagesLoaded_ + 1 : 1)) firstPageIds.insert(task.id);
                    rows.append(std::move(task));
                }
                const Json* nextValue = jsonMember(answer, "next");
                next.reset();
                if (nextValue && !nextValue->is_null()) {
                    next = jsonString(*nextValue);
                    if (!next || next->isEmpty() || cursors.contains(*next)) throw FormatError("Invalid task cursor");
                    cursors.insert(*next);
                }
                const int fetched = more ? 1 : pages;
                if (!next || more) break;
                if (!pendingOnly_ && fetched >= pagesLoaded_) break;
                if (pendingOnly_ && fetched >= maxPinPages) throw FormatError("Too many task pages for a compact pin");
                auto following = fetchPage(next, std::nullopt);
                answer = co_await std::move(following);
                if (!watch.alive() || !visible() || !generation_.is(generation) ||
                    !state_.sessionGeneration().is(sessionGeneration))
                    sessionEnded();
                const QList<TaskParticipant> pageRoster = roster(answer);
                if (integerMember(answer, "membership_revision") != revision || pageRoster != firstRoster)
                    throw ApiException("Task membership changed", 409);
                ++pages;
            }
            check(this, watch, generation, sessionGeneration);
            QList<ConversationTask> list = more ? tasks_ : QList<ConversationTask>();
            for (ConversationTask& task : rows) {
                const auto same = std::find_if(list.begin(), list.end(),
                                               [&task](const ConversationTask& known) { return known.id == task.id; });
                if (same != list.end()) *same = std::move(task);
                else list.append(std::move(task));
            }
            std::optional<QString> focusError;
            if (focusTaskId_ && std::none_of(list.begin(), list.end(), [this](const ConversationTask& task) {
                    return task.id == *focusTaskId_;
                })) {
                const QString focus = *focusTaskId_;
                std::exception_ptr failure;
                Json single;
                try {
                    const ApiClient api = client();
                    auto getting = api.get(scope_.taskPath(focus));
                    single = co_await std::move(getting);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (failure) {
                    bool missing = false;
                    try {
                        std::rethrow_exception(failure);
                    } catch (const ApiException& refusal) {
                        missing = refusal.statusCode() == 404;
                    } catch (...) {
                    }
                    if (!missing) std::rethrow_exception(failure);
                    check(this, watch, generation, sessionGeneration);
                    focusTaskId_.reset();
                    focusError = taskText(state_, QStringLiteral("missing"));
                } else {
                    check(this, watch, generation, sessionGeneration);
                    const Json* row = jsonMember(single, "task");
                    auto decoding = decode(row ? *row : Json(nullptr), generation, sessionGeneration);
                    ConversationTask task = co_await std::move(decoding);
                    if (task.id != focus) throw FormatError("Invalid focused task");
                    if (pendingOnly_ && task.closed()) focusTaskId_.reset();
                    else list.append(std::move(task));
                }
            }
            participants_ = firstRoster;
            membershipRevision_ = revision;
            cardsAvailable_ = cards;
            tasks_ = std::move(list);
            nextCursor_ = next;
            pagesLoaded_ = pages;
            const bool onePage = more ? false : pages == 1;
            listVersion_ = onePage && (!focusTaskId_ || firstPageIds.contains(*focusTaskId_)) ? firstVersion : std::nullopt;
            errorText_ = focusError;
            QSet<QString> ids;
            for (const ConversationTask& task : tasks_) ids.insert(task.id);
            cache_.retain([&ids](const QString& id) { return ids.contains(id); });
        }
    } catch (...) {
        if (!watch.alive()) co_return;
        if (visible() && generation_.is(generation)) failed(std::current_exception(), std::nullopt, QStringLiteral("loadFailed"));
    }
    if (!watch.alive()) co_return;
    if (!disposed_ && generation_.is(generation)) {
        loading_ = false;
        emit changed();
    }
}

QCoro::Task<void> ConversationTaskController::verifyRoster(QList<TaskParticipant> participants, std::uint64_t generation,
                                                          std::uint64_t sessionGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    const QString ownId = *ownerId_;
    const QString ownKey = state_.session().user->publicKey;
    if (scope_.kind == TaskScope::Kind::direct) {
        // Only the two users of the conversation, each with the key this device pinned for them.
        const TaskParticipant* own = findParticipant(participants, ownId);
        const TaskParticipant* peer = findParticipant(participants, scope_.id);
        if (!own || own->publicKey != ownKey || participants.size() != 2 || !peer)
            throw SafetyKeyChangedException(contactFor(state_, scope_.id), {}, peer ? peer->publicKey : QString());
        auto loading = owner_.services().store->contacts().loadContactPublicKey(scope_.id);
        const std::optional<QString> pinned = co_await std::move(loading);
        check(this, watch, generation, sessionGeneration);
        if (!pinned || pinned->isEmpty() || *pinned != peer->publicKey)
            throw SafetyKeyChangedException(contactFor(state_, scope_.id), pinned.value_or(QString()), peer->publicKey);
        co_return;
    }
    const std::shared_ptr<GroupState> groups = owner_.services().groups.lock();
    if (!groups) sessionEnded();
    auto refreshing = groups->refreshGroups(true);
    co_await std::move(refreshing);
    check(this, watch, generation, sessionGeneration);
    for (const TaskParticipant& participant : participants) {
        if (participant.id == ownId) {
            if (participant.publicKey != ownKey) throw TaskIdentityChanged();
            continue;
        }
        const std::shared_ptr<GroupState> live = owner_.services().groups.lock();
        if (!live) sessionEnded();
        const std::optional<ChatGroup> group = live->activeGroup(scope_.id);
        const bool member = group && std::any_of(group->members.begin(), group->members.end(), [&](const FrozenJson& entry) {
            return memberId(*entry) == participant.id && memberStatus(*entry) == QLatin1String("active");
        });
        if (!member) throw ApiException("Task membership changed", 409);
        // The groups' rule: a key that differs from the pin is held for the user's confirmation.
        auto asking = live->memberSenderKey(scope_.id, participant.id, participant.publicKey,
                                            [this, watch, generation, sessionGeneration] {
                                                return watch.alive() && visible() && generation_.is(generation) &&
                                                       state_.sessionGeneration().is(sessionGeneration);
                                            });
        const std::optional<QString> pinned = co_await std::move(asking);
        check(this, watch, generation, sessionGeneration);
        if (!pinned || *pinned != participant.publicKey)
            throw SafetyKeyChangedException(contactFor(state_, participant.id), pinned.value_or(QString()),
                                            participant.publicKey);
    }
}

QCoro::Task<bool> ConversationTaskController::save(TaskContent content, QString assigneeId,
                                                   std::optional<ConversationTask> task)
{
    if (!visible() || saving_ || participants_.isEmpty()) co_return false;
    if (task && (task->creatorId != ownerId_ || task->status == QLatin1String("cancelled") || !task->content))
        co_return false;
    if (content.title.trimmed().isEmpty() || content.title.size() > maxTaskTitleLength ||
        content.notes.size() > maxTaskNotesLength) {
        errorText_ = taskText(state_, QStringLiteral("invalid"));
        emit changed();
        co_return false;
    }
    if (!findParticipant(participants_, assigneeId)) {
        errorText_ = taskText(state_, QStringLiteral("refresh"));
        emit changed();
        co_return false;
    }
    const std::uint64_t generation = generation_.current();
    const std::uint64_t sessionGeneration = state_.sessionGeneration().current();
    saving_ = true;
    errorText_.reset();
    emit changed();
    auto running = runSave(std::move(content), std::move(assigneeId), std::move(task), generation, sessionGeneration);
    co_return co_await std::move(running);
}

QCoro::Task<bool> ConversationTaskController::runSave(TaskContent content, QString assigneeId,
                                                      std::optional<ConversationTask> task, std::uint64_t generation,
                                                      std::uint64_t sessionGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    const bool creating = !task.has_value();
    const auto finish = [&]() -> bool {
        if (!watch.alive() || disposed_) return true;
        if (generation_.is(generation)) {
            saving_ = false;
            emit changed();
        }
        return true;
    };
    try {
        QList<TaskParticipant> participants = participants_;
        std::int64_t membershipRevision = membershipRevision_;
        const TaskParticipant* assignee = findParticipant(participants, assigneeId);
        if (cardsAvailable_ && creating && !assignee->supportsCards) {
            // The first page without a query: does the assignee support cards by now?
            const ApiClient api = client();
            auto plain = api.get(scope_.path());
            const Json answer = co_await std::move(plain);
            check(this, watch, generation, sessionGeneration);
            const QList<TaskParticipant> fresh = roster(answer);
            if (!trueMember(answer, "cards_available")) throw ApiException("Task cards unavailable", 503);
            if (!findParticipant(fresh, assigneeId)) throw ApiException("Task membership changed", 409);
            participants = fresh;
            membershipRevision = *integerMember(answer, "membership_revision");
        }
        auto ensuring = owner_.services().crypto->ensurePublicKey();
        const QString deviceKey = co_await std::move(ensuring);
        check(this, watch, generation, sessionGeneration);
        const QString accountKey = state_.session().user->publicKey;
        const TaskParticipant* own = findParticipant(participants, *ownerId_);
        if (deviceKey != accountKey || !own || own->publicKey != deviceKey) throw TaskIdentityChanged();

        Json fingerprintJson = Json::array();
        fingerprintJson.push_back(task ? Json(task->id) : Json(nullptr));
        fingerprintJson.push_back(task ? Json(task->revision) : Json(nullptr));
        fingerprintJson.push_back(content.title);
        fingerprintJson.push_back(content.notes);
        fingerprintJson.push_back(content.due ? Json(taskDueText(*content.due)) : Json(nullptr));
        fingerprintJson.push_back(assigneeId);
        fingerprintJson.push_back(membershipRevision);
        for (const TaskParticipant& participant : participants)
            fingerprintJson.push_back(Json::array({participant.id, participant.publicKey}));
        const QString fingerprint = dumpJsonText(fingerprintJson);
        const std::int64_t expectedRevision = creating ? 1 : task->revision + 1;

        QString path;
        Json body;
        QString taskId;
        if (keptSave_ && keptSave_->fingerprint == fingerprint) {
            // The same write again after a failure that left its outcome open: the identical request.
            path = keptSave_->path;
            body = keptSave_->body;
            taskId = creating ? taskTextMember(body, "task_id").value_or(QString()) : task->id;
        } else {
            taskId = creating ? newClientId(QStringLiteral("task"), state_.clock()) : task->id;
            const QString creator = creating ? *ownerId_ : task->creatorId;
            const Json envelope = content.envelope(taskId, contextId_, creator);
            const TaskParticipant* target = findParticipant(participants, assigneeId);
            if (cardsAvailable_ && creating && !target->supportsCards) {
                if (watch.alive() && generation_.is(generation)) {
                    errorText_ = taskText(state_, QStringLiteral("updateRequired"));
                    emit changed();
                }
                finish();
                co_return false;
            }
            auto verifying = verifyRoster(participants, generation, sessionGeneration);
            co_await std::move(verifying);
            TaskDeliveryInputs inputs;
            inputs.envelopeText = dumpJsonText(envelope);
            inputs.participants = participants;
            if (cardsAvailable_ && creating) {
                TaskCardPlan plan;
                plan.scope = scope_;
                plan.card = TaskCardReference{taskId, contextId_, creator, content.title.trimmed(), target->name, content.due};
                plan.enteredTitle = content.title;
                plan.membershipRevision = membershipRevision;
                plan.ownId = *ownerId_;
                plan.ownName = state_.session().user->name();
                plan.burnAfterRead = state_.onboarding().readOnceEnabled;
                plan.tasksLabel = taskText(state_, QStringLiteral("tasks"));
                plan.assigneeLabel = taskText(state_, QStringLiteral("assignee"));
                inputs.card = std::move(plan);
            }
            const auto checkStep = [this, watch, generation, sessionGeneration] { check(this, watch, generation, sessionGeneration); };
            inputs.before = checkStep;
            inputs.after = checkStep;
            auto sealing = buildTaskDeliveries(owner_.services().crypto, std::move(inputs));
            Json deliveries = co_await std::move(sealing);
            check(this, watch, generation, sessionGeneration);
            body = Json::object();
            if (creating) {
                if (cardsAvailable_) body["card_burn_after_read"] = state_.onboarding().readOnceEnabled;
                body["task_id"] = taskId;
            } else {
                body["action"] = "edit";
                body["revision"] = task->revision;
            }
            body["operation_id"] = newClientId(QStringLiteral("task-op"), state_.clock());
            body["membership_revision"] = membershipRevision;
            body["assignee_id"] = assigneeId;
            body["author_public_key"] = accountKey;
            body["deliveries"] = std::move(deliveries);
            path = creating ? scope_.path() : scope_.taskPath(taskId);
            keptSave_ = KeptSave{fingerprint, path, body};
        }
        const ApiClient api = client();
        auto posting = api.post(path, body);
        const Json answer = co_await std::move(posting);
        check(this, watch, generation, sessionGeneration);
        accepted(answer, taskId, expectedRevision);
        keptSave_.reset();
        auto refreshing = refreshCommitted(generation, sessionGeneration);
        co_await std::move(refreshing);
        if (!watch.alive()) co_return true;
        syncDelivery();
        co_return finish();
    } catch (...) {
        if (!watch.alive()) co_return false;
        if (visible() && generation_.is(generation))
            failed(std::current_exception(), task ? std::optional<QString>(task->id) : std::nullopt, QStringLiteral("saveFailed"));
        if (!disposed_ && generation_.is(generation)) {
            saving_ = false;
            emit changed();
        }
    }
    co_return false;
}

QCoro::Task<void> ConversationTaskController::setStatus(ConversationTask task, QString status)
{
    if (!visible() || saving_ || participants_.isEmpty() || !isTaskStatus(status) ||
        task.status == QLatin1String("cancelled"))
        co_return;
    // A task this device cannot open allows no change from here.
    if (!task.content) co_return;
    const bool creator = task.creatorId == ownerId_;
    const bool assignee = task.assigneeId == ownerId_;
    if (!creator && !(assignee && status != QLatin1String("cancelled"))) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = generation_.current();
    const std::uint64_t sessionGeneration = state_.sessionGeneration().current();
    saving_ = true;
    errorText_.reset();
    emit changed();
    try {
        const QString fingerprint =
            dumpJsonText(Json::array({task.id, task.revision, status, membershipRevision_}));
        if (!keptStatus_ || keptStatus_->fingerprint != fingerprint) {
            Json body = Json::object();
            body["action"] = "status";
            body["revision"] = task.revision;
            body["operation_id"] = newClientId(QStringLiteral("task-status"), state_.clock());
            body["membership_revision"] = membershipRevision_;
            body["status"] = status;
            keptStatus_ = KeptStatus{fingerprint, std::move(body)};
        }
        const ApiClient api = client();
        auto posting = api.post(scope_.taskPath(task.id), keptStatus_->body);
        const Json answer = co_await std::move(posting);
        check(this, watch, generation, sessionGeneration);
        accepted(answer, task.id, task.revision + 1);
        keptStatus_.reset();
        auto refreshing = refreshCommitted(generation, sessionGeneration);
        co_await std::move(refreshing);
        if (!watch.alive()) co_return;
        syncDelivery();
    } catch (...) {
        if (!watch.alive()) co_return;
        if (visible() && generation_.is(generation)) failed(std::current_exception(), task.id, QStringLiteral("statusFailed"));
    }
    if (!watch.alive()) co_return;
    if (!disposed_ && generation_.is(generation)) {
        saving_ = false;
        emit changed();
    }
}

void ConversationTaskController::accepted(const Json& answer, const QString& taskId, std::int64_t expectedRevision)
{
    const Json* task = jsonMember(answer, "task");
    const std::optional<std::int64_t> revision = task ? integerMember(*task, "revision") : std::nullopt;
    if (!task || !task->is_object() || taskTextMember(*task, "id") != taskId || taskTextMember(*task, "context_id") != contextId_ ||
        !revision || *revision < expectedRevision)
        throw FormatError("Invalid task acknowledgement");
    owner_.noteTaskChange(contextId_);
}

QCoro::Task<void> ConversationTaskController::refreshCommitted(std::uint64_t generation, std::uint64_t sessionGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    if (runningLoad_.isValid() && !runningLoad_.isDone()) {
        auto waiting = runningLoad_.join();
        co_await std::move(waiting);
    }
    check(this, watch, generation, sessionGeneration);
    auto loading = load();
    co_await std::move(loading);
}

void ConversationTaskController::syncDelivery()
{
    if (!cardsAvailable_ || !token_) return;
    const std::shared_ptr<TaskDeliveryService> delivery = owner_.taskDeliveryHandle();
    if (!delivery) return;
    const QString token = *token_;
    fireAndForget(
        [](std::shared_ptr<TaskDeliveryService> delivery, ApiClient api, QPointer<AppState> state,
           QString token) -> QCoro::Task<void> {
            auto syncing = delivery->sync(std::move(api), true);
            const int count = co_await std::move(syncing);
            if (count > 0 && state && !state->disposed() && state->session().token == token && !state->locked())
                state->notifyFeatureChange(StateSlice::messages);
        }(delivery, client(), QPointer<AppState>(&state_), token),
        "the task cards' delivery");
}

void ConversationTaskController::failed(const std::exception_ptr& error, const std::optional<QString>& taskId,
                                        const QString& whatFailed)
{
    std::optional<int> status;
    bool api = false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        api = true;
        status = refusal.statusCode();
    } catch (...) {
    }
    const bool missing = taskId && api && status == 404;
    failure_ = missing ? TaskFailureKind::other : taskFailureKind(error);
    if (missing) {
        tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [&](const ConversationTask& task) { return task.id == *taskId; }),
                     tasks_.end());
        cache_.remove(*taskId);
        listVersion_.reset();
    }
    if (!canAutomaticallyRefresh()) {
        tasks_.clear();
        participants_.clear();
        cache_.clear();
        listVersion_.reset();
        cardsAvailable_ = false;
        nextCursor_.reset();
        pagesLoaded_ = 1;
    }
    // A refusal below 500 settled the request; a transport failure or a server error leaves it open, so the
    // same write is sent again identically.
    if ((api && status.value_or(500) < 500) || failure_ == TaskFailureKind::unavailable) {
        keptSave_.reset();
        keptStatus_.reset();
    }
    errorText_ = missing ? taskText(state_, QStringLiteral("missing")) : errorFor(error, whatFailed);
}

QString ConversationTaskController::errorFor(const std::exception_ptr& error, const QString& whatFailed) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        if (refusal.statusCode() == 409 &&
            QString::fromStdString(refusal.message()).trimmed().toLower() == QLatin1String("task assignee must update the app"))
            return taskText(state_, QStringLiteral("updateRequired"));
    } catch (const TaskIdentityChanged&) {
        return taskText(state_, QStringLiteral("keyChanged"));
    } catch (const SocketError&) {
        return state_.t().call(QStringLiteral("networkError"));
    } catch (const HttpClientError&) {
        return state_.t().call(QStringLiteral("networkError"));
    } catch (...) {
    }
    switch (taskFailureKind(error)) {
    case TaskFailureKind::authentication: return taskText(state_, QStringLiteral("authentication"));
    case TaskFailureKind::forbidden: return taskText(state_, QStringLiteral("forbidden"));
    case TaskFailureKind::unavailable: return taskText(state_, QStringLiteral("unavailable"));
    case TaskFailureKind::conflict: return taskText(state_, QStringLiteral("refresh"));
    case TaskFailureKind::service: return taskText(state_, QStringLiteral("serviceError"));
    case TaskFailureKind::other: break;
    }
    return state_.t().error(error, taskText(state_, whatFailed));
}

void ConversationTaskController::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    // The change notifier ends: nobody hears this controller again, and it hears nothing.
    disconnect();
    if (stateAlive_) state_.disconnect(this);
    tasks_.clear();
    participants_.clear();
    cache_.clear();
    keptSave_.reset();
    keptStatus_.reset();
}

} // namespace kavo
