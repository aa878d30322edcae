// The group list's refresh: when it asks the server, the pins it sets, the cache it reads and writes, the
// invitations it clears and the derived views.
#include "base/json.h"
#include "base/workers.h"
#include "groups/group_cache.h"
#include "tests/groups/groups_fixture.h"
#include "tests/support/fake_linked_routes.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The subclass and the alias both stand for GroupsTest. They give the refresh and the cache tests
// a suite name each while sharing one set-up.
class GroupRefresh : public GroupsTest {};
using GroupCache = GroupsTest;

TEST_F(GroupRefresh, NoRequestWithoutAnUnlockedPrimarySessionInFront)
{
    routes.addGroup(threeMembers());
    // Three obstacles are tried one at a time, each undone before the next: the app in the
    // background, the lock, and a session without a user. The calls are forced, so the silence
    // cannot be put down to the pause between unforced refreshes.
    state_->lock().foreground = false;
    runSync(groups->refreshGroups(true));
    state_->lock().foreground = true;
    lockWithPassword();
    runSync(groups->refreshGroups(true));
    unlock();
    const std::optional<UserAccount> own = state_->session().user;
    state_->session().user.reset();
    runSync(groups->refreshGroups(true));
    state_->session().user = own;
    EXPECT_EQ(routes.listRequests(), 0);
    // A refresh that was not made must not count as a known, empty list.
    EXPECT_FALSE(groups->groupsLoaded());
}

TEST_F(GroupRefresh, ALinkedComputerNeverAsksForTheList)
{
    routes.addGroup(threeMembers());
    const std::optional<QString> primary = state_->session().token;
    // The token is made to expire a day ahead of the virtual clock: microseconds are divided down
    // to seconds and 86400 is added. An expired token therefore cannot be the reason why no
    // request is made.
    state_->session().token = linkedTestToken(QStringLiteral("a"), QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab"),
                                              clock.now().micros() / 1'000'000 + 86400);
    runSync(groups->refreshGroups(true));
    runSync(groups->refreshGroups());
    EXPECT_EQ(server.count("GET", QStringLiteral("/groups")), 0);
    EXPECT_FALSE(groups->groupsLoaded());
    // Control case: with the first token back, the same call does reach the server, so the token
    // alone made the difference.
    state_->session().token = primary;
    runSync(groups->refreshGroups(true));
    EXPECT_EQ(routes.listRequests(), 1);
}

TEST_F(GroupRefresh, UnforcedCallsCoalesceForFourSecondsAndForcedOnesAlwaysAsk)
{
    routes.addGroup(threeMembers());
    // The virtual clock stands still between these two calls, so the second falls inside the pause
    // and adds no request.
    runSync(groups->refreshGroups());
    runSync(groups->refreshGroups());
    EXPECT_EQ(routes.listRequests(), 1);
    runSync(groups->refreshGroups(true));
    EXPECT_EQ(routes.listRequests(), 2);
    // Exactly four seconds after the forced refresh, which is the edge of the pause: at four
    // seconds an unforced call asks again, bringing the count from 2 to 3.
    clock.advance(std::chrono::seconds(4));
    runSync(groups->refreshGroups());
    EXPECT_EQ(routes.listRequests(), 3);
    ASSERT_EQ(groups->slice().groups.size(), 1);
}

TEST_F(GroupRefresh, AForcedCallDuringAHeldRefreshWaitsAndAsksAgain)
{
    routes.addGroup(threeMembers());
    // Keeps the server's answer back, so the first refresh is still under way when the forced one
    // starts.
    server.hold("GET", QStringLiteral("/groups"));
    bool unforcedDone = false;
    bool forcedDone = false;
    // The coroutine gets its pointers as parameters, not as captures. Parameters are copied into
    // the coroutine's frame, but captures live in the lambda object, which is gone at the end of
    // this statement while the coroutine is still suspended.
    fireAndForget([](GroupState* g, bool* done) -> QCoro::Task<void> { co_await g->refreshGroups(); *done = true; }(groups.get(), &unforcedDone), "t");
    waitFor([&] { return server.requests().size() == 1; });
    fireAndForget([](GroupState* g, bool* done) -> QCoro::Task<void> { co_await g->refreshGroups(true); *done = true; }(groups.get(), &forcedDone), "t");
    // Lifted before the held answer is released. In the other order the forced call's own request
    // could be held too, with nothing left to release it.
    server.unhold("GET", QStringLiteral("/groups"));
    server.releaseHeld();
    waitFor([&] { return forcedDone && unforcedDone; });
    // Two requests: the forced call does not settle for the answer already on its way, which may
    // be older than the change it was made for.
    EXPECT_EQ(routes.listRequests(), 2);
}

