// The home's deep opens: a clicked notification's conversation or task, contact requests, group
// invitations, social activity, a computer waiting for approval and a shared contact card, each opened once
// after the next frame while the account is open and in front, with recording views in the registry; and
// the circle destination's count from the social controller.
#include "base/api_exception.h"
#include "home/home_conversation_pane.h"
#include "home/home_deep_opens.h"
#include "home/home_ports.h"
#include "home/home_screen.h"
#include "home/v2_state_page.h"
#include "messaging/notification_open.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/gate.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigation.h"
#include "verad/verad_navigator.h"

#include <QLabel>
#include <QPointer>

#include <map>

namespace kavo::test {
namespace {

// Each test sets up view factories and ports, builds a real HomeScreen in a navigator with
// makeHome, writes a target into the app state and announces the matching state slice. The settle
// helper then runs events, transitions and frames until the open has happened, and the test reads
// the route stack, the pending request fields and what the recording factories noted. Requests
// live in the fixture's NotificationOpening rather than in the window, so a target left pending by
// one home can be picked up by the next. Destroying the window and calling makeHome again gives a
// fresh screen over the same state.
QWidget* labelled(const QString& name)
{
    auto* page = new QLabel(name);
    // The object name lets a test recognise the page itself, as the task test does with
    // currentPage()->objectName(), separately from its route name.
    page->setObjectName(name);
    return page;
}

// The social controller answering activity reads from a table by path.
class FakeSocial final : public HomeSocialController {
public:
    [[nodiscard]] bool contentVisible() const override { return visible; }
    QCoro::Task<void> start() override { co_return; }
    // The count sits on the channel kind alone and other kinds give 0, so with unread at 2 a
    // caller adding up several kinds still arrives at 2.
    [[nodiscard]] int unreadFor(const QString& kind) const override { return kind == u"channel" ? unread : 0; }
    // Keeps a single listener: a second registration replaces the first.
    void whenChanged(QObject* context, std::function<void()> listener) override
    {
        // Held through a QPointer, which turns null when the context object is destroyed;
        // announce() then skips a listener whose captures may be gone with it.
        listenerContext = context;
        this->listener = std::move(listener);
    }
    // What the controller's change notice does.
    void announce() const
    {
        if (listenerContext && listener) listener();
    }
    [[nodiscard]] std::optional<bool> socialEnabled() const override { return enabled; }
    // Finishes without suspending and notes the force flag of each call, so a test can tell a
    // forced capability check from an ordinary one.
    QCoro::Task<bool> ensureCapabilities(bool force) override
    {
        forced.push_back(force);
        co_return enabled;
    }
    // Three outcomes: a path without an entry throws 404, an entry with a top-level "status"
    // throws that status, and any other entry is returned as the body. An answer of {"status":
    // 500} therefore becomes an ApiException with 500.
    QCoro::Task<Json> get(QString path) override
    {
        // Noted before anything can throw, so refused and unknown reads are counted too.
        asked << path;
        const auto found = answers.find(path);
        if (found == answers.end()) throw ApiException("not found", 404);
        if (const auto status = found->second.find("status"); status != found->second.end())
            throw ApiException("refused", status->get<int>());
        co_return found->second;
    }
    // The string check comes first, so a missing or non-text kind is simply not openable.
    [[nodiscard]] bool openableEventKind(const Json& kind) const override
    {
        return kind.is_string() && (kind == "game_invite" || kind == "circle_post" || kind == "circle_comment");
    }
    // Kept apart from recordEventRead so a test can tell which of the two ways an event was
    // marked: this list for the server, the other for the local record.
    QCoro::Task<void> readEvent(QString id) override
    {
        read << id;
        co_return;
    }
    QCoro::Task<void> recordEventRead(QString id) override
    {
        recorded << id;
        co_return;
    }
    void invalidateContent() override { ++invalidated; }
    // Counts the call and drops the exception, so a failure that reaches the user shows up as a
    // number and no dialog opens.
    void showError(QWidget*, std::exception_ptr) override { ++errors; }

