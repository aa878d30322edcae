// The contact keys' and safety codes' view of the linked computers, answered by the controller.
#pragma once

#include "session/linked_key_port.h"

namespace kavo {

class LinkedDeviceController;

class LinkedKeyDirectory final : public LinkedKeyPort {
public:
    explicit LinkedKeyDirectory(LinkedDeviceController& controller);

    QCoro::Task<bool> isLinkedKeyOf(QString userId, QString key) override;
    QCoro::Task<void> refreshForSafetyCode(QString userId) override;
    [[nodiscard]] std::optional<QString> safetyCodeFor(const QString& ownKey, const QString& contactId,
                                                       const QString& contactKey) override;
    [[nodiscard]] int safetyCodeComputers(const QString& contactId) override;
    [[nodiscard]] bool safetyCodePeerOutdated(const QString& contactId) override;

private:
    LinkedDeviceController& controller_;
};

} // namespace kavo
