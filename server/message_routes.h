// The message routes of the server: the message send (direct and through the device relay) with
// de-duplication on (sender, client message id), and the key directory; a direct message also goes into
// its receiver's sync queue when the inbox routes are given; a send between two users one of whom blocked
// the other is refused.
#pragma once

#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::server {

class InboxRoutes;

class MessageRoutes {
public:
    struct Stored {
        QString sender;
        QString receiver;
        QString clientMessageId;
        QString ciphertext; // the direct envelope, or the relay's primary copy
        bool burnAfterRead = false;
        QString messageType; // "text" unless the send names its media kind
        QString mediaId;
        bool isVoice = false;
        QString messageId;
        QString sentAt;
        bool relayed = false;
    };

    // With inbox routes, every new direct message also joins the sync queue of its receiver's token.
    explicit MessageRoutes(RouteTable& server, InboxRoutes* inbox = nullptr);

    // The bearer token of a user; requests with another token are refused with "Invalid token" (401).
    void addSession(const QByteArray& token, const QString& userId);
    // GET /keys/<id> answers this key; without one it answers 404 "User key is unavailable".
    void setPublicKey(const QString& userId, const QString& key);
    // The server's time of a new message, when set.
    const Clock* clock = nullptr;
    // Sets this run's message ids ("srv-RUN-N") apart from another run's; empty: "srv-N".
    QString idRun;
    // Whether one of the two users has blocked the other; a send between them is refused with 403
    // "Message is blocked". Unset: nobody is blocked.
    std::function<bool(const QString& sender, const QString& receiver)> blocked;

    // Every message the server accepted, once each, in the order it first arrived.
    [[nodiscard]] const std::vector<Stored>& messages() const { return messages_; }
    // The sender of the message with this server id; none for an id it never gave.
    [[nodiscard]] std::optional<QString> senderOf(const QString& messageId) const;

private:
    Reply send(const Request& request, bool relayed);
    Reply keys(const Request& request);

    RouteTable& server_;
    InboxRoutes* inbox_;
    QMap<QByteArray, QString> sessions_;
    QMap<QString, QString> keys_;
    std::vector<Stored> messages_;
};

} // namespace kavo::server