    bool visible = true;
    bool enabled = true;
    int unread = 0;
    // The context is not owned here; it belongs to whoever registered the listener.
    QPointer<QObject> listenerContext;
    std::function<void()> listener;
    std::map<QString, Json> answers;
    // One entry per ensureCapabilities call, in call order, so back() is the latest check.
    std::vector<bool> forced;
    QStringList asked, read, recorded;
    int invalidated = 0;
    int errors = 0;
};

// An approvals port with at most one computer waiting. It counts how often it was asked to hand
// the request over and how often the resulting page was closed.
class FakeApprovals final : public HomeApprovalsPort {
public:
    [[nodiscard]] bool pending() const override { return waiting; }
    // Hands over the waiting request as an action to run with a screen context. Every call counts
    // in taken, including one that finds nothing and returns an empty function, so a needless call
    // shows up in the test.
    std::function<QCoro::Task<void>(const ScreenContext&)> take() override
    {
        ++taken;
        // The exchange reads and clears the flag in one step, so a second take() gets an empty
        // function and the same computer cannot open two pages.
        if (!std::exchange(waiting, false)) return {};
        // The coroutine reaches this through the closure object, so the returned function has to
        // stay alive until the coroutine has finished.
        return [this](const ScreenContext& context) -> QCoro::Task<void> {
            auto route = context.navigator.pushPage(labelled(QStringLiteral("approval-page")), QStringLiteral("/devices/approve"));
            (void)co_await std::move(route);
            // Reached after the pushed route has completed, which makes closed a count of pages
            // that went away, not of pages opened.
            ++closed;
        };
    }
    bool waiting = false;
    int taken = 0;
    int closed = 0;
};

// The fixture owns the window and the notification requests, signs in the user "me" and provides
// helpers that raise a target the way a click does: fields first, then the serial, then the change
// notice.
class HomeDeepOpensTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        AppState& state = initialisedState();
        appState_ = &state;
        // Records each conversation view as the peer id, with "+video" added when the target
        // carries the video action. A notification for b gives "b+video", while a test calling
        // openConversation with false for a gives "a".
        HomeViews::of(state).conversation = [this](const ScreenContext&, const HomeConversationTarget& target) -> QWidget* {
            opened << homeConversationPeer(target.item) + (target.videoAction ? QStringLiteral("+video") : QString());
            return labelled(QStringLiteral("conversation"));
        };
        // Token and user together make an open account. The id "me" is also what the owner stored
        // with a target is matched against.
        state.session().token = QStringLiteral("primary-token");
        state.session().user = user(QStringLiteral("me"));
        // Contacts a and b are known from the start; the lookup test relies on "c" and "nobody"
        // being absent.
        for (const char* id : {"a", "b"}) {
            Contact contact;
            contact.id = QString::fromLatin1(id);
            contact.username = contact.id;
            state.contacts().contacts.append(contact);
        }
        opening_ = std::make_unique<NotificationOpening>(state, NotificationOpenPorts{});
        // The app state gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // clear it before the object goes.
        state.features().notificationOpening = opening_.get();
    }
    // Takes things down from the outside in: the window with its widgets, the pointer in the app
    // state, the object it points to, and last the state itself.
    void TearDown() override
    {
        window_.reset();
        // Tested because appState_ is still null when SetUp stopped before assigning it.
        if (appState_) appState_->features().notificationOpening = nullptr;
        opening_.reset();
        AppStateTest::TearDown();
    }

    AppState& state() { return *appState_; }
    NotificationOpenRequests& requests() { return opening_->requests(); }

    // Builds a home of the given size over the current state and lets it settle, so a target
    // already pending opens before this returns. The tests use 1000 wide for the layout with a
    // conversation pane and 500 for the one where conversations are pages.
    HomeScreen& makeHome(QSize size)
    {
        // Assigning a new window destroys the previous one and its navigator, so pointers from an
        // earlier home must not be used after this.
        window_ = std::make_unique<QWidget>();
        navigator_ = new VeradNavigator(window_.get());
        // The context refers to the navigator, and a reference cannot be pointed elsewhere, so
        // each home gets a newly built context.
        context_.emplace(ScreenContext{state(), clock, *navigator_, {}});
        home_ = new HomeScreen(*context_);
        // The push task is not awaited because it lasts as long as the route does; waiting for it
        // here would block until the home was closed.
        fireAndForget(navigator_->pushPage(home_, QStringLiteral("/")), "the home route");
        window_->resize(size);
        // The navigator is a plain child without a layout, so it has to be sized by hand to fill
        // the window.
        navigator_->setGeometry(QRect(QPoint(), size));
        window_->show();
        settle();
        return *home_;
    }