TEST_F(GroupRefresh, PinsOnlyFirstSeenKeysOfActiveMembers)
{
    server::GroupRoutes::Group group = threeMembers();
    // Two members who must not be pinned: d has a key but is only invited, e is active but has an
    // empty key. A pin is filed under group and member, as in g1:b.
    group.members.push_back({QStringLiteral("d"), QStringLiteral("invited"), QStringLiteral("dkey")});
    group.members.push_back({QStringLiteral("e"), QStringLiteral("active"), QString()});
    routes.addGroup(group);
    runSync(groups->refreshGroups(true));
    const auto& pins = groups->slice().keyPins;
    EXPECT_EQ(pins.at(QStringLiteral("g1:b")), bKey);
    EXPECT_FALSE(pins.contains(QStringLiteral("g1:d")));
    EXPECT_FALSE(pins.contains(QStringLiteral("g1:e")));
    // The server's key for b changes, but the pin must not follow it: it records the first key
    // seen, not the latest.
    routes.rotateKey(QStringLiteral("g1"), QStringLiteral("b"), QStringLiteral("other"));
    runSync(groups->refreshGroups(true));
    EXPECT_EQ(groups->slice().keyPins.at(QStringLiteral("g1:b")), bKey);
}

TEST_F(GroupRefresh, KeepsActiveAndInvitedAndClearsGoneInvitations)
{
    // The user is an active member here, so it is the archived flag alone that keeps g0 out of the
    // slice.
    server::GroupRoutes::Group archived = threeMembers();
    archived.id = QStringLiteral("g0");
    archived.archived = true;
    routes.addGroup(archived);
    for (const char* id : {"g2", "g3", "g4"}) {
        server::GroupRoutes::Group invited = threeMembers();
        invited.id = QString::fromLatin1(id);
        // The member at index 0 is the user, so g2, g3 and g4 are invitations to the user.
        invited.members[0].status = QStringLiteral("invited");
        routes.addGroup(invited);
    }
    runSync(groups->refreshGroups(true));
    EXPECT_EQ(groups->slice().groups.size(), 3);
    EXPECT_EQ(groups->groupInvitationCount(), 3);
    EXPECT_EQ(groups->groupInvitationLabel(), QStringLiteral("3 group invitations awaiting your response"));
    // The invitations end in two ways: g2 is accepted and g3 no longer lists the user. Only g4 is
    // left, so the count falls from 3 to 1.
    routes.group(QStringLiteral("g2")).members[0].status = QStringLiteral("active");
    routes.group(QStringLiteral("g3")).members.erase(routes.group(QStringLiteral("g3")).members.begin());
    runSync(groups->refreshGroups(true));
    // Both ended invitations are cleared in one call, and the first refresh, which only brought
    // new ones, cleared nothing.
    EXPECT_EQ(notifications->calls, QStringList{QStringLiteral("clearGroupInvitationNotifications g2,g3")});
    EXPECT_EQ(groups->groupInvitationCount(), 1);
    EXPECT_GE(badgeResyncs, 2);
}

TEST_F(GroupRefresh, TheInvitationLabelTakesTheFormOfItsCountInTheInterfaceLanguage)
{
    server::GroupRoutes::Group invited = threeMembers();
    invited.members[0].status = QStringLiteral("invited");
    routes.addGroup(invited);
    runSync(groups->refreshGroups(true));
    ASSERT_EQ(groups->groupInvitationCount(), 1);
    // One invitation in four languages. There is no refresh between the cases, so the label must
    // be put together on each call from the count and the language then in force.
    const struct {
        AppLanguage language;
        const char* label;
    } cases[] = {
        {AppLanguage::en, "1 group invitation awaiting your response"},
        {AppLanguage::es, "1 invitación a grupo pendiente"},
        {AppLanguage::ru, "Приглашений в группы: 1"},
        {AppLanguage::ja, "グループへの招待が1件届いています"},
    };
    for (const auto& c : cases) {
        // The configuration is replaced as a whole, so the server's address has to be handed over
        // again along with the language.
        state_->saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), c.language));
        EXPECT_EQ(groups->groupInvitationLabel(), QString::fromUtf8(c.label)) << appLanguageName(c.language).toStdString();
    }
}

