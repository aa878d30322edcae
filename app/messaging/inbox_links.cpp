// The inbox's calls into the hints, the badge, the contact book, the session and push registration.
#include "messaging/inbox_links.h"

#include "base/async.h"
#include "messaging/inbox_ports.h"
#include "messaging/message_hints.h"
#include "messaging/message_notices_setup.h"
#include "messaging/push_registration.h"
#include "messaging/unread_badge_service.h"
#include "session/contact_book.h"
#include "session/session_lifecycle.h"

namespace kavo {
namespace {

// Adapts the notice services, contact book and session to the two ports the inbox calls, so the
// inbox needs none of their types. Hints, badge and push registration are held weakly and locked
// for each call; a missing one gives a neutral result. The hints and badge calls that return tasks
// are awaited through to the service, except for queueing the unread state, while the refreshes
// are started and left to run on their own.
class InboxNotices final : public InboxBadgePort {
public:
    explicit InboxNotices(const MessageNotices& notices) : hints_(notices.hints), badge_(notices.badge) {}

    QCoro::Task<bool> reloadMessageHints(bool notify) override
    {
        const auto hints = hints_.lock();
        // False here means no reload took place, since the hints are gone.
        if (!hints) co_return false;
        auto reloading = hints->reloadMessageHints(notify);
        co_return co_await std::move(reloading);
    }
    [[nodiscard]] std::optional<std::uint64_t> hintsReadCounter() const override
    {
        const auto hints = hints_.lock();
        // No value is returned when the hints are gone, the same type of answer they can give
        // themselves, so callers handle one case.
        return hints ? hints->lastReadChangeCounter() : std::nullopt;
    }
    void refreshLocalUnreadHints() override
    {
        if (const auto hints = hints_.lock()) hints->noteStoreChanged();
    }
    QCoro::Task<void> syncMessageNotificationBadge(QStringList readMessageIds, bool reconcileDelivered) override
    {
        const auto badge = badge_.lock();
        if (!badge) co_return;
        auto syncing = badge->syncMessageNotificationBadge(std::move(readMessageIds), reconcileDelivered);
        co_await std::move(syncing);
    }
    QCoro::Task<void> queueUnreadState(QStringList consumeIds) override
    {
        // Queueing is a plain call, so this task has nothing to await and ends without suspending;
        // its end says only that the ids were handed over.
        if (const auto badge = badge_.lock()) badge->queueUnreadState(std::move(consumeIds));
        co_return;
    }
    QCoro::Task<void> reconcileUnreadInbox(QString token, std::function<QCoro::Task<bool>()> pass) override
    {
        const auto badge = badge_.lock();
        // The pass is not run when the badge is gone, so work placed inside it must not be counted
        // on to happen.
        if (!badge) co_return;
        auto reconciling = badge->reconcileUnreadInbox(std::move(token), std::move(pass));
        co_await std::move(reconciling);
    }

private:
    std::weak_ptr<MessageHints> hints_;
    std::weak_ptr<UnreadBadgeService> badge_;
};

class InboxRefreshes final : public InboxRefreshPort {
public:
    // The book and the session are kept as plain references and must outlive this port; push
    // registration may go earlier, which turns its refresh into a no-op.
    InboxRefreshes(ContactBook& book, SessionLifecycle& session, const MessageNotices& notices)
        : book_(book), session_(session), push_(notices.push)
    {
    }

    void refreshContacts() override { fireAndForget(book_.refreshContacts(false, true), "the contacts refresh"); }
    [[nodiscard]] bool contactAnswerAwaited() const override { return book_.answerAwaited(); }
    void refreshLinkedDeviceProfile() override
    {
        fireAndForget(session_.refreshLinkedDeviceProfile(), "the linked computer's profile");
    }
    void refreshPushRegistration(bool force) override
    {
        if (const auto push = push_.lock()) fireAndForget(push->refreshPushRegistration(force), "the push registration");
    }
    void registerDocumentCapability() override
    {
        fireAndForget(session_.registerDocumentCapability(), "the document capability");
    }

private:
    ContactBook& book_;
    SessionLifecycle& session_;
    std::weak_ptr<PushRegistration> push_;
};

} // namespace

std::shared_ptr<InboxBadgePort> inboxNoticesPort(const MessageNotices& notices)
{
    // The port shares ownership of itself only: it keeps weak pointers to the services and does
    // not prolong their lives.
    return std::make_shared<InboxNotices>(notices);
}

std::shared_ptr<InboxRefreshPort> inboxRefreshPort(ContactBook& book, SessionLifecycle& session,
                                                   const MessageNotices& notices)
{
    return std::make_shared<InboxRefreshes>(book, session, notices);
}

} // namespace kavo
