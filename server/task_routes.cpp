// The server's task and task-card routes.
#include "server/task_routes.h"

#include "base/clock.h"
#include "base/timestamp.h"
#include "server/inbox_routes.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <algorithm>

namespace kavo::server {
namespace {

// The card id comes from the task id alone, so the same task gives the same card id and no table
// of pairs is needed. SHA-256 gives 64 hex digits, of which 32 are kept; with the ten characters
// of the prefix the id is 42 long.
QString cardIdOf(const QString& taskId)
{
    return QStringLiteral("task-card-") +
           QString::fromLatin1(QCryptographicHash::hash(taskId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// The success answer shared by create and change. It holds no status and no ciphertext; a client
// that wants those reads the task's row with a GET.
Reply answerTask(const QString& taskId, const QString& contextId, std::int64_t revision)
{
    Json task = Json::object();
    task["id"] = taskId;
    task["context_id"] = contextId;
    task["revision"] = revision;
    Json answer = Json::object();
    answer["task"] = std::move(task);
    return Reply::json(dumpJson(answer));
}

} // namespace

// The handlers capture this, so the object must stay at its address for as long as the table can
// call them. A null inbox is allowed: fileCards then queues no card messages but still makes the
// creator's echo.
TaskRoutes::TaskRoutes(RouteTable& server, InboxRoutes* inbox) : inbox_(inbox)
{
    server.routePrefix("GET", QStringLiteral("/collaboration/"), [this](const Request& request) { return handleGet(request); });
    server.routePrefix("POST", QStringLiteral("/collaboration/"), [this](const Request& request) { return handlePost(request); });
    // The card routes are exact routes of their own, so that a test can hold one alone.
    for (const char* path : {"/collaboration/cards/register", "/collaboration/cards/ack"})
        server.route("POST", QString::fromLatin1(path), [this](const Request& request) { return handlePost(request); });
    for (const char* path : {"/collaboration/cards/echoes", "/collaboration/cards/reminders"})
        server.route("GET", QString::fromLatin1(path), [this](const Request& request) { return handleGet(request); });
}

// Several tokens may lead to one user id. Adding an id again replaces the user's record, while the
// tokens given earlier stay valid.
void TaskRoutes::addUser(const QByteArray& token, User user)
{
    tokens_[token] = user.id;
    users_[user.id] = std::move(user);
}

// Throws std::out_of_range for an unknown id. The reference points into the map, so a change made
// through it, such as a new public key, counts from the next request on.
TaskRoutes::User& TaskRoutes::user(const QString& id)
{
    return users_.at(id);
}

// A context already held under the same contextId is replaced as a whole, with its tasks and its
// change count.
void TaskRoutes::addContext(Context context)
{
    const QString id = context.contextId;
    contexts_[id] = std::move(context);
}

TaskRoutes::Context& TaskRoutes::context(const QString& contextId)
{
    return contexts_.at(contextId);
}

// Takes the token with or without the "Bearer " prefix, whose seven characters are cut off. An
// unknown token gives an empty text, which handleGet and handlePost answer with 401.
QString TaskRoutes::userOf(const Request& request) const
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    return tokens_.value(token);
}

// Finds the context only if the user takes part in it, so callers answer 403 alike for a missing
// context and for a stranger. The pointer leads into a std::map and stays valid when other
// contexts are added.
TaskRoutes::Context* TaskRoutes::contextFor(const QString& kind, const QString& id, const QString& userId)
{
    if (kind == QLatin1String("group") && groupOf) {
        if (const std::optional<GroupMembers> group = groupOf(id)) {
            const QString contextId = QStringLiteral("group:") + id;
            // The first request for a group creates its context here. Later ones rewrite only its
            // identity and members, so tasks, page size and change count survive the refresh.
            Context& context = contexts_[contextId];
            context.kind = kind;
            context.id = id;
            context.contextId = contextId;
            // The group's members as they are now: one who left or was removed reads no more of its tasks.
            context.participants.clear();
            // Members without a user record are left out, because participants() looks each one up
            // with at(), which throws on an unknown id.
            for (const QString& member : group->members)
                if (users_.contains(member)) context.participants << member;
            context.membershipRevision = group->revision;
        }
    }
    // For a direct context the path's id depends on who asks: user a asks for "direct/b" and user
    // b for "direct/a", and both reach the same context. Naming oneself finds nothing, although
    // one's own id is among the participants.
    for (auto& [contextId, context] : contexts_) {
        if (context.kind != kind || !context.participants.contains(userId)) continue;
        if (kind == QLatin1String("group") && context.id == id) return &context;
        // A direct path names the other user.
        if (kind == QLatin1String("direct") && id != userId && context.participants.contains(id)) return &context;
    }
    return nullptr;
}

Json TaskRoutes::participants(const Context& context) const
{
    Json list = Json::array();
    for (const QString& id : context.participants) {
        const User& user = users_.at(id);
        Json entry = Json::object();
        entry["id"] = user.id;
        entry["name"] = user.name;
        entry["public_key"] = user.publicKey;
        entry["supports_cards"] = user.supportsCards;
        list.push_back(std::move(entry));
    }
    return list;
}

// Gives the asking user's own copy and nobody else's. A user without one, such as a member who
// joined after the task was made, gets the row with empty ciphertext and keys.
Json TaskRoutes::row(const Task& task, const QString& userId) const
{
    Json json = Json::object();
    json["id"] = task.id;
    json["context_id"] = task.contextId;
    json["creator_id"] = task.creatorId;
    json["assignee_id"] = task.assigneeId;
    json["status"] = task.status;
    json["revision"] = task.revision;
    const auto copy = task.copies.find(userId);
    json["ciphertext"] = copy == task.copies.end() ? QString() : copy->second.ciphertext;
    json["author_key"] = copy == task.copies.end() ? QString() : copy->second.authorKey;
    json["recipient_key"] = copy == task.copies.end() ? QString() : copy->second.recipientKey;
    return json;
}

// A path such as "/collaboration/group/g1/tasks/t1" splits into five parts: the kind is at 1, the
// context's id at 2, "tasks" at 3 and the task id at 4. Ids are percent-decoded after the split,
// so an escaped slash does not cut an id in two.
Reply TaskRoutes::handleGet(const Request& request)
{
    const QString userId = userOf(request);
    if (userId.isEmpty()) return refusal(401, "Invalid token");
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    // Card paths have just three parts, so they must be taken out before the check for four.
    if (parts.size() == 3 && parts[1] == QLatin1String("cards")) return cards(parts[2], userId, request);
    if (parts.size() < 4 || parts[3] != QLatin1String("tasks")) return refusal(404, "Not found");
    Context* context = contextFor(parts[1], QUrl::fromPercentEncoding(parts[2].toUtf8()), userId);
    if (!context) return refusal(403, "Forbidden");
    if (parts.size() == 4) return list(*context, userId, request);
    const QString taskId = QUrl::fromPercentEncoding(parts[4].toUtf8());
    // The search stays inside the context the user was admitted to; the id of a task elsewhere
    // gets 404.
    const auto found = std::find_if(context->tasks.begin(), context->tasks.end(), [&](const Task& task) { return task.id == taskId; });
    if (found == context->tasks.end()) return refusal(404, "Task not found");
    Json answer = Json::object();
    answer["task"] = row(*found, userId);
    return Reply::json(dumpJson(answer));
}

Reply TaskRoutes::list(Context& context, const QString& userId, const Request& request)
{
    listQueries_ << request.query;
    const QUrlQuery query(request.query);
    const bool openOnly = query.queryItemValue(QStringLiteral("status")) == QLatin1String("open");
    const QString after = query.queryItemValue(QStringLiteral("after"));
    const QString known = query.queryItemValue(QStringLiteral("known"));
    // These pointers lead into context.tasks and hold only while no task is added to it.
    std::vector<const Task*> rows;
    for (const Task& task : context.tasks)
        if (!openOnly || (task.status != QLatin1String("done") && task.status != QLatin1String("cancelled"))) rows.push_back(&task);
    // The cursor is a letter and a page number: "p2" gives 2. No cursor, or one without a readable
    // number, gives page 0.
    const int page = after.isEmpty() ? 0 : after.mid(1).toInt();
    const QString version = QStringLiteral("v%1").arg(context.changes);
    Json answer = Json::object();
    answer["protocol"] = 1;
    answer["context_id"] = context.contextId;
    // The short answer is given only when all matching rows fit one page. With 120 rows and a page
    // size of 50, a client that already knows the version still gets its rows.
    if (!known.isEmpty() && known == version && int(rows.size()) <= context.pageSize) {
        answer["unchanged"] = true;
        answer["version"] = version;
    } else {
        answer["membership_revision"] = context.membershipRevision;
        answer["participants"] = participants(context);
        Json tasks = Json::array();
        // With 120 rows and a page size of 50, page 1 covers rows 50 to 99 and names "p2" as next;
        // page 2 covers 100 to 119 and names null. A page past the end gives an empty list.
        const int from = page * context.pageSize;
        for (int index = from; index < std::min<int>(from + context.pageSize, int(rows.size())); ++index)
            tasks.push_back(row(*rows[index], userId));
        answer["tasks"] = std::move(tasks);
        answer["next"] = from + context.pageSize < int(rows.size()) ? Json(QStringLiteral("p%1").arg(page + 1)) : Json(nullptr);
        answer["cards_available"] = context.cardsAvailable;
        answer["version"] = version;
    }
    return Reply::json(dumpJson(answer));
}

Reply TaskRoutes::handlePost(const Request& request)
{
    const QString userId = userOf(request);
    if (userId.isEmpty()) return refusal(401, "Invalid token");
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() == 3 && parts[1] == QLatin1String("cards")) return cards(parts[2], userId, request);
    if (parts.size() < 4 || parts[3] != QLatin1String("tasks")) return refusal(404, "Not found");
    const Json body = requestObject(request.body);
    // An operation id is its user's: another's repeat of it gets no answer meant for someone else.
    const QString operation = userId + u'|' + textOf(body, "operation_id");
    // The lookup must come before the revision checks. An edit sent with revision 1 raises the
    // task to 2; its repeat still carries 1 and would be refused with 409, but here it gets the
    // first answer again.
    if (const auto seen = operations_.find(operation); seen != operations_.end()) return seen->second;
    Context* context = contextFor(parts[1], QUrl::fromPercentEncoding(parts[2].toUtf8()), userId);
    if (!context) return refusal(403, "Forbidden");
    Reply reply;
    if (parts.size() == 4) {
        reply = create(*context, userId, body);
    } else {
        const QString taskId = QUrl::fromPercentEncoding(parts[4].toUtf8());
        const auto found = std::find_if(context->tasks.begin(), context->tasks.end(), [&](const Task& task) { return task.id == taskId; });
        if (found == context->tasks.end()) return refusal(404, "Task not found");
        reply = change(*context, *found, userId, body);
    }
    // Refusals are not kept, so a client may correct its request and send it again under the same
    // operation id.
    if (reply.status == 200) operations_[operation] = reply;
    return reply;
}

// Every check runs before the task is stored, so a refusal leaves the context, its change count
// and the card queues as they were.
Reply TaskRoutes::create(Context& context, const QString& userId, const Json& body)
{
    if (jsonInt64(body.value("membership_revision", Json())) != context.membershipRevision)
        return refusal(409, "Task membership changed");
    // The creator counts too, since their own delivery becomes the echo: in a context of three,
    // two deliveries are refused.
    const Json* deliveries = jsonMember(body, "deliveries");
    if (!deliveries || !deliveries->is_array() || deliveries->size() != std::size_t(context.participants.size()))
        return refusal(400, "Deliveries required");
    Task task;
    task.id = textOf(body, "task_id");
    task.contextId = context.contextId;
    task.creatorId = userId;
    task.assigneeId = textOf(body, "assignee_id");
    if (!context.participants.contains(task.assigneeId)) return refusal(400, "Unknown assignee");
    // Only the assignee has to support cards, and only while the context has cards on.
    if (context.cardsAvailable && !users_.at(task.assigneeId).supportsCards)
        return refusal(409, "Task assignee must update the app");
    for (const Json& delivery : *deliveries) {
        const QString recipient = textOf(delivery, "recipient_id");
        // The membership test comes first because at() throws for an unknown user. The key
        // comparison refuses a copy made for a key the recipient has since replaced.
        if (!context.participants.contains(recipient) || users_.at(recipient).publicKey != textOf(delivery, "recipient_public_key"))
            return refusal(409, "Recipient key is not current");
        task.copies[recipient] = {textOf(delivery, "ciphertext"), textOf(body, "author_public_key"),
                                  textOf(delivery, "recipient_public_key")};
    }
    // The task is copied in, not moved, because its id is still needed for the cards and the
    // answer.
    context.tasks.push_back(task);
    ++context.changes;
    if (context.cardsAvailable) {
        // Only a JSON true turns this on; a missing member or another type counts as false.
        const Json* burn = jsonMember(body, "card_burn_after_read");
        fileCards(context, userId, task.id, *deliveries, burn && burn->is_boolean() && burn->get<bool>());
    }
    return answerTask(task.id, context.contextId, 1);
}

// Both revisions must match what the client last saw. If two clients hold revision 4, the first
// change makes it 5 and the second gets 409. No cards are filed here; only create does that.
Reply TaskRoutes::change(Context& context, Task& task, const QString& userId, const Json& body)
{
    if (jsonInt64(body.value("revision", Json())) != task.revision) return refusal(409, "Task revision changed");
    if (jsonInt64(body.value("membership_revision", Json())) != context.membershipRevision)
        return refusal(409, "Task membership changed");
    const QString action = textOf(body, "action");
    if (action == QLatin1String("status")) {
        const QString status = textOf(body, "status");
        const bool creator = userId == task.creatorId;
        // The creator may set any status, the assignee any but "cancelled", and other participants
        // none.
        if (!creator && !(userId == task.assigneeId && status != QLatin1String("cancelled")))
            return refusal(403, "Forbidden");
        task.status = status;
    } else if (action == QLatin1String("edit")) {
        if (userId != task.creatorId) return refusal(403, "Forbidden");
        const Json* deliveries = jsonMember(body, "deliveries");
        if (!deliveries || !deliveries->is_array()) return refusal(400, "Deliveries required");
        task.assigneeId = textOf(body, "assignee_id");
        // Clearing first keeps no ciphertext of the earlier revision beside the new ones.
        task.copies.clear();
        for (const Json& delivery : *deliveries)
            task.copies[textOf(delivery, "recipient_id")] = {textOf(delivery, "ciphertext"), textOf(body, "author_public_key"),
                                                             textOf(delivery, "recipient_public_key")};
    } else {
        return refusal(400, "Unknown action");
    }
    // Reached only by an accepted change. The task's revision guards the next change; the
    // context's count gives the list a new version, so a client's "known" no longer matches.
    ++task.revision;
    ++context.changes;
    return answerTask(task.id, context.contextId, task.revision);
}

void TaskRoutes::fileCards(const Context& context, const QString& creatorId, const QString& taskId,
                               const Json& deliveries, bool burnAfterRead)
{
    const QString cardId = cardIdOf(taskId);
    // Without a clock one second apart from a fixed start, so every card has its own time.
    ++sequence_;
    // One time serves all copies of the card. The 64-bit cast matters: in 32 bits the product
    // would overflow from the 2148th card on.
    const QString sentAt = clock ? clock->now().toIso()
                                 : Timestamp::fromMicros(1'767'225'600'000'000 + 1'000'000 * std::int64_t(sequence_)).toIso();
    const bool group = context.kind == QLatin1String("group");
    for (const Json& delivery : deliveries) {
        const QString recipient = textOf(delivery, "recipient_id");
        // In a group each recipient's message needs its own id, and "group_message_id" ties them
        // together. A direct card has a single receiver, so the card id is enough.
        const QString messageId = group ? cardId + u':' + recipient : cardId;
        const QString ciphertext = textOf(delivery, "card_ciphertext");
        if (recipient == creatorId) {
            Json echo = Json::object();
            echo["owner_id"] = creatorId;
            echo["recipient_key"] = textOf(delivery, "recipient_public_key");
            echo["task_id"] = taskId;
            echo["message_id"] = messageId;
            echo["context_id"] = context.contextId;
            echo["sent_at"] = sentAt;
            echo["ciphertext"] = ciphertext;
            echo["group_revision"] = group ? Json(context.membershipRevision) : Json(nullptr);
            echo["burn_after_read"] = burnAfterRead;
            // Copied into the lasting record first, then moved into the list that acknowledgements
            // empty; the other order would record a moved-from value.
            sentEchoes_[creatorId].push_back(echo);
            echoes_[creatorId].push_back(std::move(echo));
            continue;
        }
        Json item = Json::object();
        item["id"] = messageId;
        if (group) {
            item["group_id"] = context.id;
            item["group_message_id"] = cardId;
            item["group_revision"] = context.membershipRevision;
        }
        item["sender_id"] = creatorId;
        item["sender_public_key"] = users_.at(creatorId).publicKey;
        if (group) item["receiver_id"] = recipient;
        item["ciphertext"] = ciphertext;
        item["message_type"] = "text";
        if (group) item["media_id"] = nullptr;
        item["burn_after_read"] = burnAfterRead;
        item["sent_at"] = sentAt;
        // The inbox is addressed by token, so the user's token is looked up backwards from the id.
        // A recipient without a token gets no message.
        if (inbox_ && tokens_.key(recipient, QByteArray()) != QByteArray()) inbox_->queueFor(tokens_.key(recipient), std::move(item));
    }
}

Reply TaskRoutes::cards(const QString& path, const QString& userId, const Request& request)
{
    // Nothing is stored for a registration.
    if (path == QLatin1String("register") && request.method == "POST") {
        return Reply::json(R"({"registered":true})");
    }
    if (path == QLatin1String("echoes") && request.method == "GET") {
        Json list = Json::array();
        // Reading removes nothing: the oldest 50 come back on each request until they are
        // acknowledged, and only then do later ones move up.
        for (const Json& echo : echoes_[userId]) {
            if (list.size() >= 50) break;
            list.push_back(echo);
        }
        Json answer = Json::object();
        answer["echoes"] = std::move(list);
        return Reply::json(dumpJson(answer));
    }
    if (path == QLatin1String("ack") && request.method == "POST") {
        const Json body = requestObject(request.body);
        QSet<QString> ids;
        for (const Json& id : body.value("task_ids", Json::array())) {
            acknowledged_[userId] << jsonString(id).value_or(QString());
            ids.insert(jsonString(id).value_or(QString()));
        }
        auto& held = echoes_[userId];
        // An id without a held echo removes nothing, so a repeated acknowledgement only lengthens
        // the acknowledged record. The remaining echoes keep their order.
        held.erase(std::remove_if(held.begin(), held.end(), [&](const Json& echo) { return ids.contains(textOf(echo, "task_id")); }),
                   held.end());
        return Reply::json("{}");
    }
    if (path == QLatin1String("reminders") && request.method == "GET") {
        Json rows = Json::array();
        for (const auto& [contextId, context] : contexts_)
            for (const Task& task : context.tasks)
                if (task.assigneeId == userId && (task.status == QLatin1String("todo") || task.status == QLatin1String("doing")))
                    rows.push_back(row(task, userId));
        Json answer = Json::object();
        answer["tasks"] = std::move(rows);
        return Reply::json(dumpJson(answer));
    }
    return refusal(404, "Not found");
}

} // namespace kavo::server
