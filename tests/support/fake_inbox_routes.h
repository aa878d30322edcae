// The inbox routes of the fake server: the queue of a primary session's deliveries and text edits, kept
// until the device reports them consumed or acknowledged, with scripted refusals.
#pragma once

#include "base/json.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace kavo::test {

class FakeInboxRoutes final {
public:
    explicit FakeInboxRoutes(FakeServer& server);

    // Requests with another bearer token are refused with "Invalid token" (401).
    void setToken(const QByteArray& token) { token_ = token; }

    // Queued deliveries, answered in this order by every sync until consumed.
    void queue(Json item) { items_.push_back(std::move(item)); }
    void queueEdit(Json edit) { edits_.push_back(std::move(edit)); }
    // The server drops a delivery (its sender withdrew it, or it expired).
    void remove(const QString& id);
    // Extra members of the next sync replies ("shared_pins", "task_cards_available").
    Json extra = Json::object();
    // The next syncs are refused with this status and detail.
    void refuseNext(int status, const QByteArray& detail, int times = 1);
    // Consumptions are answered by this handler (the unread badge's revision); the ids leave the queue
    // only when it answers 200. Without one every consumption is taken and answered "{}".
    void answerConsumeWith(FakeServer::Handler reply) { consumeReply_ = std::move(reply); }

    [[nodiscard]] const std::vector<Json>& queued() const { return items_; }
    [[nodiscard]] const std::vector<Json>& queuedEdits() const { return edits_; }
    // Every consumed id and every acknowledged edit ("id@version"), in the order they arrived.
    [[nodiscard]] const QStringList& consumed() const { return consumed_; }
    [[nodiscard]] const QStringList& acknowledged() const { return acknowledged_; }
    [[nodiscard]] int syncRequests() const { return syncRequests_; }

private:
    [[nodiscard]] std::optional<FakeReply> refusal(const FakeRequest& request);
    FakeReply sync(const FakeRequest& request);
    FakeReply consume(const FakeRequest& request);
    FakeReply acknowledge(const FakeRequest& request);

    QByteArray token_;
    FakeServer::Handler consumeReply_;
    std::vector<Json> items_;
    std::vector<Json> edits_;
    std::deque<std::pair<int, QByteArray>> refusals_;
    QStringList consumed_;
    QStringList acknowledged_;
    int syncRequests_ = 0;
};

} // namespace kavo::test
