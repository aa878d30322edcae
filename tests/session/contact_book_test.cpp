// The contact list against the fake server: the single-flight refresh with its one rerun, what a refresh
// stores and settles, each contact action with its refusals, blocks and their restore, notes and names.
#include "base/api_exception.h"
#include "session/contact_names.h"
#include "tests/session/contact_fixture.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The path used to hold, refuse and count the list request. A refresh also asks
// /contacts/requests, which is refused separately further down.
const QString kContacts = QStringLiteral("/contacts");

// Keeps the order of the list, so comparing ids checks the sorting too.
QStringList idsOf(const QList<Contact>& contacts)
{
    QStringList ids;
    for (const Contact& c : contacts) ids << c.id;
    return ids;
}

// Three calls overlap and two requests are sent. The plain call joins the running refresh; the
// forced one asks for a further pass, because the answer under way may be older than the change it
// was called for.
TEST_F(ContactTest, RefreshRunsOnceAtATimeAndAForcedCallMakesItFetchOnceMore)
{
    AppState& state = begin();
    routes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("u2"), QStringLiteral("K1"))});
    server.hold("GET", kContacts);
    QCoro::Task<bool> first = book->refreshContacts();
    // Waits until the first request has reached the server. Only then do the next two calls surely
    // meet a refresh that is running.
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", kContacts) == 1; }));
    QCoro::Task<bool> plain = book->refreshContacts();
    QCoro::Task<bool> forced = book->refreshContacts(true);
    // The second pass must see the list as it is now, not as it was when the first was sent.
    routes.contacts.push_back(FakeContactRoutes::contact(QStringLiteral("u3"), QStringLiteral("K3")));
    // The hold is lifted before the held request is let go. The second pass sends the same GET
    // right afterwards and would otherwise be kept back as well.
    server.unhold("GET", kContacts);
    server.releaseHeld();

    EXPECT_TRUE(finish(std::move(first)));
    EXPECT_TRUE(finish(std::move(plain)));
    EXPECT_TRUE(finish(std::move(forced)));
    // One request for the first and plain calls together and one for the forced call. u3 was added
    // while the first was held, so its presence below is due to a pass that read the list late
    // enough.
    EXPECT_EQ(server.count("GET", kContacts), 2);
    EXPECT_EQ(idsOf(state.contacts().contacts), (QStringList{QStringLiteral("u2"), QStringLiteral("u3")}));

    // Done: the next call starts a refresh of its own.
    EXPECT_TRUE(finish(book->refreshContacts()));
    EXPECT_EQ(server.count("GET", kContacts), 3);
}

TEST_F(ContactTest, RefreshWithoutSessionAnswersFalseAndSendsNothing)
{
    AppState& state = begin();
    state.session().token.reset();
    // Forced on purpose: even that must not send a request without a token.
    EXPECT_FALSE(finish(book->refreshContacts(true)));
    EXPECT_EQ(server.count("GET", kContacts), 0);
}

// Goes through four refreshes on one state: a first answer, the same answer, the same answer after
// contactsKnown was set, and one with a request missing. Each stage builds on the lists and the
// signal count left by the one before.
TEST_F(ContactTest, RefreshStoresTheListAndAnEqualAnswerChangesNothing)
{
    AppState& state = begin();
    routes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("u2"), QStringLiteral("K1"))});
    routes.requests = Json::array({FakeContactRoutes::request(QStringLiteral("r1"), QStringLiteral("ann")),
                                   FakeContactRoutes::request(QStringLiteral("r2"), QStringLiteral("ben"))});
    routes.showcaseUpdates = Json::object({{"u2", 3}});
    ASSERT_TRUE(finish(book->refreshContacts()));
    EXPECT_EQ(idsOf(state.contacts().contacts), QStringList{QStringLiteral("u2")});
    EXPECT_EQ(state.contacts().requests.size(), 2);
    EXPECT_EQ(runSync(store->contacts().loadContacts()).size(), 1u);
    EXPECT_TRUE(showcase->calls.contains(QStringLiteral(R"(showcaseUpdates {"u2":3})")));
    EXPECT_TRUE(state.contacts().refreshedAt.has_value());

    // The same answer again: nothing is written and nobody hears of it, but the time moves on.
    const int heard = int(changes->count());
    // Emptied so that the check below sees only what the second refresh does.
    showcase->calls.clear();
    // Moves the clock away from the first refresh. The time compared below can then only have been
    // set by the second one.
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(finish(book->refreshContacts()));
    EXPECT_EQ(changes->count(), heard);
    EXPECT_FALSE(showcase->calls.join(u' ').contains(QStringLiteral("showcaseUpdates")));
    EXPECT_EQ(*state.contacts().refreshedAt, clock.now());

    // A list read from storage at start is applied even when the answer is the same.
    state.contacts().contactsKnown = true;
    ASSERT_TRUE(finish(book->refreshContacts()));
    // The answer is equal for the third time, so contactsKnown alone is what makes this refresh
    // signal a change.
    EXPECT_GT(changes->count(), heard);
    // Applying the answer also clears the flag, so the list no longer counts as merely read from
    // storage.
    EXPECT_FALSE(state.contacts().contactsKnown);

    // A request that went away loses its notification, and the badge follows the new count.
    routes.requests = Json::array({FakeContactRoutes::request(QStringLiteral("r2"), QStringLiteral("ben"))});
    ASSERT_TRUE(finish(book->refreshContacts()));
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("clearRequestNotifications r1")));
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("reapplyBadge")));
}