    void settle()
    {
        // One round is not enough: a frame can start an open, which pushes a route, which needs a
        // finished transition and further events before it is in place. Three rounds leave room
        // for such chains, and the closing pass delivers what the last frame posted.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            navigator_->finishTransition();
            VeradFrames::pump();
        }
        QCoreApplication::processEvents();
        navigator_->finishTransition();
    }

    // Uses one name for both the label and the route, so the page can be found either way. Mostly
    // it serves as a page lying over the one under test.
    void push(const QString& name)
    {
        fireAndForget(navigator_->pushPage(labelled(name), name), "a page");
        settle();
    }

    // Raises a conversation target as a click would. Without a task the task id is cleared, so an
    // earlier task target cannot leak into a plain conversation open.
    void raiseConversation(const QString& peer, const QString& owner = QStringLiteral("me"),
                           std::optional<QString> task = std::nullopt)
    {
        requests().conversationId = peer;
        requests().conversationOwner = owner;
        requests().taskId = std::move(task);
        // The serial marks this as a new target even when the peer is the same as before; without
        // the increase a failed target is not tried again.
        ++requests().conversationSerial;
        state().notifyFeatureChange(StateSlice::notifications);
        settle();
    }

    // The activity counterpart of raiseConversation, with its own serial. The owner may be left
    // empty, but the tests here pass "me" or another account.
    void raiseActivity(const QString& id, std::optional<QString> owner = QStringLiteral("me"))
    {
        requests().socialActivityId = id;
        requests().socialActivityOwner = std::move(owner);
        ++requests().socialActivitySerial;
        state().notifyFeatureChange(StateSlice::notifications);
        settle();
    }

    // The next home makes a fake social controller (social_ once the home is made).
    void withSocial()
    {
        HomePorts::of(state()).makeSocial = [this](AppState&) -> std::unique_ptr<HomeSocialController> {
            auto made = std::make_unique<FakeSocial>();
            // Ownership moves out with the return value. The raw pointer stays behind for the test
            // and is overwritten when the next home makes its controller.
            social_ = made.get();
            return made;
        };
    }

    // Owns the navigator, its child; navigator_ and home_ are plain pointers that must not be used
    // after window_ is reset.
    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator_ = nullptr;
    std::optional<ScreenContext> context_;
    HomeScreen* home_ = nullptr;
    AppState* appState_ = nullptr;
    std::unique_ptr<NotificationOpening> opening_;
    // The conversation views made so far, in order; the length shows whether something opened
    // twice.
    QStringList opened;
    FakeSocial* social_ = nullptr;
};

} // namespace

TEST_F(HomeDeepOpensTest, AClickedConversationOpensOnceInThePaneOfAWideWindowFromAnyDestination)
{
    HomeScreen& home = makeHome({1000, 700});
    // Starting on settings proves that the open itself switches the destination to chats.
    home.selectDestination(HomeScreen::settings);
    settle();
    raiseConversation(QStringLiteral("b"));
    EXPECT_EQ(home.destination(), int(HomeScreen::chats));
    EXPECT_EQ(home.panePeer(), std::optional<QString>(QStringLiteral("b")));
    EXPECT_EQ(HomeConversationPane::selectedPeerOf(home.listColumn()), std::optional<QString>(QStringLiteral("b")));
    EXPECT_FALSE(requests().conversationId.has_value());
    // A second notice with no target left must open nothing, which is why opened still holds one
    // entry below.
    state().notifyFeatureChange(StateSlice::notifications);
    settle();
    EXPECT_EQ(opened, QStringList{QStringLiteral("b+video")});
}

TEST_F(HomeDeepOpensTest, AConversationAlreadyOnTheStackIsPoppedBackToNotOpenedTwice)
{
    HomeScreen& home = makeHome({500, 700});
    home.openConversation(HomeItem(state().contacts().contacts.first()), false);
    settle();
    push(QStringLiteral("over-it"));
    // The stack is the home, the conversation with a, and the page over it.
    ASSERT_EQ(navigator_->depth(), 3);
    raiseConversation(QStringLiteral("a"));
    // The covering page is popped and the existing conversation returns: depth goes from 3 to 2
    // and no second view is made.
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("kavos-conversation:a"));
    EXPECT_EQ(navigator_->depth(), 2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("a")});
}

