// The stored session's account, restored through the session lifecycle.
#include "session/session_account_restore.h"

#include "session/app_state.h"
#include "session/session_lifecycle.h"

namespace kavo {

void SessionAccountRestore::attach(AppState* state, SessionLifecycle* lifecycle, LoadContacts loadContacts)
{
    state_ = state;
    lifecycle_ = lifecycle;
    loadContacts_ = std::move(loadContacts);
}

QCoro::Task<std::optional<UserAccount>> SessionAccountRestore::loadCachedUser()
{
    if (!lifecycle_) co_return std::optional<UserAccount>();
    auto load = lifecycle_->loadCachedUser();
    co_return co_await std::move(load);
}

QCoro::Task<void> SessionAccountRestore::bindLocalAccount(UserAccount user)
{
    // A session restored at start owns the unnamed database of older versions.
    if (lifecycle_) co_await lifecycle_->bindLocalAccount(std::move(user), true);
}

QCoro::Task<QList<Contact>> SessionAccountRestore::loadContacts()
{
    QList<Contact> contacts;
    if (!loadContacts_) co_return contacts;
    auto load = loadContacts_();
    const std::vector<Contact> stored = co_await std::move(load);
    for (const Contact& contact : stored) contacts.append(contact);
    co_return contacts;
}

QCoro::Task<std::optional<UserAccount>> SessionAccountRestore::refreshAccount()
{
    if (!lifecycle_ || !state_) co_return std::optional<UserAccount>();
    auto refresh = lifecycle_->refreshAll(true);
    (void)co_await std::move(refresh);
    // The lifecycle sets the user when the server answered; a failed refresh leaves none.
    co_return std::optional<UserAccount>(state_->session().user);
}

} // namespace kavo