// From a, b, c to a, c the contact b is settled: its messages are marked read, its hints dropped
// and the badge brought up to date. From a, c to an empty list nobody is settled, although the
// list and the store are emptied all the same.
TEST_F(ContactTest, ARemovedContactIsSettledButALostWholeListIsNot)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(QStringLiteral("a")), FakeContactRoutes::contact(QStringLiteral("b")),
                 FakeContactRoutes::contact(QStringLiteral("c"))});
    refreshWith({FakeContactRoutes::contact(QStringLiteral("a")), FakeContactRoutes::contact(QStringLiteral("c"))});
    // The settling may go on after the refresh has answered, so the test waits for the badge call.
    // The two checks below expect the other steps to be done by then.
    ASSERT_TRUE(pumpUntil([&] { return messaging->calls.contains(QStringLiteral("resyncBadge m1")); }));
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("markRead b")));
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("dropHints 1")));

    // Without this the markRead of b would still be in the list and the last check would fail.
    messaging->calls.clear();
    refreshWith({});
    EXPECT_TRUE(state.contacts().contacts.isEmpty());
    EXPECT_TRUE(runSync(store->contacts().loadContacts()).empty());
    EXPECT_TRUE(messaging->calls.filter(QStringLiteral("markRead")).isEmpty());
}

TEST_F(ContactTest, ASettlingThatFailsStaysPendingForTheNextRefresh)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(QStringLiteral("a")), FakeContactRoutes::contact(QStringLiteral("b")),
                 FakeContactRoutes::contact(QStringLiteral("c"))});
    messaging->markFailure = true;
    refreshWith({FakeContactRoutes::contact(QStringLiteral("a")), FakeContactRoutes::contact(QStringLiteral("c"))});
    // The refresh itself succeeds; the failure shows only in b staying in the pending set.
    ASSERT_TRUE(pumpUntil([&] { return state.contacts().pendingRemovedConversations.contains(QStringLiteral("b")); }));

    // The next applied refresh (an equal answer is not applied) settles it.
    messaging->markFailure = false;
    messaging->calls.clear();
    // d makes this answer differ from the last one, so it is applied. b is neither in the list
    // held so far nor in this answer, so nothing but its pending entry can lead back to it.
    refreshWith({FakeContactRoutes::contact(QStringLiteral("a")), FakeContactRoutes::contact(QStringLiteral("c")),
                 FakeContactRoutes::contact(QStringLiteral("d"))});
    ASSERT_TRUE(pumpUntil([&] { return messaging->calls.contains(QStringLiteral("resyncBadge m1")); }));
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("markRead b")));
    EXPECT_TRUE(state.contacts().pendingRemovedConversations.isEmpty());
}

// An ordinary failure and a refusal of the session are kept apart: after a 500 the contacts stay,
// after the 401 the user is signed out and the list is emptied.
TEST_F(ContactTest, AFailedRefreshKeepsTheListAndASessionRefusalEndsTheSession)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(QStringLiteral("u2"))});

    // Only the second path is refused. The contact list itself could be fetched, yet the refresh
    // fails as a whole.
    routes.refuse("GET", QStringLiteral("/contacts/requests"), 500, QStringLiteral("Server busy"));
    // The second argument keeps the failure quiet: with true the status stays empty, with false
    // the same error is shown.
    EXPECT_FALSE(finish(book->refreshContacts(true, true)));
    EXPECT_TRUE(state.status().isEmpty());
    EXPECT_FALSE(finish(book->refreshContacts(true, false)));
    EXPECT_EQ(state.status(), state.t().error(ApiException("Server busy", 500)));
    EXPECT_EQ(idsOf(state.contacts().contacts), QStringList{QStringLiteral("u2")});

    routes.refuse("GET", kContacts, 401, QStringLiteral("Invalid token"));
    EXPECT_FALSE(finish(book->refreshContacts(true)));
    EXPECT_FALSE(state.signedIn());
    EXPECT_TRUE(state.contacts().contacts.isEmpty());
}