TEST_F(HomeDeepOpensTest, AnotherConversationsPageIsPoppedAndTheTargetOpensAsAPageInANarrowWindow)
{
    HomeScreen& home = makeHome({500, 700});
    home.openConversation(HomeItem(state().contacts().contacts.first()), false);
    settle();
    raiseConversation(QStringLiteral("b"));
    // The page for a is gone rather than covered, so going back from b leads to the home and not
    // to another conversation.
    EXPECT_EQ(navigator_->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("kavos-conversation:b")}));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("a"), QStringLiteral("b+video")}));
}

TEST_F(HomeDeepOpensTest, ATaskTargetOpensItsPageOverWhateverShowsAndWaitsWithoutOne)
{
    QList<HomeTaskScope> scopes;
    QStringList tasks;
    HomeScreen& home = makeHome({500, 700});
    push(QStringLiteral("over-it"));
    raiseConversation(QStringLiteral("a"), QStringLiteral("me"), QStringLiteral("t1"));
    // Without a view for task pages the target stays pending and the covering page is left alone,
    // so nothing is lost before a home can show it.
    EXPECT_EQ(requests().taskId, std::optional<QString>(QStringLiteral("t1")));
    EXPECT_EQ(navigator_->depth(), 2);

    // Closing the window does not touch the requests, so task t1 is still waiting when the next
    // home is built.
    window_.reset();
    // Registered before the second makeHome, which opens the waiting task during its own settle
    // and without a new notice.
    HomeViews::of(state()).deepOpens.conversationTasksPage = [&](const ScreenContext&, const HomeTaskScope& scope,
                                                               const QString& task) -> QWidget* {
        scopes << scope;
        tasks << task;
        return labelled(QStringLiteral("tasks-page"));
    };
    HomeScreen& again = makeHome({500, 700});
    EXPECT_EQ(tasks, QStringList{QStringLiteral("t1")});
    ASSERT_EQ(scopes.size(), 1);
    // The scope for the task comes from the conversation: a contact gives kind "direct" with the
    // peer's id.
    EXPECT_EQ(scopes[0].kind, QStringLiteral("direct"));
    EXPECT_EQ(scopes[0].id, QStringLiteral("a"));
    EXPECT_EQ(again.destination(), int(HomeScreen::chats));
    EXPECT_EQ(navigator_->currentPage()->objectName(), QStringLiteral("tasks-page"));
    EXPECT_FALSE(requests().taskId.has_value());
    // A target with a task opens the task page instead of the conversation, not both.
    EXPECT_TRUE(opened.isEmpty());
    (void)home;

    // On top of the current page, without popping it.
    push(QStringLiteral("over-it"));
    raiseConversation(QStringLiteral("b"), QStringLiteral("me"), QStringLiteral("t2"));
    // Four routes: the home, the page for t1, the covering page at index 2 and the page for t2.
    EXPECT_EQ(navigator_->depth(), 4);
    EXPECT_EQ(navigator_->routeNames().at(2), QStringLiteral("over-it"));
}

