// The primary road of the development server: one account per sign-in name (kept as typed), signed in by
// pairing with several pairings waiting at once (each approved by its code), a token per sign-in that its
// revocation, a logout or its expiry ends, the accounts as contacts of one another with their keys,
// harmless answers to the routes a primary session calls as it starts and runs, the messenger's routes of
// the server library (messages, media, groups, calls, tasks, the circle), and the social and game routes of
// the game rooms model. A route it does not serve answers 404 and is reported once.
#pragma once

#include "dev_relay.h"
#include "server/call_routes.h"
#include "server/messenger.h"
#include "server/route_table.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::gameserver {
class GameRoomsModel;
}

namespace kavo::devserver {

class DevJournal;
class ReplayClock;

class DevPrimary final {
public:
    // The routes read the clock; with a journal every accepted change is recorded in it.
    DevPrimary(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password, gameserver::GameRoomsModel& rooms,
               ReplayClock& clock, DevJournal* journal = nullptr);

    // Rebuilds the state the journal's entries recorded, the clock at each request's moment.
    void replay();

    [[nodiscard]] DevReply handle(const DevRequest& request);
    void setPairingCodes(std::function<QString()> next) { codes_ = std::move(next); }
    // Every "/calls/config" from now on answers a fresh lease of these terms.
    void leaseTurn(const server::CallRoutes::LeaseTerms& terms);
    // Whether accounts that sign in become everyone's contact; set before the replay.
    void setEveryoneAContact(bool on) { messenger_.setEveryoneAContact(on); }
    // Runs an operator command of the primary road ("approve CODE", "reject CODE", "users", "from PEER
    // TEXT", "photo PEER FILE"); false for a command it does not know.
    bool command(const QStringList& words);
    // The messenger's routes this road serves (besides its own sign-in and the game rooms).
    [[nodiscard]] const server::RouteTable& routes() const { return routes_; }
    // The user of a session token that is still valid, or an empty text.
    [[nodiscard]] QString userOf(const QByteArray& authorization) const;
    // The Authorization the routes and rooms read for a request with this one: the account's own, or
    // none when the session is unknown, revoked, logged out or expired.
    [[nodiscard]] QByteArray routedAuthorization(const QByteArray& authorization) const;

private:
    struct Pairing {
        QString requestId;
        QString pendingToken;
        QString code;
        QString name;
        QString publicKey;
        QString deviceName;
        QString platform;
        std::int64_t expiresAt = 0;
        QString status = QStringLiteral("pending");
        QString token; // once approved
    };
    // One sign-in: its computer and when it ends.
    struct Session {
        QString userId;
        QString deviceId;
        std::int64_t expiresAt = 0;
    };
    struct User {
        QString id;
        QString name;
        QString publicKey;
        // The token the routes know the account by, never handed out: each sign-in has a token of its own,
        // read as this one, so every computer of the user reads the same queues.
        QString accountToken;
        // A peer this server holds (it sends from the operator's keyboard) has its private key here.
        QByteArray privateKey;
    };

    DevReply respond(const DevRequest& request);
    DevReply login(const Json& body);
    DevReply pairingStatus(const DevRequest& request);
    DevReply sessionRoute(const DevRequest& request, const User& user);
    DevReply libraryRoute(const DevRequest& request);
    // The rooms' answer to the activity routes with the circle's activity joined in: the page lists the
    // events of both, a read the rooms do not know goes to the circle.
    DevReply withCircleActivity(const DevRequest& request, DevReply games);
    [[nodiscard]] Json userJson(const User& user) const;
    [[nodiscard]] QString isoTime(std::int64_t seconds) const;
    void approve(Pairing& pairing);
    // A new session of the name's account on the computer it signed in on; the token and its end.
    struct Admission {
        QString name;
        QString publicKey;
        QString token;        // empty: a new one
        QString accountToken; // empty: the account's, or a new one
        QString deviceId;
        QString deviceName;
        QString platform;
        std::int64_t expiresAt = 0; // 0: a full session from now
    };
    QString admit(Admission admission);
    [[nodiscard]] const Session* sessionOf(const QByteArray& authorization) const;
    // The time sessions are measured by: a replayed request's own moment.
    [[nodiscard]] std::int64_t seconds() const;
    // What a request that was answered ends: a logout its session, a revocation the sessions of that computer.
    void endSessions(const DevRequest& request, const QString& userId);
    void replayRequest(const Json& body);
    void record(const QString& kind, const Json& body);
    void queueInbound(const QByteArray& token, Json item);
    // The peer of that name this server holds, made on first use; none when a person signed in as it.
    User* housePeer(const QString& name);
    // A message of the type from the peer to everyone signed in, sealed for each receiver.
    void sendFrom(const QString& name, const QString& type, const QString& plaintext, const QString& mediaId = {});

    DevRelay::Log log_;
    ReplayClock& clock_;
    DevJournal* journal_;
    bool replaying_ = false;
    std::function<std::int64_t()> now_;
    QString password_;
    gameserver::GameRoomsModel& rooms_;
    std::function<QString()> codes_;
    std::vector<Pairing> pairings_;
    QMap<QString, User> users_; // by id
    QMap<QString, Session> sessions_; // by the token the client holds
    // Set apart this run's message ids (or this data folder's) from every other's.
    QString idRun_;
    QTemporaryDir mediaFolder_;
    server::RouteTable routes_;
    server::Messenger messenger_;
    QSet<QString> unserved_; // "METHOD /first-segment", reported once each
    int nextInbound_ = 0;
};

} // namespace kavo::devserver
