// The strip at the top of a conversation with its open tasks one at a time: the latest card's task
// first, the next one on demand, completed in place by its creator or assignee; it opens the tasks page.
// Its own open-only controller refreshes every 30 s, when its page comes to the front, and at once when
// a task of the same conversation was saved elsewhere (coalesced to one refresh per frame).
#pragma once

#include "base/clock.h"
#include "messaging/task_scope.h"
#include "model/chat_message.h"
#include "tasks/task_cards.h"
#include "tasks/task_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kavo {

class AppState;
class ConversationTaskController;
class Tasks;
class VeradNavigator;

// The card of the latest message (by creation time; the earlier in the list on a tie) that carries one
// for the signed-in user, or none.
[[nodiscard]] std::optional<TaskCardReference> latestConversationTaskCard(
    const std::vector<std::shared_ptr<const ChatMessage>>& messages, const AppState& state);

// The open tasks in the pin's order: the card's task first, then by due time (none, or unreadable: the
// start of 9999), then by task id.
[[nodiscard]] QList<ConversationTask> pinnedTaskOrder(const QList<ConversationTask>& tasks,
                                                      const std::optional<QString>& cardTaskId);

class ConversationTaskPin final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshEvery{30};
    // Narrower windows, or text larger than this at 14 units, show the compact complete control.
    static constexpr int kCompactWidth = 360;

    ConversationTaskPin(Tasks& tasks, TaskScope scope, std::optional<TaskCardReference> latest, QWidget* parent = nullptr);
    ~ConversationTaskPin() override;

    // A new configuration: the same tasks, scope and session only move to a new card's task (and leave the
    // strip as it is when neither the card's task nor its title changed); anything else binds a new controller.
    void reconfigure(Tasks& tasks, TaskScope scope, std::optional<TaskCardReference> latest);

    [[nodiscard]] Tasks& tasks() const { return *tasks_; }
    [[nodiscard]] ConversationTaskController& controller() const { return *c_; }
    [[nodiscard]] const TaskScope& scope() const { return scope_; }
    [[nodiscard]] int shownIndex() const { return shownIndex_; }
    [[nodiscard]] QList<ConversationTask> openTasks() const;
    [[nodiscard]] bool compact() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void bind();
    void unbind();
    void refresh();
    void scheduleRefresh();
    void stateChanged();
    void routeChanged();
    void startTimer();
    void rebuild();
    void dropContent();
    QWidget* pendingStrip();
    QWidget* taskStrip(const QList<ConversationTask>& open);
    QCoro::Task<void> complete(ConversationTask task);
    QCoro::Task<void> open(QString taskId);

    Tasks* tasks_;
    TaskScope scope_;
    std::optional<TaskCardReference> latest_;
    ConversationTaskController* c_ = nullptr;
    ClockTimer timer_;
    bool routeCurrent_ = false;
    bool refreshScheduled_ = false;
    // A change of this conversation arrived after the running load or save began.
    bool changeUnseen_ = false;
    int seenTaskChange_ = 0;
    int shownIndex_ = 0;
    std::optional<QString> boundToken_;
    QMetaObject::Connection stateConnection_;
    std::vector<QPointer<VeradNavigator>> watched_;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    bool wasCompact_ = false;
};

} // namespace kavo