TEST_F(HomeDeepOpensTest, TargetsRaisedForAnotherAccountAreDiscardedWithoutOpening)
{
    int requestPages = 0;
    HomeViews::of(state()).deepOpens.requestsPage = [&](const ScreenContext&) -> QWidget* {
        ++requestPages;
        return labelled(QStringLiteral("requests"));
    };
    withSocial();
    makeHome({1000, 700});
    raiseConversation(QStringLiteral("a"), QStringLiteral("someone-else"));
    // Set without a notice of its own; the one sent by raiseActivity on the next line covers both
    // targets.
    requests().contactRequestsFor = QStringLiteral("someone-else");
    raiseActivity(QStringLiteral("e1"), QStringLiteral("someone-else"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(requestPages, 0);
    EXPECT_FALSE(requests().conversationId.has_value());
    EXPECT_FALSE(requests().contactRequestsFor.has_value());
    EXPECT_FALSE(requests().socialActivityId.has_value());
    // The owner is checked before anything is read, so another account's event id does not reach
    // the controller.
    EXPECT_TRUE(social_->asked.isEmpty());
    EXPECT_EQ(navigator_->depth(), 1);
}

TEST_F(HomeDeepOpensTest, ATargetRaisedLockedOrInTheBackgroundOpensAtTheFirstChangeAfterTheAccountOpens)
{
    // Each case gives a way to hide the account and, with false, to bring it back. The background
    // case restores the foreground flag, so it does not affect the locked case that follows.
    const struct {
        const char* name;
        std::function<void(AppState&, bool)> hide;
    } cases[] = {
        {"background", [](AppState& s, bool hidden) { s.lock().foreground = !hidden; }},
        {"locked", [](AppState& s, bool hidden) {
             // The app lock stays enabled when the account is shown again; unlocked alone decides
             // whether it is open.
             s.lock().appLockEnabled = true;
             s.lock().unlocked = !hidden;
         }},
    };
    for (const auto& c : cases) {
        // The list belongs to the fixture and would otherwise still hold the entry from the
        // previous case.
        opened.clear();
        HomeScreen& home = makeHome({1000, 700});
        c.hide(state(), true);
        raiseConversation(QStringLiteral("a"));
        EXPECT_TRUE(opened.isEmpty()) << c.name;
        // Hidden means postponed, not discarded: the target has to survive until the account can
        // be seen.
        EXPECT_TRUE(requests().conversationId.has_value()) << c.name;
        c.hide(state(), false);
        // Announces the lock slice and not notifications, which shows that coming back is enough
        // to start the open.
        state().notifyFeatureChange(StateSlice::lock);
        settle();
        EXPECT_EQ(opened, QStringList{QStringLiteral("a+video")}) << c.name;
        EXPECT_EQ(home.panePeer(), std::optional<QString>(QStringLiteral("a"))) << c.name;
        window_.reset();
    }
}

TEST_F(HomeDeepOpensTest, AnUnknownPeerIsLookedUpOnceMoreThenOpenedOrDroppedSilently)
{
    QList<bool> refreshes;
    bool addsContact = true;
    // Stands for a contact reload that may or may not bring the missing peer, depending on
    // addsContact.
    HomePorts::of(state()).refreshContacts = [&](bool force) -> QCoro::Task<void> {
        refreshes << force;
        if (addsContact) {
            Contact contact;
            contact.id = QStringLiteral("c");
            contact.username = contact.id;
            state().contacts().contacts.append(contact);
        }
        co_return;
    };
    makeHome({1000, 700});
    raiseConversation(QStringLiteral("c"));
    // One forced reload for one unknown peer; the contact it added is then found and opened.
    EXPECT_EQ(refreshes, QList<bool>{true});
    EXPECT_EQ(opened, QStringList{QStringLiteral("c+video")});

    addsContact = false;
    raiseConversation(QStringLiteral("nobody"));
    // The second unknown peer costs one reload more and is then dropped: opened stays at 1 and the
    // request is cleared, so later notices do not repeat the lookup.
    EXPECT_EQ(refreshes, (QList<bool>{true, true}));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(requests().conversationId.has_value());
}

TEST_F(HomeDeepOpensTest, AConversationOpenThatFailsIsNotTriedAgainButANewTargetIs)
{
    int failures = 1;
    HomeViews::of(state()).conversation = [&](const ScreenContext&, const HomeConversationTarget& target) -> QWidget* {
        // With failures at 1 the first call compares 1 > 0 and throws; the next compares 0 > 0 and
        // makes the view.
        if (failures-- > 0) throw StateError("no view");
        opened << homeConversationPeer(target.item);
        return labelled(QStringLiteral("conversation"));
    };
    makeHome({1000, 700});
    raiseConversation(QStringLiteral("a"));
    EXPECT_TRUE(opened.isEmpty());
    // The same target stays as it is and is not tried again.
    requests().conversationId = QStringLiteral("a");
    requests().conversationOwner = QStringLiteral("me");
    // The peer and owner are set again but the serial is not increased, so this counts as the
    // target that already failed.
    state().notifyFeatureChange(StateSlice::notifications);
    settle();
    EXPECT_TRUE(opened.isEmpty());
    // Same peer, new serial: a fresh click deserves a fresh attempt.
    raiseConversation(QStringLiteral("a"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("a")});
}

TEST_F(HomeDeepOpensTest, ContactRequestsOpenTheirPageOnceAndOnlyPopBackToAnOpenOne)
{
    QList<bool> refreshes;
    HomePorts::of(state()).refreshContacts = [&](bool force) -> QCoro::Task<void> {
        refreshes << force;
        co_return;
    };
    makeHome({500, 700});
    requests().contactRequestsFor = QStringLiteral("me");
    state().notifyFeatureChange(StateSlice::notifications);
    settle();
    // No requests page here: the target waits.
    EXPECT_TRUE(requests().contactRequestsFor.has_value());
    // Nothing was pushed either; the target waits for a home that has a page for it.
    EXPECT_EQ(navigator_->depth(), 1);

    int made = 0;
    // The second home starts with the request still pending and a factory now registered, so it
    // opens the page while settling.
    window_.reset();
    HomeViews::of(state()).deepOpens.requestsPage = [&](const ScreenContext&) -> QWidget* {
        ++made;
        return labelled(QStringLiteral("requests-body"));
    };
    makeHome({500, 700});
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("/contacts/requests"));
    // The factory supplies just the body; the route's page is a V2StatePage around it.
    auto* page = qobject_cast<V2StatePage*>(navigator_->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(made, 1);
    // A single forced reload across both homes, so waiting without a page did not trigger one.
    EXPECT_EQ(refreshes, QList<bool>{true});
    EXPECT_FALSE(requests().contactRequestsFor.has_value());

    push(QStringLiteral("over-it"));
    requests().contactRequestsFor = QStringLiteral("me");
    state().notifyFeatureChange(StateSlice::notifications);
    settle();
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("/contacts/requests"));
    EXPECT_EQ(navigator_->depth(), 2);
    // The covered page is returned to by popping, so the factory is not called again and the page
    // keeps its state.
    EXPECT_EQ(made, 1);
}

TEST_F(HomeDeepOpensTest, GroupInvitationsShowTheGroupsSheetOnChats)
{
    int sheets = 0;
    // Returns at once, which counts as a sheet that was shown and closed immediately.
    HomeViews::of(state()).deepOpens.groupsSheet = [&](const ScreenContext&, QWidget*) -> QCoro::Task<void> {
        ++sheets;
        co_return;
    };
    HomeScreen& home = makeHome({1000, 700});
    home.selectDestination(HomeScreen::settings);
    settle();
    requests().groupInvitationsFor = QStringLiteral("me");
    state().notifyFeatureChange(StateSlice::notifications);
    settle();
    // Sent after the target was used up; the count of 1 below shows that the sheet is not shown
    // again.
    state().notifyFeatureChange(StateSlice::notifications);
    settle();
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(home.destination(), int(HomeScreen::chats));
    EXPECT_FALSE(requests().groupInvitationsFor.has_value());
}

TEST_F(HomeDeepOpensTest, ActivityEventsOpenTheirPageOrCloseByKindAndFailure)
{
    const Json post = {{"event", {{"kind", "circle_comment"}, {"circle", 1}, {"post_id", "p1"}}}};
    // Rows without a status describe events. An unknown kind is marked read without a page; circle
    // 0 opens nothing; a post or room id selects its own page, while a space invite or a missing
    // post id falls back to the activity page. Statuses 401 to 410 here drop the target and record
    // it as read locally; 500 shows an error and keeps it.
    const struct {
        const char* name;
        Json answer;
        QString route;   // the page on top afterwards ("/" for none)
        bool kept;       // the target still pending
        bool markedRead; // on the server
        bool recorded;   // read locally only
        int errors;
    } cases[] = {
        {"unlabelled kind", {{"event", {{"kind", "mystery"}, {"circle", 1}}}}, "/", false, true, false, 0},
        {"circle 0", {{"event", {{"kind", "circle_post"}, {"circle", 0}, {"post_id", "p1"}}}}, "/", false, false, false, 0},
        {"post", post, "kavos-post:p1", false, false, false, 0},
        {"room", {{"event", {{"kind", "game_invite"}, {"resource_id", "r1"}}}}, "kavos-game:r1", false, false, false, 0},
        {"space invite", {{"event", {{"kind", "game_invite"}, {"resource_id", "r1"}, {"space_id", "s1"}}}},
         "kavos-social-activity", false, false, false, 0},
        {"no post", {{"event", {{"kind", "circle_post"}, {"circle", 1}}}}, "kavos-social-activity", false, false, false, 0},
        {"401", {{"status", 401}}, "/", false, false, true, 0},
        {"402", {{"status", 402}}, "/", false, false, true, 0},
        {"403", {{"status", 403}}, "/", false, false, true, 0},
        {"404", {{"status", 404}}, "/", false, false, true, 0},
        {"410", {{"status", 410}}, "/", false, false, true, 0},
        {"500", {{"status", 500}}, "/", true, false, false, 1},
    };
    QStringList posts, rooms;
    int activityPages = 0;
    // Joins both ids, so "p1/e1" proves that the page received the post and the activity that led
    // to it.
    HomeViews::of(state()).deepOpens.circleDetailPage = [&](const ScreenContext&, HomeSocialController*, const QString& id,
                                                         const QString& activity) -> QWidget* {
        posts << id + QStringLiteral("/") + activity;
        return labelled(QStringLiteral("post"));
    };
    HomeViews::of(state()).deepOpens.communityGameRoomPage = [&](const ScreenContext&, HomeSocialController*,
                                                              const QString& room) -> QWidget* {
        rooms << room;
        return labelled(QStringLiteral("room"));
    };
    HomeViews::of(state()).deepOpens.socialActivityPage = [&](const ScreenContext&, HomeSocialController*) -> QWidget* {
        ++activityPages;
        return labelled(QStringLiteral("activity"));
    };
    withSocial();
    for (const auto& c : cases) {
        makeHome({1000, 700});
        // The answers live in the controller that makeHome has just created, so they cannot be
        // prepared earlier.
        social_->answers[QStringLiteral("/social/activity/e1")] = c.answer;
        raiseActivity(QStringLiteral("e1"));
        // Each row has a fresh home and controller, so the list holds exactly this row's read.
        EXPECT_EQ(social_->asked, QStringList{QStringLiteral("/social/activity/e1")}) << c.name;
        EXPECT_EQ(navigator_->currentName(), c.route) << c.name;
        EXPECT_EQ(requests().socialActivityId.has_value(), c.kept) << c.name;
        EXPECT_EQ(social_->read.contains(QStringLiteral("e1")), c.markedRead) << c.name;
        EXPECT_EQ(social_->recorded.contains(QStringLiteral("e1")), c.recorded) << c.name;
        EXPECT_EQ(social_->errors, c.errors) << c.name;
        // Clears a target the row kept, which would otherwise be picked up by the next home.
        requests().socialActivityId.reset();
        window_.reset();
    }
    EXPECT_EQ(posts, QStringList{QStringLiteral("p1/e1")});
    EXPECT_EQ(rooms, QStringList{QStringLiteral("r1")});
    // Two rows fall back to this page: the space invite and the circle post without a post id.
    EXPECT_EQ(activityPages, 2);
}

TEST_F(HomeDeepOpensTest, AnOpenActivityPageReloadsAndDisabledSocialFeaturesKeepTheTarget)
{
    int activityPages = 0;
    HomeViews::of(state()).deepOpens.socialActivityPage = [&](const ScreenContext&, HomeSocialController*) -> QWidget* {
        ++activityPages;
        return labelled(QStringLiteral("activity"));
    };
    withSocial();
    makeHome({1000, 700});
    social_->answers[QStringLiteral("/social/activity/e1")] = {{"event", {{"kind", "circle_post"}, {"circle", 1}}}};
    // Both events lack a post id, so both lead to the activity page and the second finds it
    // already open.
    social_->answers[QStringLiteral("/social/activity/e2")] = social_->answers[QStringLiteral("/social/activity/e1")];
    raiseActivity(QStringLiteral("e1"));
    push(QStringLiteral("over-it"));
    raiseActivity(QStringLiteral("e2"));
    // The second event pops back to the open page and invalidates its content instead of building
    // another page.
    EXPECT_EQ(activityPages, 1);
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("kavos-social-activity"));
    EXPECT_EQ(social_->invalidated, 1);
    // e1 opened a new page and was not marked here; e2 found the page open and is marked read
    // directly.
    EXPECT_EQ(social_->read, QStringList{QStringLiteral("e2")});

    social_->enabled = false;
    raiseActivity(QStringLiteral("e3"));
    EXPECT_EQ(requests().socialActivityId, std::optional<QString>(QStringLiteral("e3")));
    // The capability check before giving up was forced, so a remembered answer is not what keeps
    // the target waiting.
    EXPECT_EQ(social_->forced.back(), true);
    // Still the reads for e1 and e2: with social features off, e3 is not requested and stays
    // pending.
    EXPECT_EQ(social_->asked.size(), 2);
}

