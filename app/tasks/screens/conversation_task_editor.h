// The page that creates or edits a task of a conversation through the tasks page's controller: title,
// details, assignee and due time; it closes itself once the controller reports the save, and forgets
// everything typed the moment the controller stops being visible (a lock, a session change).
#pragma once

#include "base/timestamp.h"
#include "tasks/task_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;

namespace kavo {

class AppState;
class ConversationTaskController;
class TaskText;
class VeradCircleButton;
class VeradTextArea;

class ConversationTaskEditor final : public QWidget {
    Q_OBJECT
public:
    // serial: makes the editor's route name its own.
    ConversationTaskEditor(ConversationTaskController& controller, std::optional<ConversationTask> task, int serial = 0,
                           QWidget* parent = nullptr);
    ~ConversationTaskEditor() override;

    [[nodiscard]] const QString& routeName() const { return routeName_; }
    [[nodiscard]] bool invalidated() const { return invalidated_; }
    [[nodiscard]] const QString& assignee() const { return assignee_; }
    void setAssignee(const QString& id);
    [[nodiscard]] const std::optional<Timestamp>& due() const { return due_; }
    [[nodiscard]] QLineEdit* titleField() const { return title_; }
    [[nodiscard]] QPlainTextEdit* notesField() const { return notes_; }

    // Asks the controller to save and closes the page on success.
    QCoro::Task<void> save();
    // The date sheet, then the time sheet; either cancel leaves the due time as it was.
    QCoro::Task<void> chooseDue();
    QCoro::Task<void> chooseAssignee();

private:
    class FormRow;
    class SaveButton;
    [[nodiscard]] bool visible() const;
    [[nodiscard]] bool saving() const;
    [[nodiscard]] QList<TaskParticipant> participants() const;
    void changed();
    void refresh();
    void limitNotes();

    QPointer<ConversationTaskController> c_;
    AppState& state_;
    const std::optional<ConversationTask> task_;
    const QString routeName_;
    QString assignee_;
    std::optional<Timestamp> due_;
    bool invalidated_ = false;
    QStackedLayout* stack_ = nullptr;
    QLineEdit* title_ = nullptr;
    TaskText* counter_ = nullptr;
    QPlainTextEdit* notes_ = nullptr; // the text of notesBox_
    VeradTextArea* notesBox_ = nullptr;
    FormRow* assigneeField_ = nullptr;
    FormRow* dueRow_ = nullptr;
    VeradCircleButton* clear_ = nullptr;
    TaskText* error_ = nullptr;
    SaveButton* save_ = nullptr;
};

} // namespace kavo
