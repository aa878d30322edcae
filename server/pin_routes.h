// The shared pins of the server: per conversation between two users one pin with its revision, read with
// GET "/messages/pins/{peer}" and changed by a compare-and-set POST (a clean-up names the message it
// expects gone); both users see the same pin. GET "/messages/pins" answers the user's whole snapshot as
// one page; with the inbox, every sync carries it as "shared_pins".
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace kavo::server {

class InboxRoutes;

class PinRoutes {
public:
    struct Pin {
        std::optional<QString> messageId;
        std::int64_t revision = 0;
        bool pendingDelivery = false;
    };

    explicit PinRoutes(RouteTable& server, InboxRoutes* inbox = nullptr);
    virtual ~PinRoutes() = default;
    PinRoutes(const PinRoutes&) = delete;
    PinRoutes& operator=(const PinRoutes&) = delete;

    // A session of the user. Requests whose token names no user read and change the pins of the empty
    // user id (the server in front has checked their token).
    void addSession(const QByteArray& token, const QString& userId);
    // The user's pins by peer; a change made through the routes reaches the peer's side too.
    [[nodiscard]] std::map<QString, Pin>& pinsOf(const QString& userId) { return pins_[userId]; }

    // The pin object of the user's conversation with the peer, as the server states it.
    [[nodiscard]] Json pinJson(const QString& userId, const QString& peerId) const;
    // The snapshot page of every conversation's pin of the user.
    [[nodiscard]] Json snapshot(const QString& userId) const;

protected:
    [[nodiscard]] QString userOf(const Request& request) const { return sessions_.value(request.bearer()); }
    // The answer to GET or POST "/messages/pins/{peer}".
    [[nodiscard]] Reply conversation(const Request& request);

private:
    QMap<QByteArray, QString> sessions_;
    std::map<QString, std::map<QString, Pin>> pins_;
};

} // namespace kavo::server