TEST_F(HomeDeepOpensTest, TheCircleDestinationCountsWhatTheControllerAnnounces)
{
    withSocial();
    HomeScreen& home = makeHome({1000, 700});
    // Destinations with this name may exist in more than one layout, so the visible one is read.
    // The result -1 means none was visible, which keeps that apart from a real count of 0.
    const auto count = [&home] {
        for (auto* destination : home.findChildren<VeradNavDestination*>(QStringLiteral("circle-navigation")))
            if (destination->isVisible()) return destination->item().count;
        return -1;
    };
    EXPECT_EQ(count(), 0);
    social_->unread = 2;
    social_->announce();
    settle();
    EXPECT_EQ(count(), 2);
    // Going back to zero checks that the count is also taken away, not just added.
    social_->unread = 0;
    social_->announce();
    settle();
    EXPECT_EQ(count(), 0);
}

TEST_F(HomeDeepOpensTest, AComputerWaitingForApprovalOpensItsPageOnce)
{
    // Shared, so the test can still reach the counters after handing the port to the registry.
    auto approvals = std::make_shared<FakeApprovals>();
    HomePorts::of(state()).approvals = approvals;
    makeHome({1000, 700});
    state().lock().foreground = false;
    approvals->waiting = true;
    state().notifyFeatureChange(StateSlice::linkedDevices);
    settle();
    // The request is not even taken while in the background; taking it would clear the waiting
    // flag and lose it.
    EXPECT_EQ(approvals->taken, 0);
    state().lock().foreground = true;
    state().notifyFeatureChange(StateSlice::lock);
    settle();
    // Once taken, nothing is pending. Since take() counts empty calls too, the 1 below shows that
    // it is not called without a pending request.
    state().notifyFeatureChange(StateSlice::linkedDevices);
    settle();
    EXPECT_EQ(approvals->taken, 1);
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("/devices/approve"));
    EXPECT_EQ(navigator_->depth(), 2);
    // Closing the page completes the route, which resumes the approval coroutine and raises
    // closed.
    navigator_->pop();
    settle();
    EXPECT_EQ(approvals->closed, 1);
}