// Runs the actions one after another on one state. The requests they send are read back from the
// fake routes, so lastBody has to be checked before the next action posts to the same path.
TEST_F(ContactTest, ContactActionsSendTheirBodiesAndSetTheirConfirmations)
{
    AppState& state = begin();
    routes.requests = Json::array({FakeContactRoutes::request(QStringLiteral("r1"), QStringLiteral("ann"))});
    ASSERT_TRUE(finish(book->refreshContacts()));

    // The username is trimmed to "zoe" before it is sent. A missing id goes out as an explicit
    // null and is not left out of the body.
    finish(book->requestContact(QStringLiteral("  zoe "), std::nullopt));
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/contacts/request")),
              Json::parse(R"({"username":"zoe","target_id":null})"));
    EXPECT_EQ(state.status(), QString()); // a success confirmation shows nothing
    finish(book->requestContact(QStringLiteral("zoe"), QStringLiteral("u9")));
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/contacts/request"))["target_id"], "u9");

    // The refresh a request starts is joined, so that only the accept's refresh is held below.
    EXPECT_TRUE(finish(book->refreshContacts()));

    // Accepting takes the request off the list before the refresh answers.
    server.hold("GET", kContacts);
    QCoro::Task<void> accepting = book->acceptRequest(QStringLiteral("r1"));
    // The held request is the refresh that follows the accept. While it is open, the empty request
    // list must be the work of acceptRequest itself.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() > 0; }));
    EXPECT_EQ(server.count("POST", QStringLiteral("/contacts/accept")), 1);
    EXPECT_TRUE(state.contacts().requests.isEmpty());
    server.unhold("GET", kContacts);
    server.releaseHeld();
    finish(std::move(accepting));
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/contacts/accept")), Json::parse(R"({"request_id":"r1"})"));
    // The contact comes from the answer that was held back: acceptRequest ends only after its
    // refresh has been applied.
    EXPECT_EQ(idsOf(state.contacts().contacts), QStringList{QStringLiteral("r1")});
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("syncMessages")));

    // An id with a slash and a space. In a body it travels as it is, in a path it has to be
    // encoded. The reason also keeps its blank at the end, unlike a username.
    const Contact odd = person(QStringLiteral("a/b c"));
    finish(book->report(odd, QStringLiteral("spam ")));
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/reports")),
              Json::parse(R"({"reported_user_id":"a/b c","reason":"spam "})"));

    // The id is one encoded segment, never a path of its own.
    routes.allowBlock(odd.id);
    finish(book->block(odd));
    EXPECT_EQ(server.count("POST", QStringLiteral("/blocks/a%2Fb%20c")), 1);
    // Blocking is followed by one read of the user's own account.
    EXPECT_EQ(server.count("GET", QStringLiteral("/users/me")), 1);

    routes.previewAnswer = Json::parse(R"({"user":{"id":"u7"},"relationship":"none"})");
    // The name is trimmed here too, and the body holds the username alone; the preview by id below
    // sends target_id alone. The server's answer is handed back unchanged.
    EXPECT_EQ(finish(book->previewContact(QStringLiteral(" u7name "))), routes.previewAnswer);
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/contacts/preview")), Json::parse(R"({"username":"u7name"})"));
    EXPECT_EQ(finish(book->previewContactById(QStringLiteral("u7"))), routes.previewAnswer);
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/contacts/preview")), Json::parse(R"({"target_id":"u7"})"));
}

