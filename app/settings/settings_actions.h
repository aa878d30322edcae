// What the settings pages do to the account beyond the state's own setters: sign out, delete the
// account, show or hide account names, turn push on or off and register it, read the send log, what the
// chat details read of the key pins and the appearance settings, a running call, and the blocked list with
// its unblock and the report of a person. The root fills one for each state from the installed features;
// tests fill it with fakes. A member left empty does nothing.
#pragma once

#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <QList>

#include <functional>
#include <optional>

namespace kavo {

class AppState;

class SettingsActions final : public QObject {
    Q_OBJECT
public:
    // The actions live with the state until they are deleted.
    explicit SettingsActions(AppState& state);

    std::function<QCoro::Task<void>()> logout;
    std::function<QCoro::Task<void>()> deleteAccount;
    std::function<void(bool)> setAccountNamesVisible;
    // The send log's lines joined by line feeds.
    std::function<QString()> diagnosticsText;
    // An unconfirmed key change of the contact is waiting for review.
    std::function<bool(const Contact&)> keyChangePending;
    // The safety code with the contact; none when it cannot be computed.
    std::function<std::optional<QString>(const QString& publicKey, const QString& contactId)> safetyCodeWith;
    // The push switch (on asks the system for permission first) and a registration that runs now, so the
    // server learns the chosen sounds at once.
    std::function<QCoro::Task<void>(bool)> setPushNotificationsEnabled;
    std::function<QCoro::Task<void>()> refreshPushRegistration;
    // A one-to-one call rings, connects or runs.
    std::function<bool()> callInProgress;
    // The id of the bubble style the user's own messages of a conversation show ("jade", ...).
    std::function<QString(const QString& peerId)> bubbleStyleOf;
    // The contact book's: the blocked contacts from the server, an unblock answering its outcome text, and
    // a report to the moderation. Their failures reach the page.
    std::function<QCoro::Task<QList<Contact>>()> loadBlockedContacts;
    std::function<QCoro::Task<QString>(Contact)> restoreBlockedContact;
    std::function<QCoro::Task<void>(Contact, QString reason)> reportContact;

    // The actions of the state, or nullptr.
    [[nodiscard]] static SettingsActions* of(const AppState& state);
};

} // namespace kavo
