// Conversation tasks of one AppState: the services every task controller and the delivery service work
// through, and the delivery service itself, made on first use and disposed with the tasks; the state's
// screens find them through the state.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace kavo {

class AppState;
class ApiClient;
class GroupState;
class NotificationsChannel;
class SendDiagnostics;
class SessionClient;
class TaskDeliveryService;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// The last accepted task write, which the task views of that context refresh for.
struct TaskChangeSlice {
    std::optional<QString> taskChangeContext;
    int taskChangeCount = 0;
};

// The pointers outlive the tasks; groups and notifications may be missing.
struct TaskServices {
    SessionClient* session = nullptr;
    crypto::CryptoService* crypto = nullptr;
    store::LocalStore* store = nullptr;
    std::weak_ptr<GroupState> groups;
    std::shared_ptr<NotificationsChannel> notifications;
    SendDiagnostics* diagnostics = nullptr;
};

class Tasks final {
public:
    Tasks(AppState& state, TaskServices services);
    ~Tasks();

    // The tasks of the state, as its screens reach them; none before they are made or once they went.
    [[nodiscard]] static Tasks* of(const AppState& state);
    Tasks(const Tasks&) = delete;
    Tasks& operator=(const Tasks&) = delete;

    [[nodiscard]] AppState& state() const { return state_; }
    [[nodiscard]] const TaskServices& services() const { return services_; }
    // The session's client for the token.
    [[nodiscard]] ApiClient sessionApi(const QString& token) const;
    [[nodiscard]] const TaskChangeSlice& taskChanges() const { return taskChanges_; }
    // An accepted write in the context: the counter rises and AppState notifies.
    void noteTaskChange(const QString& contextId);
    // Made on first use; none once disposed.
    [[nodiscard]] TaskDeliveryService* taskDelivery();
    [[nodiscard]] std::shared_ptr<TaskDeliveryService> taskDeliveryHandle();
    void dispose();

private:
    AppState& state_;
    TaskServices services_;
    std::shared_ptr<TaskDeliveryService> delivery_;
    // A child of the state that points back here, found by of().
    QPointer<QObject> anchor_;
    TaskChangeSlice taskChanges_;
    bool disposed_ = false;
};

} // namespace kavo
