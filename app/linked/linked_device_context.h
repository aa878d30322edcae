// What the parts of the linked-computer road share: the services they work over, the neighbours' hooks,
// and the questions about the session they serve (its kind, its endpoint, whether it is still the one).
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class ApiClient;
class AppState;
class ChatMessage;
struct Contact;
class SessionLifecycle;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// What the controller asks of neighbours that are not built into it; every member may stay empty.
struct LinkedDeviceHooks {
    // The desktop bridge: a message from another user was stored (raises the desktop notification).
    std::function<void(const ChatMessage&)> messageArrived;
    // After a round that changed something: hints, badge and media prefetch.
    std::function<QCoro::Task<void>()> present;
    // A contact's primary device presented a key other than the pinned one (user id, pinned, presented).
    std::function<void(const QString&, const QString&, const QString&)> noteContactKeyChange;
    // A stored message was recalled: its media caches, pins, read-once deadline and row go.
    std::function<QCoro::Task<void>(ChatMessage)> removeRecalled;
    // The name a conversation shows for a contact.
    std::function<QString(const Contact&)> displayContactName;
    // This computer's network host name (the default computer name).
    std::function<QString()> hostName;
    // Takes a line for the send log.
    std::function<void(const QString&)> recordDiagnostic;
};

class LinkedDeviceContext final {
public:
    LinkedDeviceContext(AppState& state, SessionLifecycle& lifecycle, crypto::CryptoService& crypto,
                        store::LocalStore& store, LinkedDeviceHooks hooks);
    LinkedDeviceContext(const LinkedDeviceContext&) = delete;
    LinkedDeviceContext& operator=(const LinkedDeviceContext&) = delete;

    // Whether this is a linked computer's session.
    [[nodiscard]] bool active() const;
    // "d:" and the session id on a linked computer, "p" on a primary session.
    [[nodiscard]] QString endpoint() const;
    // Whether the session of this token is still the one signed in.
    [[nodiscard]] bool live(const std::optional<QString>& token) const;
    [[nodiscard]] ApiClient api(const std::optional<QString>& token) const;
    [[nodiscard]] std::optional<QString> signedInUserId() const;
    void notify() const;

    AppState& state;
    SessionLifecycle& lifecycle;
    crypto::CryptoService& crypto;
    store::LocalStore& store;
    const LinkedDeviceHooks hooks;
};

} // namespace kavo
