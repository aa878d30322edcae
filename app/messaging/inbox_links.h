// The inbox's ports over the root's services: the hints and the badge for its closing steps, and the
// background refreshes (contacts, the linked computer's profile, push registration, capabilities).
#pragma once

#include <memory>

namespace kavo {

class ContactBook;
class InboxBadgePort;
class InboxRefreshPort;
class SessionLifecycle;
struct MessageNotices;

[[nodiscard]] std::shared_ptr<InboxBadgePort> inboxNoticesPort(const MessageNotices& notices);
// The book and the session must outlive the port.
[[nodiscard]] std::shared_ptr<InboxRefreshPort> inboxRefreshPort(ContactBook& book, SessionLifecycle& session,
                                                                 const MessageNotices& notices);

} // namespace kavo
