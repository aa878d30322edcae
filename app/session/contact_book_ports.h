// What the contact list asks of the messaging engine and the showcase: read marks, hints, badges and
// notifications around a refresh. A port left empty is a neighbour that is not there; its step is skipped.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kavo {

class ContactMessagingPort {
public:
    virtual ~ContactMessagingPort() = default;
    // Marks every unread incoming message of the peers read; the ids it marked.
    virtual QCoro::Task<QStringList> markIncomingReadForPeers(QSet<QString> peers) = 0;
    // Drops the message push hints of the peers' conversations (bumping the hint version when any went).
    virtual void dropMessageHintsOf(const QSet<QString>& peers) = 0;
    // Reloads the message hints without notifying.
    virtual QCoro::Task<void> reloadMessageHints() = 0;
    // Re-synchronises the notification badge with these messages now read.
    virtual void resyncNotificationBadge(const QStringList& readMessageIds) = 0;
    // Removes the notifications of contact requests that are gone.
    virtual void clearContactRequestNotifications(const QStringList& requestIds) = 0;
    // Re-applies the message notification badge after the number of requests changed.
    virtual void reapplyNotificationBadge() = 0;
    // Starts a silent message synchronisation.
    virtual void syncMessagesSilently() = 0;
};

class ShowcaseMarksPort {
public:
    virtual ~ShowcaseMarksPort() = default;
    // Completes when the account's showcase read marks are loaded.
    virtual QCoro::Task<void> readMarksLoaded() = 0;
    // Starts sending the pending read marks.
    virtual void sendPendingReadMarks() = 0;
    // The server's "showcase_updates" value of a contact refresh.
    virtual void applyShowcaseUpdates(const Json& updates) = 0;
};

} // namespace kavo
