// The pages and sheets the home's deep opens lead to, which their own folders provide: the contact
// requests, the add-contact sheet, the groups sheet, a conversation's tasks, a circle post, the activity
// list and an online game room.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace kavo {

class HomeSocialController;
struct ScreenContext;

// The conversation a task list belongs to: kind "group" with the group id, or "direct" with the contact id.
struct HomeTaskScope {
    QString kind;
    QString id;
    QString name;
    friend bool operator==(const HomeTaskScope&, const HomeTaskScope&) = default;
};

struct HomeDeepOpenViews {
    // The body of the contact requests page.
    std::function<QWidget*(const ScreenContext&)> requestsPage;
    // Both complete when the sheet closes.
    std::function<QCoro::Task<void>(const ScreenContext&, QWidget* context, QString targetId)> addContactSheet;
    std::function<QCoro::Task<void>(const ScreenContext&, QWidget* context)> groupsSheet;
    // The task list of a conversation, showing the given task.
    std::function<QWidget*(const ScreenContext&, const HomeTaskScope&, const QString& taskId)> conversationTasksPage;
    std::function<QWidget*(const ScreenContext&, HomeSocialController*, const QString& postId, const QString& activityId)>
        circleDetailPage;
    std::function<QWidget*(const ScreenContext&, HomeSocialController*)> socialActivityPage;
    // A room outside any space.
    std::function<QWidget*(const ScreenContext&, HomeSocialController*, const QString& roomId)> communityGameRoomPage;
};

} // namespace kavo
