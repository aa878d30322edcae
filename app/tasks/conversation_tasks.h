// The task list of one conversation as every task screen sees it: loaded page by page with its roster,
// opened per task, created, edited and moved between statuses with one sealed copy per participant,
// and every result bound to the session it started in.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "messaging/task_scope.h"
#include "tasks/task_cards.h"
#include "tasks/task_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <exception>
#include <map>
#include <optional>

namespace kavo {

class ApiClient;
class AppState;
class Tasks;

class ConversationTaskController final : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRowsPerPage = 50;
    static constexpr int maxRosterSize = 32;
    static constexpr int maxPinPages = 20;

    ConversationTaskController(Tasks& tasks, TaskScope scope, bool pendingOnly = false, QObject* parent = nullptr);
    ~ConversationTaskController() override;

    [[nodiscard]] AppState& state() const { return state_; }
    [[nodiscard]] const TaskScope& scope() const { return scope_; }
    [[nodiscard]] bool pendingOnly() const { return pendingOnly_; }
    [[nodiscard]] const QList<ConversationTask>& tasks() const { return tasks_; }
    [[nodiscard]] const QList<TaskParticipant>& participants() const { return participants_; }
    [[nodiscard]] std::int64_t membershipRevision() const { return membershipRevision_; }
    [[nodiscard]] bool cardsAvailable() const { return cardsAvailable_; }
    [[nodiscard]] const std::optional<QString>& nextCursor() const { return nextCursor_; }
    [[nodiscard]] const std::optional<QString>& focusTaskId() const { return focusTaskId_; }
    // Set by the page or the pin right after construction, before the first load.
    void setFocusTaskId(std::optional<QString> taskId) { focusTaskId_ = std::move(taskId); }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return errorText_; }
    [[nodiscard]] const std::optional<TaskFailureKind>& failure() const { return failure_; }
    // How many pages the last load fetched.
    [[nodiscard]] int pagesLoaded() const { return pagesLoaded_; }

    [[nodiscard]] bool visible() const;
    // False after an authentication, forbidden or unavailable failure.
    [[nodiscard]] bool canAutomaticallyRefresh() const;

    // Completes when the load ended; never fails.
    QCoro::Task<void> load(bool automatic = false, bool more = false);
    // True when the server accepted the create (no task) or the edit.
    QCoro::Task<bool> save(TaskContent content, QString assigneeId, std::optional<ConversationTask> task);
    // Never fails.
    QCoro::Task<void> setStatus(ConversationTask task, QString status);
    void dispose();

    // One row of a list through the checks and the decryption cache, under the captured generations. The
    // row is read before this returns.
    QCoro::Task<ConversationTask> decode(const Json& row, std::uint64_t generation, std::uint64_t sessionGeneration);
    [[nodiscard]] std::uint64_t generation() const { return generation_.current(); }
    [[nodiscard]] std::size_t cachedContents() const { return cache_.size(); }

signals:
    void changed();

private:
    void stateChanged();
    // StateError "Task session ended" unless visible under the captured generations. Static, so that the
    // watch is read before the controller: a wait may resume after the controller went.
    static void check(const ConversationTaskController* self, const LifeGuard::Watch& watch, std::uint64_t generation,
                      std::uint64_t sessionGeneration);
    [[nodiscard]] QList<TaskParticipant> roster(const Json& answer) const;
    [[nodiscard]] ApiClient client() const;
    QCoro::Task<Json> fetchPage(std::optional<QString> cursor, std::optional<QString> known) const;
    QCoro::Task<void> runLoad(bool more, std::uint64_t generation, std::uint64_t sessionGeneration);
    QCoro::Task<std::optional<QString>> creatorKey(QString creatorId);
    // Creators whose key this generation did not know and now does (a pin arrived): their tasks are
    // fetched whole and decoded again.
    QCoro::Task<void> reopenBlockedTasks();
    // The creator's key when this generation already looked it up, else null.
    [[nodiscard]] const std::optional<QString>* knownKey(const QString& creatorId);
    QCoro::Task<ConversationTask> decodeAfterKeyLookup(TaskRow row, std::uint64_t generation, std::uint64_t sessionGeneration);
    [[nodiscard]] TaskOpening opening(std::optional<QString> creatorKey, LifeGuard::Watch watch, std::uint64_t generation,
                                      std::uint64_t sessionGeneration);
    // Refuses a roster whose keys this device cannot vouch for.
    QCoro::Task<void> verifyRoster(QList<TaskParticipant> participants, std::uint64_t generation,
                                   std::uint64_t sessionGeneration);
    QCoro::Task<bool> runSave(TaskContent content, QString assigneeId, std::optional<ConversationTask> task,
                              std::uint64_t generation, std::uint64_t sessionGeneration);
    void accepted(const Json& answer, const QString& taskId, std::int64_t expectedRevision);
    QCoro::Task<void> refreshCommitted(std::uint64_t generation, std::uint64_t sessionGeneration);
    void syncDelivery();
    // `whatFailed` is the task text key of what was tried, shown when the failure has no reason of its own.
    void failed(const std::exception_ptr& error, const std::optional<QString>& taskId, const QString& whatFailed);
    [[nodiscard]] QString errorFor(const std::exception_ptr& error, const QString& whatFailed) const;
    void reset();

    Tasks& owner_;
    AppState& state_;
    // The state may go before the screen that owns this controller (a root's widgets outlive its state).
    QPointer<AppState> stateAlive_;
    const TaskScope scope_;
    const bool pendingOnly_;
    const std::optional<QString> ownerId_;
    const std::optional<QString> token_;
    QString contextId_;
    QList<ConversationTask> tasks_;
    QList<TaskParticipant> participants_;
    std::int64_t membershipRevision_ = 0;
    bool cardsAvailable_ = false;
    std::optional<QString> nextCursor_;
    std::optional<QString> focusTaskId_;
    bool loading_ = false;
    bool saving_ = false;
    std::optional<QString> errorText_;
    std::optional<TaskFailureKind> failure_;
    bool disposed_ = false;
    bool lastVisible_ = false;
    Generation generation_;
    std::optional<QString> listVersion_;
    int pagesLoaded_ = 1;
    SharedTask<void> runningLoad_;
    TaskContentCache cache_;
    // Keys of creators as this device knows them, for the current generation.
    std::map<QString, std::optional<QString>> creatorKeys_;
    std::uint64_t creatorKeysGeneration_ = 0;
    bool reopening_ = false;
    struct KeptSave {
        QString fingerprint;
        QString path;
        Json body;
    };
    struct KeptStatus {
        QString fingerprint;
        Json body;
    };
    std::optional<KeptSave> keptSave_;
    std::optional<KeptStatus> keptStatus_;
    LifeGuard life_;
};

} // namespace kavo
