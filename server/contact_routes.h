// The contact routes of the server: each user's book (contacts, incoming requests, blocked users, the
// showcase update counts and the public card) behind "/contacts", "/contacts/requests", "/blocks",
// "/showcase/public-card"; a request from one user to another by id or username joins the other's
// requests, an acceptance makes the two contacts of each other, a rejection drops it; a block moves the
// contact to the blocked list and a restore back; reports are taken; a preview answers the user asked as {"profile", "items"}.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <map>

namespace kavo::server {

class ContactRoutes {
public:
    struct Book {
        Json contacts = Json::array();
        Json requests = Json::array();
        Json showcaseUpdates = Json::object();
        Json blocked = Json::array();
        bool publicCard = false;
    };

    explicit ContactRoutes(RouteTable& server);
    virtual ~ContactRoutes() = default;
    ContactRoutes(const ContactRoutes&) = delete;
    ContactRoutes& operator=(const ContactRoutes&) = delete;

    // A session of a user known by id, username and key. Requests whose token names no user read and
    // change the book of the empty user id (the server in front has checked their token).
    void addUser(const QByteArray& token, const QString& userId, const QString& username, const QString& publicKey = {});
    // A user known by id, username and key, without a session here.
    void addAccount(const QString& userId, const QString& username, const QString& publicKey = {});
    [[nodiscard]] Book& book(const QString& userId) { return books_[userId]; }
    // The two users become contacts of each other.
    void befriend(const QString& one, const QString& other);
    // Whether either user has the other on their blocked list.
    [[nodiscard]] bool eitherBlocked(const QString& one, const QString& other) const;

    // The contacts list's "showcase_updates" of a user come from here instead of the user's book.
    void answerShowcaseUpdatesWith(std::function<Json(const QString& userId)> updates) { showcaseUpdates_ = std::move(updates); }
    // The members (a name, a picture) each listed contact carries as that user last set them; null ones are left out.
    void describeContactsWith(std::function<Json(const QString& userId)> profile) { profile_ = std::move(profile); }
    // A preview takes the cover and the thumbnails from the user's showcase answer ({"profile", "items"}).
    void answerPreviewShowcaseWith(std::function<Json(const QString& userId)> showcase) { previewShowcase_ = std::move(showcase); }

    // A contact object as the server lists it.
    [[nodiscard]] static Json contact(const QString& id, const QString& publicKey = {}, const QString& username = {});
    // A request object; accepting it adds the contact of the same id and username.
    [[nodiscard]] static Json request(const QString& id, const QString& username);

protected:
    [[nodiscard]] QString userOf(const Request& request) const;

private:
    struct Account {
        QString username;
        QString publicKey;
    };
    [[nodiscard]] Json contactOf(const QString& userId, const QString& fallbackName = {}) const;
    // The listed contacts with the current username and key of every account among them.
    [[nodiscard]] Json current(const Json& listed) const;
    [[nodiscard]] QString userNamed(const QString& username) const;
    Reply requestContact(const Request& request);
    Reply answerRequest(const Request& request, bool accept);
    Reply block(const Request& request);
    Reply preview(const Request& request);

    QMap<QByteArray, QString> sessions_;
    QMap<QString, Account> accounts_;
    std::map<QString, Book> books_;
    std::function<Json(const QString& userId)> showcaseUpdates_;
    std::function<Json(const QString& userId)> previewShowcase_;
    std::function<Json(const QString& userId)> profile_;
};

} // namespace kavo::server
