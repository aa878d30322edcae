// The groups page: the signed-in user's groups with the invitations first, where invitations are joined
// or declined, groups are made and a group is chosen. It refreshes when it opens, on F5 and on retry, and
// shows its list only while the app is unlocked.
#pragma once

#include "groups/chat_group.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kavo {

class GroupState;
class VeradRoundButton;

class GroupsPage final : public QWidget {
    Q_OBJECT
public:
    // open: called with the group the user chose.
    GroupsPage(const ScreenContext& context, std::weak_ptr<GroupState> groups, std::function<void(ChatGroup)> open,
               QWidget* parent = nullptr);
    ~GroupsPage() override;

    [[nodiscard]] bool busy() const { return busy_; }
    // A refresh of the list is on its way.
    [[nodiscard]] bool refreshing() const { return refreshing_ > 0; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    // The groups in the order the list shows them: invitations first, each part in the state's order.
    [[nodiscard]] QList<ChatGroup> shownGroups() const;
    [[nodiscard]] QWidget* body() const { return body_; }
    [[nodiscard]] VeradRoundButton* newGroupButton() const { return newGroup_; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> createGroup();
    QCoro::Task<void> answerInvitation(ChatGroup group, bool join);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] GroupState* groups() const;
    [[nodiscard]] QString signature() const;
    // Runs one page action: ignored while busy or locked; a failure shows in a snack bar.
    QCoro::Task<void> pageAction(std::function<QCoro::Task<void>()> action);
    void changed();
    void rebuild();
    void setBusy(bool busy);
    void close();
    // Arrow keys move between the rows' stops.
    bool moveFocus(QWidget* from, int step);

    ScreenContext context_;
    std::weak_ptr<GroupState> groups_;
    std::function<void(ChatGroup)> open_;
    bool busy_ = false;
    int refreshing_ = 0;
    std::optional<QString> error_;
    bool rebuildQueued_ = false;
    QString shownSignature_;
    VeradRoundButton* close_ = nullptr;
    QLabel* title_ = nullptr;
    VeradRoundButton* newGroup_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* list_ = nullptr;
    std::vector<QPointer<QWidget>> actionControls_;
    std::vector<QPointer<QWidget>> stops_;
};

} // namespace kavo
