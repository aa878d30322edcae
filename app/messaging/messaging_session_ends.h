// How the end of a session reaches the messaging services: each gets a session-end port of its own that
// the root joins to the session lifecycle.
#pragma once

#include <memory>

namespace kavo {

class ForegroundModuleNotificationCleanup;
class MediaAvailability;
class NotificationOpening;
class SessionEndPort;
struct Inbox;
struct MessageNotices;

// The badge cancels its session once the generation moved, the hints forget theirs with the session;
// both settle (hints first) before the store closes.
[[nodiscard]] std::shared_ptr<SessionEndPort> noticesSessionEnd(const MessageNotices& notices);
// The read-once deadlines and the pending sync after a push go with the session; the wipe stops the loop
// and forgets its runner.
[[nodiscard]] std::shared_ptr<SessionEndPort> inboxSessionEnd(const Inbox& inbox);
// The media consumed in a session are reported anew in the next one.
[[nodiscard]] std::shared_ptr<SessionEndPort> mediaSessionEnd(std::weak_ptr<MediaAvailability> availability);
// No notification opens the ended session: its targets go, and a running clean-up of shown notifications
// ends at its next check.
[[nodiscard]] std::shared_ptr<SessionEndPort> notificationSessionEnd(std::weak_ptr<NotificationOpening> opening,
                                                                     std::weak_ptr<ForegroundModuleNotificationCleanup> cleanup);

} // namespace kavo
