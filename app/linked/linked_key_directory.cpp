// Forwards each question about linked keys and safety codes to the controller's directories.
#include "linked/linked_key_directory.h"

#include "linked/linked_device_controller.h"

namespace kavo {

LinkedKeyDirectory::LinkedKeyDirectory(LinkedDeviceController& controller) : controller_(controller) {}

// Both arguments come by value because the coroutine may suspend, and a reference to a caller's
// string could dangle by then. They are moved on since nothing here reads them again.
QCoro::Task<bool> LinkedKeyDirectory::isLinkedKeyOf(QString userId, QString key)
{
    const bool linked = co_await controller_.isLinkedKeyOf(std::move(userId), std::move(key));
    co_return linked;
}

// The refresh is awaited, so the caller's own wait ends only when the controller's task has ended,
// and an exception from that task reaches the caller.
QCoro::Task<void> LinkedKeyDirectory::refreshForSafetyCode(QString userId)
{
    co_await controller_.refreshForSafetyCode(std::move(userId));
}

std::optional<QString> LinkedKeyDirectory::safetyCodeFor(const QString& ownKey, const QString& contactId,
                                                         const QString& contactKey)
{
    return controller_.safetyCodeFor(ownKey, contactId, contactKey);
}

int LinkedKeyDirectory::safetyCodeComputers(const QString& contactId)
{
    return controller_.safetyCodeComputers(contactId);
}

bool LinkedKeyDirectory::safetyCodePeerOutdated(const QString& contactId)
{
    return controller_.safetyCodePeerOutdated(contactId);
}

} // namespace kavo