// A request can stop being awaited in two ways: a refresh lists the user asked for, or the time
// runs out. Both are tested on one book, so the second request also shows that the first one's end
// leaves nothing behind.
TEST_F(ContactTest, ARequestSentAwaitsItsAnswerUntilTheListShowsTheUserAskedForOrTenMinutesPass)
{
    begin();
    ASSERT_TRUE(finish(book->refreshContacts()));
    EXPECT_FALSE(book->answerAwaited());
    finish(book->requestContact(QStringLiteral(" ben "), std::nullopt));
    // A refresh that does not list the user must not end the waiting.
    EXPECT_TRUE(finish(book->refreshContacts()));
    EXPECT_TRUE(book->answerAwaited());
    // Ben accepts: the next refresh lists him (the username as he wrote it).
    routes.contacts.push_back(FakeContactRoutes::contact(QStringLiteral("u-ben"), {}, QStringLiteral("Ben")));
    // The request was typed as " ben " and the contact is called "Ben", so the match has to ignore
    // both the blanks and the case.
    ASSERT_TRUE(finish(book->refreshContacts()));
    EXPECT_FALSE(book->answerAwaited());

    // A request naming an id is answered by that id; one never answered is watched for ten minutes.
    finish(book->requestContact(QStringLiteral("ben"), QStringLiteral("u-cy")));
    // Ben is already among the contacts by now. The waiting goes on all the same, because with an
    // id given the name no longer counts.
    EXPECT_TRUE(book->answerAwaited());
    clock.advance(std::chrono::minutes(9));
    EXPECT_TRUE(book->answerAwaited());
    // Nine minutes and one make exactly ten, and that already counts as over. No refresh runs in
    // between: the answer follows the clock alone.
    clock.advance(std::chrono::minutes(1));
    EXPECT_FALSE(book->answerAwaited());
}

// A refusal has to reach the caller as an ApiException with the server's words, whether or not it
// also ends the session.
TEST_F(ContactTest, RefusalsReachTheCallerAndSessionRefusalsEndTheSession)
{
    struct Case {
        const char* name;
        const char* path;
        int status;
        const char* detail;
        // The actions differ in their arguments, so each row wraps its own call. The preview
        // returns a value, and its row awaits it in a small coroutine to fit the common type.
        std::function<QCoro::Task<void>(ContactBook&)> action;
        bool endsSession;
    };
    // The 401 "Invalid token" and the 403 "Signed out by newer login" sign the user out. The 400,
    // 404 and 409 rows concern the action alone and leave the session as it is.
    const Case cases[] = {
        {"request, unknown user", "/contacts/request", 404, "User not found",
         [](ContactBook& b) { return b.requestContact(QStringLiteral("nobody"), std::nullopt); }, false},
        {"request, stale token", "/contacts/request", 401, "Invalid token",
         [](ContactBook& b) { return b.requestContact(QStringLiteral("x"), std::nullopt); }, true},
        {"accept, gone", "/contacts/accept", 404, "Request not found",
         [](ContactBook& b) { return b.acceptRequest(QStringLiteral("r9")); }, false},
        {"reject, limit", "/contacts/reject", 409, "Contact limit reached",
         [](ContactBook& b) { return b.rejectRequest(QStringLiteral("r9")); }, false},
        {"report, signed out", "/reports", 403, "Signed out by newer login",
         [](ContactBook& b) { return b.report(person(QStringLiteral("u2")), QStringLiteral("spam")); }, true},
        {"block, refused", "/blocks/u2", 400, "Cannot add yourself",
         [](ContactBook& b) { return b.block(person(QStringLiteral("u2"))); }, false},
        {"preview, unavailable", "/contacts/preview", 404, "Contact request is not available",
         [](ContactBook& b) -> QCoro::Task<void> { co_await b.previewContact(QStringLiteral("x")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row begins anew, because some of them end the session and the next action needs
        // one.
        AppState& state = begin();
        routes.refuse("POST", QString::fromLatin1(c.path), c.status, QString::fromLatin1(c.detail));
        EXPECT_EQ(failureOf(c.action(*book)), std::string("ApiException: ") + c.detail);
        EXPECT_EQ(state.signedIn(), !c.endsSession);
    }
}

TEST_F(ContactTest, ALinkedComputerMayNotBlockReportOrRestore)
{
    begin(linkedToken());
    const Contact other = person(QStringLiteral("u2"));
    // The server would accept the block, so the refusal can only come from the book itself. The
    // zero counts at the end confirm that neither the block nor the report was sent.
    routes.allowBlock(other.id);
    EXPECT_EQ(failureOf(book->block(other)), "ApiException: device_not_supported");
    EXPECT_EQ(failureOf(book->report(other, QStringLiteral("spam"))), "ApiException: device_not_supported");
    EXPECT_EQ(failureOf(book->restoreBlockedContact(other)), "ApiException: device_not_supported");
    EXPECT_EQ(server.count("POST", QStringLiteral("/blocks/u2")), 0);
    EXPECT_EQ(server.count("POST", QStringLiteral("/reports")), 0);
}

TEST_F(ContactTest, RestoringABlockedContactAnswersTheOutcomeText)
{
    // The server's outcome word picks the text. A word the book does not know, such as "whatever",
    // gets the text for a contact that could not be added, so it never passes for a success.
    const std::pair<const char*, const char*> outcomes[] = {
        {"restored", "Contact restored"},
        {"requested", "Unblocked; contact request sent"},
        {"whatever", "Unblocked; contact could not be added"},
    };
    AppState& state = begin();
    for (const auto& [outcome, shown] : outcomes) {
        SCOPED_TRACE(outcome);
        const Contact blocked = person(QStringLiteral("x y"));
        routes.allowBlock(blocked.id, QString::fromLatin1(outcome));
        EXPECT_EQ(finish(book->restoreBlockedContact(blocked)), QString::fromLatin1(shown));
    }
    // One request for each outcome, all on one state, with the blank in the id encoded. The number
    // is compared again below to show that nothing more was sent.
    EXPECT_EQ(server.count("POST", QStringLiteral("/blocks/x%20y/restore")), 3);

    // In the background nothing is asked.
    state.updateLifecycleState(AppLifecycleState::paused);
    EXPECT_EQ(failureOf(book->restoreBlockedContact(person(QStringLiteral("x y")))), "StateError: App is locked");
    EXPECT_EQ(server.count("POST", QStringLiteral("/blocks/x%20y/restore")), 3);
}

// The first load shows that u5 is listed when nothing interferes. The second gets the same answer
// after the lock, so its empty result comes from the check made once the answer is there.
TEST_F(ContactTest, BlockedContactsAreEmptyWhenTheAppLockedDuringTheRequest)
{
    AppState& state = begin();
    routes.blocked = Json::array({FakeContactRoutes::contact(QStringLiteral("u5"), QStringLiteral("K5"))});
    EXPECT_EQ(idsOf(finish(book->loadBlockedContacts())), QStringList{QStringLiteral("u5")});

    server.hold("GET", QStringLiteral("/blocks"));
    QCoro::Task<QList<Contact>> loading = book->loadBlockedContacts();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() > 0; }));
    // Set while the request is open, so a check made only before sending would miss it.
    state.lock().unlocked = false;
    server.releaseHeld();
    EXPECT_TRUE(finish(std::move(loading)).isEmpty());
}

