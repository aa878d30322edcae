// The account routes of the server: each user's profile (display name, avatar picture and preset, the
// signature line and the personal details) changed through POST "/users/profile", the notification choices through POST "/users/notification-preferences",
// both answered with what the server now holds, and GET "/contacts/{id}/capabilities" telling whether a
// user of this server takes voice messages (every one does; anyone else answers 404).
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace kavo::server {

class ProfileRoutes final {
public:
    explicit ProfileRoutes(RouteTable& server);
    ProfileRoutes(const ProfileRoutes&) = delete;
    ProfileRoutes& operator=(const ProfileRoutes&) = delete;

    // A session of the user, whose account reads id and username.
    void addUser(const QByteArray& token, const QString& userId, const QString& username);
    // A user of this server without a session here (a peer the operator speaks for).
    void addAccount(const QString& userId, const QString& username);
    // The user's account as "/users/me" answers it: id, username, display name, signature, personal details,
    // avatar, notification choices.
    [[nodiscard]] Json account(const QString& userId) const;

private:
    struct Profile {
        QString username;
        Json displayName;   // null: none
        Json avatarImage;   // null: none
        Json avatarPreset;  // null: none
        QString signature;
        Json personalDetails = Json::object();
        Json notifications; // the choices as last saved
    };
    Reply saveProfile(const Request& request);
    Reply saveNotifications(const Request& request);
    Reply capabilities(const Request& request) const;

    QMap<QByteArray, QString> sessions_;
    QMap<QString, Profile> profiles_;
};

} // namespace kavo::server
