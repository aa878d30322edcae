// What the contact screens reach the program through: the contact book, the session's server client,
// the text send of the outbox and the share sheet. The entry puts one on the state; the screens find it
// with of(state) and do nothing without one.
#pragma once

#include "base/json.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class ContactBook;
class SessionClient;
class ShareSheet;

struct ContactScreenPorts {
    ContactBook* book = nullptr;
    SessionClient* session = nullptr;
    // Queues the text in the contact's conversation and completes once it is sent.
    std::function<QCoro::Task<void>(Contact contact, QString text, bool readOnce)> sendText;
    // None: the platform's.
    std::shared_ptr<ShareSheet> shareSheet;
};

class ContactScreenServices final : public QObject {
    Q_OBJECT
public:
    // Replaces the state's earlier services.
    ContactScreenServices(AppState& state, ContactScreenPorts ports);

    [[nodiscard]] static ContactScreenServices* of(const AppState& state);
    [[nodiscard]] const ContactScreenPorts& ports() const { return ports_; }

    // GET and POST through the session's client for the current token; StateError "Account changed" when
    // the session changed meanwhile.
    QCoro::Task<Json> get(QString path);
    QCoro::Task<Json> post(QString path, Json body);
    [[nodiscard]] std::shared_ptr<ShareSheet> shareSheet() const;

private:
    AppState& state_;
    ContactScreenPorts ports_;
};

// Through the state's services; StateError when there are none.
QCoro::Task<Json> previewContact(AppState& state, QString username);
QCoro::Task<Json> previewContactById(AppState& state, QString targetId);
QCoro::Task<void> requestContact(AppState& state, QString username, QString targetId);
QCoro::Task<void> acceptRequest(AppState& state, QString requestId);
QCoro::Task<void> rejectRequest(AppState& state, QString requestId);
QCoro::Task<void> setContactNote(AppState& state, Contact contact, QString note);

} // namespace kavo