TEST_F(GroupRefresh, AnInvitationSentAwaitsItsAnswerWhileItsMemberIsInvitedOrUntilTenMinutesPass)
{
    // The fake server has to know d and e as users before they can be invited.
    routes.addUser("tok-d", QStringLiteral("d"));
    routes.addUser("tok-e", QStringLiteral("e"));
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    EXPECT_FALSE(groups->invitationAnswerAwaited());
    // Fetches the group anew on each call, because the refresh between the two invitations may
    // have changed what the state holds.
    const auto invite = [&](const char* id) {
        return runSync(groups->groupAction(*groups->activeGroup(QStringLiteral("g1")), QStringLiteral("invite"),
                                           Json{{"user_id", id}}));
    };
    ASSERT_TRUE(invite("d"));
    EXPECT_TRUE(groups->invitationAnswerAwaited());
    // D accepts: the next refresh lists d as active.
    for (server::GroupRoutes::Member& member : routes.group(QStringLiteral("g1")).members)
        if (member.id == u"d") member.status = QStringLiteral("active");
    runSync(groups->refreshGroups(true));
    EXPECT_FALSE(groups->invitationAnswerAwaited());

    // One never answered is watched for ten minutes.
    ASSERT_TRUE(invite("e"));
    EXPECT_TRUE(groups->invitationAnswerAwaited());
    // Nothing is refreshed from here on, so only the time can end the wait: after nine minutes it
    // still runs, and at exactly ten it is over.
    clock.advance(std::chrono::minutes(9));
    EXPECT_TRUE(groups->invitationAnswerAwaited());
    clock.advance(std::chrono::minutes(1));
    EXPECT_FALSE(groups->invitationAnswerAwaited());
}

TEST_F(GroupRefresh, UnavailableOnlyOnceTheListIsKnownAndRetiredGroupsNeedUnread)
{
    server::GroupRoutes::Group order = threeMembers();
    order.id = QStringLiteral("order-1");
    routes.addGroup(order);
    // Before the first answer an unknown id says nothing about the group, so it must not be
    // reported as unavailable.
    EXPECT_FALSE(groups->isGroupUnavailable(QStringLiteral("gx")));
    runSync(groups->refreshGroups(true));
    EXPECT_TRUE(groups->isGroupUnavailable(QStringLiteral("gx")));
    // An order group present in the answer is available even though listedGroups() leaves it out
    // while it has no unread messages.
    EXPECT_FALSE(groups->isGroupUnavailable(QStringLiteral("order-1")));
    EXPECT_TRUE(groups->listedGroups().isEmpty());
    // The unread count is filed under the conversation's id, which is "group:" and the group's id.
    unread[QStringLiteral("group:order-1")] = 2;
    EXPECT_EQ(groups->listedGroups().size(), 1);
    // Counts the unread messages, not the groups holding them: one group with 2 unread gives 2.
    EXPECT_EQ(groups->chatActivityCount(), 2);
    // Under the lock the list no longer counts as known, so the answer for gx goes back to false.
    lockWithPassword();
    EXPECT_FALSE(groups->isGroupUnavailable(QStringLiteral("gx")));
}

TEST_F(GroupCache, AnUnchangedAnswerWritesNothing)
{
    routes.addGroup(threeMembers());
    int writes = 0;
    // Counts the writes of this one entry; the comparison adds 1 for its key and 0 for another.
    secrets->beforeWrite = [&](const QString& key) { writes += key == groupCacheKey(QStringLiteral("a")); };
    runSync(groups->refreshGroups(true));
    EXPECT_EQ(writes, 1);
    runSync(groups->refreshGroups(true));
    EXPECT_EQ(writes, 1);
    // The key is spelled out here on purpose of the check: it fixes the form under which the entry
    // is stored, which a call to groupCacheKey alone would not show.
    const Json stored = parseJson(*secrets->read(QStringLiteral("groups:a")));
    EXPECT_EQ(stored["groups"].size(), 1u);
    EXPECT_EQ(QString::fromStdString(stored["keys"]["g1:c"].get<std::string>()), cKey);
}

TEST_F(GroupCache, AWriteThatOverlapsTheSessionsEndIsDeletedAndALaterOneIsNotMade)
{
    const QString key = groupCacheKey(QStringLiteral("a"));
    // A change to the cache receives the current content and returns the new one. This one
    // appends, so a leftover from an earlier write would show as a second group at the end of the
    // test.
    const auto addGroup = [](Json cache) {
        cache["groups"].push_back(Json{{"id", "g1"}});
        return cache;
    };
    // The session ends while the entry is being written.
    secrets->beforeWrite = [&](const QString& written) {
        // Runs when the write has already been decided on, so the session's end comes too late to
        // prevent it. The entry has to be removed afterwards.
        if (written == key) state_->sessionGeneration().advance();
    };
    runSync(groups->updateGroupCache(QStringLiteral("a"), addGroup));
    EXPECT_FALSE(secrets->read(key).has_value());

    // Writes still running or queued when the session ends are not made at all; the long one is encoded
    // on a worker, so it is still running at the end.
    secrets->beforeWrite = {};
    // Clears the hook, which would otherwise end the session again during the writes that follow.
    const auto addLongKey = [](Json cache) {
        cache["keys"]["g1:b"] = std::string(70000, 'k');
        return cache;
    };
    SharedTask<void> first(groups->updateGroupCache(QStringLiteral("a"), addLongKey));
    SharedTask<void> second(groups->updateGroupCache(QStringLiteral("a"), addGroup));
    // Makes sure the long write is really still running. Had it finished already, the rest would
    // not test an overlap.
    ASSERT_FALSE(first.isDone());
    state_->sessionGeneration().advance();
    // Both tasks must have ended before the entry is looked for, or a late write could slip in
    // after the check.
    waitFor([&] { return first.isDone() && second.isDone(); });
    EXPECT_FALSE(secrets->read(key).has_value());

    // In the current session the write stays.
    runSync(groups->updateGroupCache(QStringLiteral("a"), addGroup));
    ASSERT_TRUE(secrets->read(key).has_value());
    // Exactly one group: none of the three writes from the ended sessions left its content behind.
    EXPECT_EQ(parseJson(*secrets->read(key))["groups"].size(), 1u);
}