TEST_F(HomeDeepOpensTest, TwoSharedCardsOpenTheAddContactSheetTwiceTheSecondAfterTheFirstCloses)
{
    QStringList sheets;
    // Held by pointer so that a gate keeps its address when the vector grows while an earlier
    // sheet is still waiting on its own.
    std::vector<std::unique_ptr<Gate>> gates;
    HomeViews::of(state()).deepOpens.addContactSheet = [&](const ScreenContext&, QWidget*, QString id) -> QCoro::Task<void> {
        sheets << id;
        gates.push_back(std::make_unique<Gate>());
        Gate& gate = *gates.back();
        co_await gate.wait();
    };
    makeHome({1000, 700});
    push(QStringLiteral("over-it"));
    state().externalShare().pendingContactCard = QStringLiteral("u1");
    state().notifyFeatureChange(StateSlice::externalShare);
    settle();
    EXPECT_EQ(sheets, QStringList{QStringLiteral("u1")});
    // The covering page is popped before the sheet opens, and the sheet adds no route of its own
    // here.
    EXPECT_EQ(navigator_->depth(), 1);
    state().externalShare().pendingContactCard = QStringLiteral("u2");
    state().notifyFeatureChange(StateSlice::externalShare);
    settle();
    // The second card waits while the first sheet is open, so two sheets do not stack.
    EXPECT_EQ(sheets.size(), 1);
    // Ends the first sheet; the second then opens without another change notice.
    gates.front()->open();
    settle();
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("u1"), QStringLiteral("u2")}));
    EXPECT_FALSE(state().externalShare().pendingContactCard.has_value());
    // Lets the second sheet's coroutine finish while the gates and the list it refers to still
    // exist.
    gates.back()->open();
}

} // namespace kavo::test
