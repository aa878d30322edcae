// The signed-in user's contacts and pending requests kept in step with the server, and what the user does
// to contacts: ask to add someone, accept or reject a request, block, restore, report, look a user up
// and keep a private note. The list in memory is always the one the local store holds.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kavo {

class AppState;
class ContactKeyPins;
class ContactMessagingPort;
class SessionLifecycle;
class ShowcaseMarksPort;
namespace store {
class LocalStore;
}

class ContactBook final {
public:
    struct Ports {
        std::shared_ptr<ContactMessagingPort> messaging;
        std::shared_ptr<ShowcaseMarksPort> showcase;
    };

    ContactBook(AppState& state, SessionLifecycle& session, store::LocalStore& store, ContactKeyPins& pins,
                Ports ports);
    ~ContactBook();
    ContactBook(const ContactBook&) = delete;
    ContactBook& operator=(const ContactBook&) = delete;

    // One refresh runs at a time: a plain call during a run shares it, a forced one makes the run fetch
    // once more before it answers. True when it ran to its end for the same session. Never fails.
    QCoro::Task<bool> refreshContacts(bool force = false, bool silent = true);

    QCoro::Task<void> requestContact(QString username, std::optional<QString> targetId);
    // Whether a request sent in the last ten minutes awaits its answer: the contacts do not list the user
    // asked for yet. The server tells the asker of no acceptance, so the refreshes watch for it closely.
    [[nodiscard]] bool answerAwaited() const;
    QCoro::Task<void> acceptRequest(QString requestId);
    QCoro::Task<void> rejectRequest(QString requestId);
    QCoro::Task<void> block(Contact contact);
    QCoro::Task<void> report(Contact contact, QString reason);
    // The text to show for the server's outcome. StateError "App is locked" while locked or in the
    // background, "Account changed" when the session changed meanwhile.
    QCoro::Task<QString> restoreBlockedContact(Contact contact);
    // Empty when the session changed or the app locked during the request.
    QCoro::Task<QList<Contact>> loadBlockedContacts();
    // The server's answer as it is; StateError "Account changed" when the session changed meanwhile.
    QCoro::Task<Json> previewContact(QString username);
    QCoro::Task<Json> previewContactById(QString targetId);
    QCoro::Task<void> setContactNote(Contact contact, QString note);
    // The unread incoming messages of removed contacts become read and their hints go; a failure keeps
    // them pending for the next refresh.
    QCoro::Task<void> settleRemovedContactConversations(QSet<QString> ids);

private:
    enum class PassEnd { done, stale };
    QCoro::Task<bool> runRefresh(std::optional<QString> token, bool firstLoad, bool silent);
    QCoro::Task<bool> refreshPasses(std::optional<QString> token, bool silent);
    QCoro::Task<PassEnd> refreshPass(std::optional<QString> token);
    QCoro::Task<void> answerRequest(QString path, QString requestId, bool accepted);
    QCoro::Task<Json> preview(Json body);
    [[nodiscard]] bool sessionIs(const std::optional<QString>& token) const;
    void startSettling(QSet<QString> ids);

    AppState& state_;
    SessionLifecycle& session_;
    store::LocalStore& store_;
    ContactKeyPins& pins_;
    Ports ports_;
    SharedTask<bool> refresh_;
    bool refreshAgain_ = false;
    LifeGuard life_;
};

} // namespace kavo
