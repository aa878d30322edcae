// Restoring a stored session's account through the session lifecycle: the cached user, the binding as a
// restore, the stored contacts and, without a cached user, the account from the server.
#include "session/session_account_restore.h"
#include "tests/session/session_fakes.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

TEST_F(SessionTest, TheRestoreGoesThroughTheLifecycleOnceAttached)
{
    AppState& state = start();
    secrets->write(QStringLiteral("cached_user"), QStringLiteral(R"({"id":"u1","username":"ann"})"));
    SessionAccountRestore restore;
    EXPECT_FALSE(finish(restore.loadCachedUser())) << "nothing is restored before the lifecycle exists";

    restore.attach(&state, lifecycle.get(), []() -> QCoro::Task<std::vector<Contact>> {
        Contact stored;
        stored.id = QStringLiteral("c1");
        co_return std::vector<Contact>{stored};
    });
    const std::optional<UserAccount> cached = finish(restore.loadCachedUser());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->username, QStringLiteral("ann"));
    finish(restore.bindLocalAccount(*cached));
    // A session restored at start owns the older unnamed database.
    EXPECT_EQ(recorder->steps, QStringList{QStringLiteral("store.select u1 legacy")});
    EXPECT_EQ(state.session().boundAccountId, QStringLiteral("u1"));
    const QList<Contact> contacts = finish(restore.loadContacts());
    ASSERT_EQ(contacts.size(), 1);
    EXPECT_EQ(contacts.first().id, QStringLiteral("c1"));
}

TEST_F(SessionTest, WithoutACachedUserTheRestoreAsksTheServer)
{
    AppState& state = start();
    SessionAccountRestore restore;
    restore.attach(&state, lifecycle.get());
    state.session().token = QStringLiteral("tok-1");
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"user":{"id":"u2","username":"bea"}})"));
    const std::optional<UserAccount> fetched = finish(restore.refreshAccount());
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->id, QStringLiteral("u2"));
    EXPECT_EQ(state.session().boundAccountId, QStringLiteral("u2"));
    EXPECT_TRUE(finish(restore.loadContacts()).isEmpty()) << "no contact loader: none";

    // A refused token is cleared and gives no account.
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"detail":"Invalid token"})", 401));
    state.session().user.reset();
    EXPECT_FALSE(finish(restore.refreshAccount()));
    EXPECT_FALSE(state.session().token);

    restore.attach(nullptr, nullptr);
    EXPECT_FALSE(finish(restore.refreshAccount()));
}

} // namespace
} // namespace kavo::test
