// The details page of a group conversation: the history search, the jump to the first message, the
// conversation's bubbles and font, and the running of the group: its members with remove and block, the
// rename and the invitations of a manager, deleting the history, leaving or closing. It reads the group
// from the state on every change and closes itself once the group is gone.
#pragma once

#include "base/json.h"
#include "groups/chat_group.h"
#include "groups/screens/group_page_neighbours.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kavo {

class AppState;
class GroupState;
class VeradPageHeader;
struct ChatScreenServices;

// The name a member object gives: its display name, else its username, else empty.
[[nodiscard]] QString groupMemberName(const AppState& state, const Json& member);

class GroupMembersPage final : public QWidget {
    Q_OBJECT
public:
    // found: the id of a message picked in the history search; first: the jump to the first message.
    // The page closes itself with true after a leave, a close or the loss of the group, with false after
    // a jump.
    GroupMembersPage(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> chat,
                     std::weak_ptr<GroupState> groups, QString groupId, std::function<void(QString)> found,
                     std::function<void()> first, QWidget* parent = nullptr);
    ~GroupMembersPage() override;

    // The group as the state lists it now, whatever its status.
    [[nodiscard]] std::optional<ChatGroup> group() const;
    [[nodiscard]] bool manager() const;
    [[nodiscard]] bool fixed() const;
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] QWidget* body() const { return body_; }
    [[nodiscard]] VeradPageHeader* header() const { return header_; }

    // The page's action on the group ("rename", "remove", "invite", "clear", "leave", "close").
    QCoro::Task<void> runAction(QString action, Json body);
    QCoro::Task<void> blockMember(Json member);
    QCoro::Task<void> rename();
    QCoro::Task<void> confirmAndRun(QString question, QString action, Json body);
    QCoro::Task<void> search();
    void jumpToFirst();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] GroupState* groups() const;
    [[nodiscard]] bool routeIsCurrent() const;
    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool unavailable() const;
    [[nodiscard]] QString signature() const;
    void changed();
    void rebuild();
    void buildList(QVBoxLayout* column);
    void setBusy(bool busy);
    void closeWith(bool closed);
    void showFailure(const std::exception& failure);
    void watchUnavailable();

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> chat_;
    std::weak_ptr<GroupState> groups_;
    QString groupId_;
    std::function<void(QString)> found_;
    std::function<void()> first_;
    bool busy_ = false;
    bool closeScheduled_ = false;
    bool rebuildQueued_ = false;
    QString shownSignature_;
    VeradPageHeader* header_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* list_ = nullptr;
    std::vector<QPointer<QWidget>> actionControls_;
};

// Pushes the members page of the group over the navigator of `from` and answers what happened there.
QCoro::Task<GroupDetailsOutcome> openGroupMembersPage(QWidget* from, ScreenContext context,
                                                      std::shared_ptr<const ChatScreenServices> chat,
                                                      std::weak_ptr<GroupState> groups, QString groupId);

} // namespace kavo

namespace kavo::groups {

// Registers the members page as the group conversation page's details, over these services while they live.
void registerGroupMembersPage(AppState& state, std::weak_ptr<const ChatScreenServices> chat,
                              std::weak_ptr<GroupState> groups);

} // namespace kavo::groups
