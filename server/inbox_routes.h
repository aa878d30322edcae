// The inbox routes of the server: one queue of deliveries and text edits per primary session's token,
// kept until the device reports them consumed or acknowledged.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo::server {

class InboxRoutes {
public:
    explicit InboxRoutes(RouteTable& server);

    // The token of the queue that the calls below without a token read and fill (its queue goes with it).
    // Requests with a token that has no queue are refused with "Invalid token" (401).
    void setToken(const QByteArray& token);
    // Another session's own queue.
    void addToken(const QByteArray& token) { queues_[token]; }

    // Queued deliveries, answered in this order by every sync of the token until consumed.
    void queue(Json item) { queueFor(token_, std::move(item)); }
    void queueFor(const QByteArray& token, Json item) { queues_[token].items.push_back(std::move(item)); }
    void queueEdit(Json edit) { own().edits.push_back(std::move(edit)); }
    void queueEditFor(const QByteArray& token, Json edit) { queues_[token].edits.push_back(std::move(edit)); }
    // The server drops a delivery (its sender withdrew it, or it expired); removeFor answers whether the
    // token's queue held it.
    void remove(const QString& id) { removeFor(token_, id); }
    bool removeFor(const QByteArray& token, const QString& id);
    // A member the sync reply of each token carries (another route's state of that session).
    void addSyncMember(std::function<void(const QByteArray& token, Json& body)> member) { members_.push_back(std::move(member)); }
    // Consumptions are answered by this handler (the unread badge's revision); the ids leave the queue
    // only when it answers 200. Without one every consumption is taken and answered "{}".
    void answerConsumeWith(RouteTable::Handler reply) { consumeReply_ = std::move(reply); }

    [[nodiscard]] const std::vector<Json>& queued() const { return own().items; }
    [[nodiscard]] const std::vector<Json>& queuedFor(const QByteArray& token) const { return queues_.at(token).items; }
    [[nodiscard]] const std::vector<Json>& queuedEdits() const { return own().edits; }
    // Every consumed id and every acknowledged edit ("id@version"), in the order they arrived.
    [[nodiscard]] const QStringList& consumed() const { return own().consumed; }
    [[nodiscard]] const QStringList& consumedBy(const QByteArray& token) const { return queues_.at(token).consumed; }
    [[nodiscard]] const QStringList& acknowledged() const { return own().acknowledged; }

private:
    struct Queue {
        std::vector<Json> items;
        std::vector<Json> edits;
        QStringList consumed;
        QStringList acknowledged;
    };

    [[nodiscard]] Queue& own() { return queues_[token_]; }
    [[nodiscard]] const Queue& own() const { return queues_.at(token_); }
    // The queue of the request's token, or none.
    [[nodiscard]] Queue* queueOf(const Request& request);
    [[nodiscard]] std::optional<Reply> tokenRefusal(const Request& request);
    Reply sync(const Request& request);
    Reply consume(const Request& request);
    Reply acknowledge(const Request& request);

    QByteArray token_;
    std::map<QByteArray, Queue> queues_{{QByteArray(), Queue{}}};
    RouteTable::Handler consumeReply_;
    std::vector<std::function<void(const QByteArray& token, Json& body)>> members_;
};

} // namespace kavo::server
