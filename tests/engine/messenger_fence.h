// Waits until everything sent so far over a pair of linked messengers has been delivered.
#pragma once

#include "engine/binary_messenger.h"
#include "engine/linked_messengers.h"
#include "tests/support/event_waiter.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kavo::test {

// Messages and replies of both directions travel through the one event loop in the order they were sent,
// so a round trip on a channel of its own, started now, comes back only after everything sent earlier
// has arrived and been answered. False when it did not come back within `timeoutMs`.
[[nodiscard]] inline bool deliverEverythingSent(engine::LinkedMessengers& links, int timeoutMs = 5000)
{
    const QString fence = QStringLiteral("kavo.test/fence");
    links.appSide().setMessageHandler(
        fence, [](const QByteArray& message, engine::BinaryMessenger::ReplyCallback reply) { reply(message); });
    // Shared with the callback, which may still come after a wait that gave up.
    auto back = std::make_shared<EventWaiter>();
    links.hostSide().send(fence, QByteArray("fence"), [back](const QByteArray&) { back->done(); });
    const bool delivered = back->wait(timeoutMs);
    links.appSide().setMessageHandler(fence, {});
    return delivered;
}

} // namespace kavo::test
