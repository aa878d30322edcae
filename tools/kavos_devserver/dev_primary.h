// The primary road of the development server: one account per sign-in name, signed in by pairing with
// several pairings waiting at once (each approved by its code), a plain session token, the accounts as
// contacts of one another with their keys, harmless answers to the routes a primary session calls as it
// starts and runs, and the social and game routes of the game rooms model.
#pragma once

#include "dev_relay.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::gameserver {
class GameRoomsModel;
}

namespace kavo::devserver {

class DevPrimary final {
public:
    DevPrimary(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password, gameserver::GameRoomsModel& rooms);

    [[nodiscard]] DevReply handle(const DevRequest& request);
    void setPairingCodes(std::function<QString()> next) { codes_ = std::move(next); }
    // Runs an operator command of the primary road ("approve CODE", "reject CODE", "users"); false for a
    // command it does not know.
    bool command(const QStringList& words);
    // The user of a session token, or an empty text.
    [[nodiscard]] QString userOf(const QByteArray& authorization) const;

private:
    struct Pairing {
        QString requestId;
        QString pendingToken;
        QString code;
        QString name;
        QString publicKey;
        QString deviceName;
        std::int64_t expiresAt = 0;
        QString status = QStringLiteral("pending");
        QString token; // once approved
    };
    struct User {
        QString id;
        QString name;
        QString publicKey;
        QStringList tokens;
    };

    DevReply login(const Json& body);
    DevReply pairingStatus(const DevRequest& request);
    DevReply sessionRoute(const DevRequest& request, const User& user);
    [[nodiscard]] Json userJson(const User& user) const;
    [[nodiscard]] QString isoTime(std::int64_t seconds) const;
    void approve(Pairing& pairing);

    DevRelay::Log log_;
    std::function<std::int64_t()> now_;
    QString password_;
    gameserver::GameRoomsModel& rooms_;
    std::function<QString()> codes_;
    std::vector<Pairing> pairings_;
    QMap<QString, User> users_; // by id
};

} // namespace kavo::devserver
