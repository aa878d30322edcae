// The account half of restoring a stored session, served by the session lifecycle: the cached user, the
// local binding as a restore, the stored contacts and the account from the server.
#pragma once

#include "session/app_state_ports.h"

#include <functional>
#include <vector>

namespace kavo {

class AppState;
class SessionLifecycle;

class SessionAccountRestore final : public AccountRestorePort {
public:
    using LoadContacts = std::function<QCoro::Task<std::vector<Contact>>()>;

    // AppState is made before its session lifecycle: attach it once both exist, detach before it goes.
    // Without a lifecycle nothing can be restored and every step gives nothing.
    void attach(AppState* state, SessionLifecycle* lifecycle, LoadContacts loadContacts = {});

    QCoro::Task<std::optional<UserAccount>> loadCachedUser() override;
    QCoro::Task<void> bindLocalAccount(UserAccount user) override;
    QCoro::Task<QList<Contact>> loadContacts() override;
    QCoro::Task<std::optional<UserAccount>> refreshAccount() override;
    void sessionStarted() override
    {
        if (sessionStarted_) sessionStarted_();
    }
    // What runs once a restored session is up (the background refreshes of the features).
    void setSessionStarted(std::function<void()> started) { sessionStarted_ = std::move(started); }

private:
    AppState* state_ = nullptr;
    SessionLifecycle* lifecycle_ = nullptr;
    LoadContacts loadContacts_;
    std::function<void()> sessionStarted_;
};

} // namespace kavo
