// The task list of one conversation: its own controller refreshed every 8 s while the page is in front,
// the filter chips, the rows with their completion toggle and actions, and the way into the task editor.
#pragma once

#include "base/clock.h"
#include "messaging/task_scope.h"
#include "tasks/task_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class ConversationTaskController;
class Tasks;
class TaskText;
class TaskToolbar;
class VeradCircleButton;
class VeradFilterBar;

// "all", "mine", "todo", "done".
[[nodiscard]] const QStringList& taskFilters();

// The tasks the filter lets through, in the order the page shows them: the first task, open before closed,
// then by due time with a task without one (or without readable content) due at the start of 9999.
[[nodiscard]] QList<ConversationTask> shownTasks(const QList<ConversationTask>& tasks, const QString& filter,
                                                 const QString& ownId, const std::optional<QString>& firstTaskId);

class ConversationTasksPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshEvery{8};

    ConversationTasksPage(Tasks& tasks, TaskScope scope, std::optional<QString> taskId, QWidget* parent = nullptr);
    ~ConversationTasksPage() override;

    [[nodiscard]] ConversationTaskController& controller() const { return *c_; }
    [[nodiscard]] const TaskScope& scope() const { return scope_; }
    [[nodiscard]] const QString& filter() const { return filter_; }
    void setFilter(const QString& filter);
    [[nodiscard]] QList<ConversationTask> shown() const;

    // The editor for a new task (none) or for the task; once it closed, the list loads again.
    QCoro::Task<void> edit(std::optional<ConversationTask> task = std::nullopt);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool inFront() const;
    [[nodiscard]] QString ownId() const;
    void startTimer();
    void tick();
    void manualLoad();
    void rebuild();
    QWidget* row(const ConversationTask& task);
    QCoro::Task<void> showActions(ConversationTask task);

    Tasks& tasks_;
    const TaskScope scope_;
    const std::optional<QString> firstTaskId_;
    ConversationTaskController* c_;
    QString filter_ = QStringLiteral("all");
    ClockTimer timer_;
    TaskToolbar* toolbar_ = nullptr;
    VeradCircleButton* refresh_ = nullptr;
    VeradCircleButton* create_ = nullptr;
    QWidget* body_ = nullptr;
    VeradFilterBar* filters_ = nullptr;
    QWidget* loadingBar_ = nullptr;
    TaskText* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    int editors_ = 0;
};

// Pushes the tasks page of the scope on the navigator the widget stands in, showing the task first;
// completes when the page closed (at once when there is no navigator).
QCoro::Task<void> openConversationTasksPage(QWidget* from, Tasks& tasks, TaskScope scope, std::optional<QString> taskId);

} // namespace kavo