TEST_F(ContactTest, NotesAreTrimmedAndRenameTheContactEvenWithNamesHidden)
{
    AppState& state = begin();
    Json named = FakeContactRoutes::contact(QStringLiteral("u2"), {}, QStringLiteral("zed"));
    named["display_name"] = " Zed Z ";
    refreshWith({named, FakeContactRoutes::contact(QStringLiteral("u3"), {}, QStringLiteral("amy"))});
    // amy sorts before zed. Once the note "Al" is set, u2 moves to the front: the order follows
    // the name shown, not the id.
    EXPECT_EQ(idsOf(state.contacts().contacts), (QStringList{QStringLiteral("u3"), QStringLiteral("u2")}));

    finish(book->setContactNote(state.contacts().contacts[1], QStringLiteral("  Al  ")));
    EXPECT_EQ(idsOf(state.contacts().contacts), (QStringList{QStringLiteral("u2"), QStringLiteral("u3")}));
    EXPECT_EQ(runSync(store->contacts().loadContacts())[0].note, QStringLiteral("Al"));
    // Copies, because the list changes again below and the table keeps pointers to these two.
    const Contact bob = state.contacts().contacts[0];
    const Contact amy = state.contacts().contacts[1];

    struct Case {
        bool namesVisible;
        const Contact* contact;
        const char* name;
        const char* subtitle;
    };
    // The note was written by the user, so it is shown even with account names hidden; the
    // username then appears beneath it only while names are visible. amy has no note: her username
    // is the title and needs no second line, and with names hidden a neutral text takes its place.
    const Case cases[] = {
        {true, &bob, "Al", "zed"},
        {false, &bob, "Al", ""},
        {true, &amy, "amy", ""},
        {false, &amy, "Hidden identity", ""},
    };
    for (const Case& c : cases) {
        state.appearance().accountNamesVisible = c.namesVisible;
        EXPECT_EQ(displayContactName(state, *c.contact), QString::fromUtf8(c.name));
        EXPECT_EQ(displayContactSubtitle(state, *c.contact), QString::fromUtf8(c.subtitle));
    }

    // Only spaces: the note is cleared.
    finish(book->setContactNote(bob, QStringLiteral("   ")));
    // Read at index 1: without its note u2 sorts behind amy again, in the store as well.
    EXPECT_EQ(runSync(store->contacts().loadContacts())[1].note, QString());
}

} // namespace
} // namespace kavo::test
