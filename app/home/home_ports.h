// What the home asks of the neighbours it hosts but does not include: the groups (their lists, a forced
// refresh, the chats badge they add to, the groups sheet) and the social controller made and disposed with
// the home. The root fills them from what exists; without them the home offers direct conversations only.
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class AppState;

// A group as the home lists it.
struct HomeGroup {
    QString id;
    QString title;
    QString status; // "active" for a group the user takes part in
    [[nodiscard]] bool active() const { return status == QLatin1String("active"); }
    friend bool operator==(const HomeGroup&, const HomeGroup&) = default;
};

class HomeGroupsPort {
public:
    virtual ~HomeGroupsPort() = default;
    // Every known group, and the ones the conversation list shows, in their order.
    [[nodiscard]] virtual QList<HomeGroup> groups() const = 0;
    [[nodiscard]] virtual QList<HomeGroup> listedGroups() const = 0;
    // Errors are the caller's to ignore.
    virtual QCoro::Task<void> refreshGroups(bool force) = 0;
    // Unread conversation hints, pending invitations and pending contact requests together.
    [[nodiscard]] virtual int chatActivityCount() const = 0;
    virtual void showGroupsSheet(QWidget* context) = 0;
};

// The session's social controller, made when a home is made and disposed with it.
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
};

struct HomePorts {
    std::shared_ptr<HomeGroupsPort> groups;
    std::function<std::unique_ptr<HomeSocialController>(AppState&)> makeSocial;

    // The ports the home and its list read; the root fills them once at start-up.
    [[nodiscard]] static HomePorts& shared();
};

} // namespace kavo
