// The fake server's routes for changes of sent messages (edit, recall, conversation delete, direct and
// through the device relay) and for the resolved module notifications.
#pragma once

#include "base/json.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <deque>
#include <map>
#include <vector>

namespace kavo::test {

class FakeEditRoutes final {
public:
    static inline const QString editPath = QStringLiteral("/messages/edit");
    static inline const QString relayEditPath = QStringLiteral("/devices/messages/edit");
    static inline const QString recallPath = QStringLiteral("/messages/recall");
    static inline const QString relayRecallPath = QStringLiteral("/devices/messages/recall");
    static inline const QString deletePeerPath = QStringLiteral("/messages/delete-peer");
    static inline const QString cancellationsPath = QStringLiteral("/social/notification-cancellations");

    explicit FakeEditRoutes(FakeServer& server);

    // Requests with another bearer token are refused with "Invalid token" (401).
    void addSession(const QByteArray& token);
    // The next requests to the path are refused with this status and detail.
    void refuseNext(const QString& path, int status, const QByteArray& detail, int times = 1);

    // The bodies that reached each path (refused ones included), in order.
    [[nodiscard]] std::vector<Json> bodies(const QString& path) const;
    // The edit reply: "edited_at" this text and "version" one more per message id.
    QString editedAt = QStringLiteral("2026-03-01T10:00:00.000000Z");
    // The ids the cancellations route reports resolved when they are asked for; extraResolved always.
    QSet<QString> resolved;
    QStringList extraResolved;

private:
    FakeReply answer(const QString& path, const FakeRequest& request);

    FakeServer& server_;
    QSet<QByteArray> sessions_;
    std::map<QString, std::deque<std::pair<int, QByteArray>>> refusals_;
    std::map<QString, std::vector<Json>> bodies_;
    QMap<QString, int> versions_;
};

} // namespace kavo::test
