// Deep opens: what other parts of the program ask the home to open on the user's behalf (a clicked
// notification's conversation or task, contact requests, group invitations, a social activity, a computer
// waiting for approval, a shared contact card). The home checks every target at each change of the state,
// opens it after the next frame while the account is open and the program is in front, and consumes each
// target once; a target whose page is not provided stays pending.
#pragma once

#include "home/home_deep_open_views.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class HomeScreen;
class HomeSocialController;
struct NotificationOpenRequests;

class HomeDeepOpens final : public QObject {
    Q_OBJECT
public:
    // Listens to the state until it goes with the home, and checks once now.
    HomeDeepOpens(const ScreenContext& context, HomeScreen& home, HomeSocialController* social, HomeDeepOpenViews views);

    // Runs every check in order: approval, requests, invitations, conversation, activity, contact card.
    void check();

    // Signed in, in front and not locked.
    [[nodiscard]] bool accountOpen() const;
    // The social controller's content visibility (else the same conditions for the home's own token), and in front.
    [[nodiscard]] bool contentVisible() const;

private:
    void checkApproval();
    void checkRequests();
    void checkInvitations();
    void checkList(bool invitations);
    void checkConversation();
    void checkActivity();
    void checkCard();
    [[nodiscard]] NotificationOpenRequests* requests() const;
    [[nodiscard]] QString userId() const;
    [[nodiscard]] std::optional<QString> token() const;

    static QCoro::Task<void> openApproval(QPointer<HomeDeepOpens> self,
                                          std::function<QCoro::Task<void>(const ScreenContext&)> open);
    static QCoro::Task<void> openConversation(QPointer<HomeDeepOpens> self, int generation,
                                              std::optional<QString> token, QString peer);
    static QCoro::Task<void> runConversationOpen(QPointer<HomeDeepOpens> self, int generation,
                                                 std::optional<QString> token, QString peer);
    static QCoro::Task<void> openActivity(QPointer<HomeDeepOpens> self, int generation, std::optional<QString> token,
                                          QString user, QString activityId);
    static QCoro::Task<void> runActivityOpen(QPointer<HomeDeepOpens> self, std::function<bool()> current,
                                             QString activityId);
    static QCoro::Task<void> openCard(QPointer<HomeDeepOpens> self, QString accountId);
    void openSocialResource(const QString& name, const std::function<QWidget*()>& page, const QString& activityId);

    ScreenContext context_;
    HomeScreen& home_;
    HomeSocialController* social_;
    HomeDeepOpenViews views_;
    std::optional<QString> homeToken_;

    bool openingApproval_ = false;
    bool openingRequests_ = false;
    bool openingInvitations_ = false;
    bool openingConversation_ = false;
    bool openingActivity_ = false;
    bool cardCheckScheduled_ = false;
    bool openingCard_ = false;
    int failedOpenGeneration_ = 0;
};

// Opens the contact requests page (its body from the views) under "/contacts/requests", starting a forced
// contacts refresh and clearing the requests' notifications. False when no requests page is provided.
bool openContactRequests(const ScreenContext& context, const HomeDeepOpenViews& views);

} // namespace kavo
