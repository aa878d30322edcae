// What the contact keys and safety codes ask of the linked-computer controller: whether a key is one of a
// user's computers, and the safety code over both users' devices.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kavo {

class LinkedKeyPort {
public:
    virtual ~LinkedKeyPort() = default;
    // True when the key is that of a computer linked to the user; never fails.
    virtual QCoro::Task<bool> isLinkedKeyOf(QString userId, QString key) = 0;
    // Reloads what the code with the user needs; errors reach the caller.
    virtual QCoro::Task<void> refreshForSafetyCode(QString userId) = 0;
    // The code of the own key with the contact's (covering computers where the session does), or none.
    [[nodiscard]] virtual std::optional<QString> safetyCodeFor(const QString& ownKey, const QString& contactId,
                                                               const QString& contactKey) = 0;
    // The approved computers in the code with the contact, both sides together; 0 outside a linked computer.
    [[nodiscard]] virtual int safetyCodeComputers(const QString& contactId) = 0;
    // The contact's program does not count computers in its code, so the two codes differ.
    [[nodiscard]] virtual bool safetyCodePeerOutdated(const QString& contactId) = 0;
};

} // namespace kavo