TEST_F(GroupCache, ALockForgetsThePinsAndTheNextRefreshRestoresThemFromTheCache)
{
    routes.addGroup(threeMembers());
    runSync(groups->refreshGroups(true));
    lockWithPassword();
    // The lock drops the pins from memory but keeps the groups, so the list can still be shown
    // from the slice.
    EXPECT_TRUE(groups->slice().keyPins.empty());
    EXPECT_EQ(groups->slice().groups.size(), 1);
    unlock();
    // The server now reports another key: the restored pin stays.
    routes.rotateKey(QStringLiteral("g1"), QStringLiteral("b"), QStringLiteral("swapped"));
    runSync(groups->refreshGroups());
    // Had the pins not come back from the cache, b would have looked like a member seen for the
    // first time and "swapped" would have been pinned.
    EXPECT_EQ(groups->slice().keyPins.at(QStringLiteral("g1:b")), bKey);
}

TEST_F(GroupCache, OnlyTheTextsOfTheStoredKeysObjectArePins)
{
    // A list or a text under "keys" holds no pins (its items would otherwise be pinned under "0", "1" or "").
    WorkerPools pools;
    // Both values are valid JSON, so decoding succeeds and it is the reading step that has to
    // ignore them.
    for (const char* keys : {R"(["pin-a","pin-b"])", R"("pin-a")"}) {
        secrets->write(groupCacheKey(QStringLiteral("a")), QStringLiteral(R"({"groups":[],"keys":%1})").arg(QLatin1String(keys)));
        const GroupCacheReading reading = readGroupCache(runSync(decodeGroupCache(*secrets->read(groupCacheKey(QStringLiteral("a"))), pools.pool("json"))));
        EXPECT_TRUE(reading.keyPins.empty()) << keys;
    }
    // The same through a whole refresh. The server lists no group in this test, so a pin in the
    // slice could only come from the stored entry.
    secrets->write(groupCacheKey(QStringLiteral("a")), QStringLiteral(R"({"groups":[],"keys":["pin-a"]})"));
    runSync(groups->refreshGroups(true));
    EXPECT_TRUE(groups->slice().keyPins.empty());
    // Within a proper object each value is judged by itself: the number under g1:c is dropped and
    // the text under g1:b stays. The missing "groups" does no harm.
    const GroupCacheReading reading = readGroupCache(parseJson(QStringLiteral(R"({"keys":{"g1:b":"pin-b","g1:c":7}})")));
    EXPECT_EQ(reading.keyPins, (std::map<QString, QString>{{QStringLiteral("g1:b"), QStringLiteral("pin-b")}}));
}

TEST_F(GroupCache, LongEntriesAreDecodedOnAWorker)
{
    WorkerPools pools;
    Json cache = emptyGroupCache();
    // A single long key value pushes the text over the length from which the JSON is handled on a
    // worker; the assertion below confirms it.
    cache["keys"]["g1:b"] = std::string(70000, 'k');
    const QString text = dumpJsonText(cache);
    ASSERT_GT(text.size(), GroupState::workerJsonLength);
    EXPECT_EQ(runSync(decodeGroupCache(text, pools.pool("json"))), cache);
    // Encoding must give back the very same text, so a round trip over the worker leaves an entry
    // unchanged.
    EXPECT_EQ(runSync(encodeGroupCache(cache, pools.pool("json"))), text);
    // A list is valid JSON but no cache entry. The error has to travel from the task to the caller
    // waiting for it.
    EXPECT_THROW((void)runSync(decodeGroupCache(QStringLiteral("[]"), pools.pool("json"))), FormatError);
}

} // namespace
} // namespace kavo::test
