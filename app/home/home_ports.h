// What the home asks of the neighbours it hosts but does not include: the groups (their lists and members,
// a forced refresh, the chats badge they add to, the groups sheet) and the social controller made and disposed with
// the home. The root fills them from what exists; without them the home offers direct conversations only.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace kavo {

class AppState;
struct ScreenContext;

// A group as the home lists it.
struct HomeGroup {
    QString id;
    QString title;
    QString status; // "active" for a group the user takes part in
    // Each member as the server describes it ("id", "display_name", "username"); the list names senders.
    Json members = Json::array();
    [[nodiscard]] bool active() const { return status == QLatin1String("active"); }
    friend bool operator==(const HomeGroup&, const HomeGroup&) = default;
};

class HomeGroupsPort {
public:
    virtual ~HomeGroupsPort() = default;
    // Every known group, and the ones the conversation list shows, in their order.
    [[nodiscard]] virtual QList<HomeGroup> groups() const = 0;
    [[nodiscard]] virtual QList<HomeGroup> listedGroups() const = 0;
    // The member objects of every known group as the server sent them, group after group in their order.
    [[nodiscard]] virtual QList<Json> groupMembers() const { return {}; }
    // Errors are the caller's to ignore.
    virtual QCoro::Task<void> refreshGroups(bool force) = 0;
    // Unread conversation hints, pending invitations and pending contact requests together.
    [[nodiscard]] virtual int chatActivityCount() const = 0;
    // The groups the user is invited to and has not answered.
    [[nodiscard]] virtual int groupInvitationCount() const { return 0; }
    virtual void showGroupsSheet(QWidget* context) = 0;
};

// The session's social controller, made when a home is made and disposed with it.
class SocialController;

class HomeSocialController {
public:
    virtual ~HomeSocialController() = default;
    [[nodiscard]] virtual bool contentVisible() const = 0;
    // Errors are the caller's to ignore.
    virtual QCoro::Task<void> start() = 0;
    // The unread count of an activity kind ("channel" for the circle).
    [[nodiscard]] virtual int unreadFor(const QString& kind) const = 0;
    // The server gave no per-kind counts and the total is above 0.
    [[nodiscard]] virtual bool unreadWithoutKinds() const { return false; }
    // Runs the listener after each change of the counts or the content, while the context lives.
    virtual void whenChanged(QObject* context, std::function<void()> listener)
    {
        (void)context;
        (void)listener;
    }

    // What the deep opens of activity ask of it. Social features as last reported, none before the first answer.
    [[nodiscard]] virtual std::optional<bool> socialEnabled() const { return std::nullopt; }
    // Whether social features are on (force: asked again).
    virtual QCoro::Task<bool> ensureCapabilities(bool) { co_return false; }
    virtual QCoro::Task<Json> get(QString) { co_return Json::object(); }
    // Whether an activity kind can be opened at all.
    [[nodiscard]] virtual bool openableEventKind(const Json&) const { return false; }
    // Marks an event read on the server (and refreshes the activity).
    virtual QCoro::Task<void> readEvent(QString) { co_return; }
    // Records an event as read here only and clears its system notification.
    virtual QCoro::Task<void> recordEventRead(QString) { co_return; }
    // Open social pages reload.
    virtual void invalidateContent() {}
    // The message bar of a failed request.
    virtual void showError(QWidget*, std::exception_ptr) {}
    // The social client itself, for the views that talk to the game server (the hall); none in a fake.
    [[nodiscard]] virtual SocialController* socialController() { return nullptr; }
};

// The computer waiting for approval on this (primary) device.
class HomeApprovalsPort {
public:
    virtual ~HomeApprovalsPort() = default;
    // A request waits and its page can be opened.
    [[nodiscard]] virtual bool pending() const = 0;
    // Takes the request (it is presented once) and gives the open of its page, which completes when the page
    // closes; empty when no request was left.
    [[nodiscard]] virtual std::function<QCoro::Task<void>(const ScreenContext&)> take() = 0;
};

struct HomePorts {
    std::shared_ptr<HomeGroupsPort> groups;
    std::function<std::unique_ptr<HomeSocialController>(AppState&)> makeSocial;
    std::shared_ptr<HomeApprovalsPort> approvals;
    // The contacts and requests from the server; errors are the caller's to ignore.
    std::function<QCoro::Task<void>(bool force)> refreshContacts;
    // Everything the account shows from the server (the conversation list's pull); a failure other than
    // a session error sets the status line.
    std::function<QCoro::Task<void>()> refreshAll;

    // The program's ports the home and its list read; the root fills them at start-up.
    [[nodiscard]] static HomePorts& of(AppState& state);
    // The program's ports when they were made; none before.
    [[nodiscard]] static const HomePorts* find(const AppState& state);
};

} // namespace kavo
