// The server's routes for changes of sent messages: the text edit (direct and through the device relay)
// with a version per message, the recall and the conversation delete, and the module notifications the
// server holds as resolved. With the inbox, a direct edit joins the peer's sync as an edit item, and a
// recall replaces the peer's queued copy, if any, with a recalled item.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {
class Clock;
}

namespace kavo::server {

class InboxRoutes;

class EditRoutes {
public:
    static inline const QString editPath = QStringLiteral("/messages/edit");
    static inline const QString relayEditPath = QStringLiteral("/devices/messages/edit");
    static inline const QString recallPath = QStringLiteral("/messages/recall");
    static inline const QString relayRecallPath = QStringLiteral("/devices/messages/recall");
    static inline const QString deletePeerPath = QStringLiteral("/messages/delete-peer");
    static inline const QString cancellationsPath = QStringLiteral("/social/notification-cancellations");
    // The time of every edit when the routes have no clock.
    static inline const QString unclockedEditTime = QStringLiteral("2026-03-01T10:00:00.000000Z");

    EditRoutes(RouteTable& server, InboxRoutes* inbox = nullptr, const Clock* clock = nullptr);
    virtual ~EditRoutes() = default;
    EditRoutes(const EditRoutes&) = delete;
    EditRoutes& operator=(const EditRoutes&) = delete;

    // A session of the user; requests with another token are refused with "Invalid token" (401). The
    // user's first token is the queue its peers' edits and recalls go to.
    void addSession(const QByteArray& token, const QString& userId, const QString& publicKey = {});

    // The sender of a message the server holds, when it holds it; when set, only the sender edits or
    // recalls a message it knows.
    std::function<std::optional<QString>(const QString& messageId)> senderOf;

    // The module notification events the server holds as resolved.
    QSet<QString> resolved;

protected:
    // The answer of one of the paths above.
    [[nodiscard]] Reply answer(const QString& path, const Request& request);

private:
    void deliverEdit(const QString& sender, const Json& body, const Json& reply);
    void deliverRecall(const QString& sender, const Json& body);

    InboxRoutes* inbox_;
    const Clock* clock_;
    QMap<QByteArray, QString> sessions_;
    QMap<QString, QByteArray> queues_; // a user's first token
    QMap<QString, QString> keys_;
    QMap<QString, int> versions_;
};

} // namespace kavo::server
