// The home's deep opens.
#include "home/home_deep_opens.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/json.h"
#include "home/home_ports.h"
#include "home/home_screen.h"
#include "home/v2_state_page.h"
#include "messaging/notification_open.h"
#include "net/api_path.h"
#include "session/contact_names.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QApplication>

namespace kavo {

namespace {

// The same name must serve both the push and the later search. openContactRequests pushes this one
// and checkList looks for it, so a second request returns to the open page instead of stacking
// another.
const QString kRequestsRoute = QStringLiteral("/contacts/requests");
const QString kInvitationsRoute = QStringLiteral("/groups/invitations");
const QString kActivityRoute = QStringLiteral("kavos-social-activity");

// focusWidget() is null when no widget of the application has the focus, and then nothing happens.
void dropDeepOpenFocus()
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

// Pops to the route of that name, or to the first route; whether the named one is now on top.
bool popBackTo(VeradNavigator& navigator, const QString& name)
{
    // A miss is not free of effect: everything above the first route is gone by the time this
    // returns false, so what a caller opens next lies directly on the first route.
    navigator.popUntil([&name](const QString& route) { return route == name; });
    return navigator.currentName() == name;
}

// A read mark nobody waits for; its failure does not matter.
QCoro::Task<void> quietly(QCoro::Task<void> task)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until it ends, and
    // the caller may drop its own handle at once.
    try {
        co_await std::move(task);
    } catch (...) {
        // Marked read again by the next activity refresh.
    }
}

// Rethrowing is how the type behind an exception_ptr is found. A refusal without a status counts
// as 0 and gives false, as does any other exception; 404 gives true, 500 false.
bool accessRevoked(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        const int status = refusal.statusCode().value_or(0);
        return status == 401 || status == 402 || status == 403 || status == 404 || status == 410;
    } catch (...) {
        return false;
    }
}

// Identifiers may come as text or as whole numbers, so "42" and 42 both give "42". An absent
// member, null, a boolean or 4.5 gives none, while an empty string gives an empty text that is
// present.
std::optional<QString> textMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (!value) return std::nullopt;
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_number_integer()) return QString::number(value->get<std::int64_t>());
    return std::nullopt;
}

// Holds copies, so the result stays usable whatever later happens to the lists it was found in.
struct FoundConversation {
    std::optional<Contact> contact;
    std::optional<HomeGroup> group;
    [[nodiscard]] bool found() const { return contact || group; }
};

// Id and owner go together, so that no owner is left to be matched with a later id. The serial
// stays, since running opens compare against it.
void clearActivity(NotificationOpenRequests& open)
{
    open.socialActivityId.reset();
    open.socialActivityOwner.reset();
}

// Peers of groups carry the "group:" prefix, which homeGroupPeer adds before comparing. An
// inactive group counts as not found, so the caller refreshes once and then drops the target if it
// is still inactive.
FoundConversation findConversation(AppState& state, const QString& peer)
{
    FoundConversation found;
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == peer) found.contact = contact;
    if (const auto& groups = HomePorts::of(state).groups)
        for (const HomeGroup& group : groups->groups())
            if (group.active() && homeGroupPeer(group.id) == peer) found.group = group;
    return found;
}

} // namespace

// False means that nothing was done because there is no page to show. Otherwise the contacts'
// refresh and the clearing of notifications run unawaited, and the page is pushed without waiting
// for either.
bool openContactRequests(const ScreenContext& context, const HomeDeepOpenViews& views)
{
    if (!views.requestsPage) return false;
    AppState& state = context.state;
    if (const auto& refresh = HomePorts::of(state).refreshContacts) fireAndForget(refresh(true), "the contacts' refresh");
    if (NotificationOpening* opening = state.features().notificationOpening) {
        QStringList ids;
        for (const ContactInvite& request : state.contacts().requests) ids << request.id;
        fireAndForget(opening->clearContactRequestNotifications(ids), "the request notifications' clear");
    }
    // The page is handed a builder that may run after this call has returned, so it captures
    // copies and not the reference parameters.
    const ScreenContext captured = context;
    const std::function<QWidget*(const ScreenContext&)> body = views.requestsPage;
    auto* page = new V2StatePage(state, QStringLiteral("newRequests"), [captured, body] { return body(captured); }, true);
    page->setObjectName(QStringLiteral("contact-requests-page"));
    fireAndForget(context.navigator.pushPage(page, kRequestsRoute), "the requests route");
    return true;
}

// Being a child of the home ties this object's life to it: once the home is deleted, each QPointer
// held by a waiting callback or coroutine reads null. The token is kept as it was at construction,
// for contentVisible to compare. The direct check() picks up targets set before the listener
// existed.
HomeDeepOpens::HomeDeepOpens(const ScreenContext& context, HomeScreen& home, HomeSocialController* social,
                             HomeDeepOpenViews views)
    : QObject(&home), context_(context), home_(home), social_(social), views_(std::move(views)),
      homeToken_(context.state.session().token)
{
    context_.state.whenChanged(allStateSlices, this, [this] { check(); });
    check();
}

// Runs on every state change, so each check must be cheap and repeatable. They share one pattern:
// return if an open is under way or a condition fails, raise a guard, wait for the next frame,
// then test again, because the state may have changed meanwhile. A target left in place is simply
// tried at a later change.
void HomeDeepOpens::check()
{
    checkApproval();
    checkRequests();
    checkInvitations();
    checkConversation();
    checkActivity();
    checkCard();
}

// Used by the approval and the contact card. Unlike contentVisible it compares no session token,
// so these two follow whichever account is signed in.
bool HomeDeepOpens::accountOpen() const
{
    const AppState& state = context_.state;
    return state.signedIn() && state.lock().foreground && !state.locked();
}

// With a social controller, that one decides beyond the foreground test. Without it the session
// must still have the token this home was built with, so a home kept past a change of account
// opens nothing for the new one.
bool HomeDeepOpens::contentVisible() const
{
    const AppState& state = context_.state;
    if (!state.lock().foreground) return false;
    if (social_) return social_->contentVisible();
    return state.signedIn() && !state.disposed() && state.session().token == homeToken_ && !state.locked();
}

// Null without the notification feature. The pointer is fetched anew after each frame or
// suspension rather than kept across it.
NotificationOpenRequests* HomeDeepOpens::requests() const
{
    NotificationOpening* opening = context_.state.features().notificationOpening;
    return opening ? &opening->requests() : nullptr;
}

// Empty when there is no user, so a target that names an owner does not match then.
QString HomeDeepOpens::userId() const
{
    const auto& user = context_.state.session().user;
    return user ? user->id : QString();
}

std::optional<QString> HomeDeepOpens::token() const
{
    return context_.state.session().token;
}

// ---- computer approval --------------------------------------------------------------------------------

void HomeDeepOpens::checkApproval()
{
    // The guard is raised before the frame is awaited; otherwise each state change until then
    // would schedule another open of the same approval.
    const auto& approvals = HomePorts::of(context_.state).approvals;
    if (openingApproval_ || !approvals || !approvals->pending() || !accountOpen()) return;
    openingApproval_ = true;
    const QPointer<HomeDeepOpens> self(this);
    VeradFrames::afterNextFrame(&home_, [self, approvals] {
        if (!self) return;
        // take() may yield an empty function although pending() was true a frame earlier. The
        // guard is then released, or no later approval could open.
        std::function<QCoro::Task<void>(const ScreenContext&)> open = approvals->take();
        if (!open) {
            self->openingApproval_ = false;
            return;
        }
        dropDeepOpenFocus();
        fireAndForget(openApproval(self, std::move(open)), "the approval page");
    });
}

// The function is taken by value because the coroutine it starts may use what the function
// captured; this frame keeps it alive until that coroutine ends.
QCoro::Task<void> HomeDeepOpens::openApproval(QPointer<HomeDeepOpens> self,
                                              std::function<QCoro::Task<void>(const ScreenContext&)> open)
{
    try {
        auto opening = open(self->context_);
        co_await std::move(opening);
    } catch (...) {
        // Both ways out release the guard, since a raised one would block every later approval.
        // The rethrow passes the failure on to fireAndForget. self is tested because the home may
        // have gone during the wait.
        if (self) self->openingApproval_ = false;
        throw;
    }
    if (self) self->openingApproval_ = false;
}

// ---- contact requests and group invitations -----------------------------------------------------------

void HomeDeepOpens::checkRequests()
{
    checkList(false);
}

void HomeDeepOpens::checkInvitations()
{
    checkList(true);
}

// One body for two lists that differ in guard, target, view and route. The guards are separate, so
// a waiting invitation does not hold up a request.
void HomeDeepOpens::checkList(bool invitations)
{
    bool& guard = invitations ? openingInvitations_ : openingRequests_;
    NotificationOpenRequests* open = requests();
    if (guard || !open) return;
    std::optional<QString>& target = invitations ? open->groupInvitationsFor : open->contactRequestsFor;
    if (!target || !contentVisible()) return;
    // A target for another user is dropped rather than kept. This is tested only while the content
    // is visible, so a locked or hidden home leaves the target alone.
    if (*target != userId()) {
        target.reset();
        return;
    }
    // Without a view the target stays, and no guard is raised.
    if (invitations ? !views_.groupsSheet : !views_.requestsPage) return;
    guard = true;
    const std::optional<QString> token = this->token();
    const QPointer<HomeDeepOpens> self(this);
    VeradFrames::afterNextFrame(&home_, [self, token, invitations] {
        // The guard falls before the tests below, so that any early return leaves the target open
        // to a later check.
        if (!self) return;
        (invitations ? self->openingInvitations_ : self->openingRequests_) = false;
        NotificationOpenRequests* open = self->requests();
        // The token from before the frame must still hold: a sign-out and a new sign-in in between
        // would otherwise open the list under another session.
        if (!open || !self->contentVisible() || self->token() != token) return;
        std::optional<QString>& target = invitations ? open->groupInvitationsFor : open->contactRequestsFor;
        if (!target || *target != self->userId()) return;
        // Cleared before navigating, so a check() set off by the navigation finds nothing left to
        // open.
        target.reset();
        dropDeepOpenFocus();
        self->home_.selectChats();
        const QString route = invitations ? kInvitationsRoute : kRequestsRoute;
        // If the list is already open, the pop brings it to the top and no second one is made.
        // Otherwise the stack is now down to its first route.
        if (popBackTo(self->context_.navigator, route)) return;
        if (invitations)
            fireAndForget(self->views_.groupsSheet(self->context_, &self->home_), "the groups sheet");
        else
            openContactRequests(self->context_, self->views_);
    });
}

// ---- conversation ---------------------------------------------------------------------------------------

void HomeDeepOpens::checkConversation()
{
    NotificationOpenRequests* open = requests();
    if (openingConversation_ || !open || !open->conversationId || !contentVisible()) return;
    // A target whose open threw stays set but is skipped for as long as its serial is the same.
    // Without this, each state change would repeat the failing open.
    if (open->conversationSerial == failedOpenGeneration_) return;
    // An absent owner also differs from the user's id, so a conversation target without an owner
    // is dropped here. The activity check below accepts one.
    if (open->conversationOwner != userId()) {
        open->conversationId.reset();
        open->conversationOwner.reset();
        open->taskId.reset();
        return;
    }
    // A task's page must be there to take it.
    if (open->taskId && !views_.conversationTasksPage) return;
    openingConversation_ = true;
    const int generation = open->conversationSerial;
    const std::optional<QString> token = this->token();
    // Copied out, as the request may be replaced or cleared before the frame comes; the serial and
    // the peer are compared again then.
    const QString peer = *open->conversationId;
    const QPointer<HomeDeepOpens> self(this);
    VeradFrames::afterNextFrame(&home_, [self, generation, token, peer] {
        if (self) fireAndForget(openConversation(self, generation, token, peer), "the conversation open");
    });
}

// Wraps the real work so that the guard is released whether it finishes, gives up or throws.
// Failures end here and do not reach fireAndForget.
QCoro::Task<void> HomeDeepOpens::openConversation(QPointer<HomeDeepOpens> self, int generation,
                                                  std::optional<QString> token, QString peer)
{
    try {
        auto opening = runConversationOpen(self, generation, std::move(token), std::move(peer));
        co_await std::move(opening);
    } catch (...) {
        // Not tried again for this target; a new one is.
        if (self) self->failedOpenGeneration_ = generation;
    }
    if (!self) co_return;
    self->openingConversation_ = false;
    const NotificationOpenRequests* open = self->requests();
    // Catches a target that arrived meanwhile. If this open was for serial 7 and a notification
    // set 8, the check for 8 returned at the raised guard, so it is repeated now. With the serial
    // unchanged nothing is rerun.
    if (open && open->conversationSerial != generation) self->check();
}

// Looks the peer up, refreshes its kind of list once if it is unknown, and looks again. The target
// is cleared only when the outcome is known, so an open that stops being current leaves it for a
// later check.
QCoro::Task<void> HomeDeepOpens::runConversationOpen(QPointer<HomeDeepOpens> self, int generation,
                                                     std::optional<QString> token, QString peer)
{
    // True while this open is still the wanted one: same home, visible content, same session,
    // serial and peer. It refers to the parameters, which live in this coroutine's frame and so
    // stay valid across suspensions.
    const auto current = [&self, generation, &token, &peer] {
        if (!self || !self->contentVisible() || self->token() != token) return false;
        const NotificationOpenRequests* open = self->requests();
        return open && open->conversationSerial == generation && open->conversationId == peer;
    };
    if (!current()) co_return;
    AppState& state = self->context_.state;
    FoundConversation found = findConversation(state, peer);
    if (!found.found()) {
        if (peer.startsWith(QLatin1String("group:"))) {
            // Held by value, so the port outlives the wait even if the registered one is replaced.
            if (const auto groups = HomePorts::of(state).groups) {
                auto refreshing = groups->refreshGroups(true);
                co_await std::move(refreshing);
            }
        } else if (const auto refresh = HomePorts::of(state).refreshContacts) {
            auto refreshing = refresh(true);
            co_await std::move(refreshing);
        }
        // Must come before anything reached through self or state, since the home may have been
        // destroyed during the refresh.
        if (!current()) co_return;
        found = findConversation(state, peer);
    }
    // Not null here: current() has just found the requests, and nothing has suspended since.
    NotificationOpenRequests* open = self->requests();
    if (!found.found()) {
        // Nothing of that id, even after a refresh: dropped without a word.
        open->conversationId.reset();
        open->conversationOwner.reset();
        open->taskId.reset();
        co_return;
    }
    open->conversationId.reset();
    // Taken and cleared in one step, so the task cannot attach itself to the next conversation
    // target.
    const std::optional<QString> taskId = std::exchange(open->taskId, std::nullopt);
    dropDeepOpenFocus();
    HomeScreen& home = self->home_;
    home.selectChats();
    if (taskId) {
        // The task page goes over whatever shows.
        const HomeTaskScope scope = found.group
                                        ? HomeTaskScope{QStringLiteral("group"), found.group->id, found.group->title}
                                        : HomeTaskScope{QStringLiteral("direct"), found.contact->id,
                                                        displayContactName(state, *found.contact)};
        // The scope carries the bare id, not the peer: for "group:12" it is kind "group" with id
        // "12". The view was found present in checkConversation before this open began.
        QWidget* page = self->views_.conversationTasksPage(self->context_, scope, *taskId);
        fireAndForget(self->context_.navigator.pushPage(page, QString()), "the task page");
        co_return;
    }
    // A conversation already on the stack is returned to, dropping what lies above it. Only
    // otherwise is it opened anew, over the chats.
    if (popBackTo(self->context_.navigator, conversationRouteName(peer))) co_return;
    if (found.contact) home.openConversation(HomeItem(*found.contact), true);
    else home.openConversation(HomeItem(*found.group), true);
}

// ---- social activity ------------------------------------------------------------------------------------

void HomeDeepOpens::checkActivity()
{
    NotificationOpenRequests* open = requests();
    if (openingActivity_ || !open || !open->socialActivityId || !contentVisible()) return;
    // An activity without an owner is taken as the current user's; only a differing owner drops
    // it.
    if (open->socialActivityOwner && *open->socialActivityOwner != userId()) {
        open->socialActivityId.reset();
        open->socialActivityOwner.reset();
        return;
    }
    // Only the session's social controller reaches the activity.
    if (!social_) return;
    openingActivity_ = true;
    const int generation = open->socialActivitySerial;
    const std::optional<QString> token = this->token();
    const QString user = userId();
    const QString id = *open->socialActivityId;
    const QPointer<HomeDeepOpens> self(this);
    VeradFrames::afterNextFrame(&home_, [self, generation, token, user, id] {
        if (self) fireAndForget(openActivity(self, generation, token, user, id), "the activity open");
    });
}

QCoro::Task<void> HomeDeepOpens::openActivity(QPointer<HomeDeepOpens> self, int generation, std::optional<QString> token,
                                              QString user, QString activityId)
{
    // Stricter than the conversation's test, as the user id must match too. Clearing the target
    // makes this false, which the failure handling below relies on.
    const auto current = [&self, generation, &token, &user, &activityId] {
        if (!self || !self->contentVisible() || self->token() != token || self->userId() != user) return false;
        const NotificationOpenRequests* open = self->requests();
        return open && open->socialActivitySerial == generation && open->socialActivityId == activityId;
    };
    HomeSocialController* social = self->social_;
    try {
        // The copy of current passed on still refers to this frame's variables. That holds because
        // this coroutine waits for the inner one to end.
        auto opening = runActivityOpen(self, current, activityId);
        co_await std::move(opening);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Lost access closes the target silently; any other failure shows and leaves it pending.
        if (accessRevoked(failure) && current()) {
            // Clearing the id turns current() false, so showError below is skipped. That is what
            // keeps lost access silent, and why the clearing must come first.
            clearActivity(*self->requests());
            fireAndForget(quietly(social->recordEventRead(activityId)), "the activity read record");
        }
        // Shown only while the target is still wanted; after a lock, a new session or a newer
        // target the error is swallowed.
        if (current()) social->showError(&self->home_, failure);
    }
    if (!self) co_return;
    self->openingActivity_ = false;
    const NotificationOpenRequests* open = self->requests();
    if (!self->contentVisible() || !open || !open->socialActivityId) co_return;
    // Checks again at once only if the target or the session changed during the open. The same
    // target still pending, after a failure or with social features off, waits for the next state
    // change; retrying it here could loop without pause.
    if (*open->socialActivityId != activityId || open->socialActivitySerial != generation || self->token() != token)
        self->check();
}

// Asks the server what the activity is, then picks a page by its kind. Each wait is followed by
// current(), and the target is cleared only once it is refused or has a page.
QCoro::Task<void> HomeDeepOpens::runActivityOpen(QPointer<HomeDeepOpens> self, std::function<bool()> current,
                                                 QString activityId)
{
    if (!current()) co_return;
    HomeSocialController* social = self->social_;
    // The argument is true only when social features are known to be off. Both an unknown state
    // and a known "on" pass false.
    auto capabilities = social->ensureCapabilities(social->socialEnabled() == std::optional<bool>(false));
    const bool enabled = co_await std::move(capabilities);
    // Social features off: the target waits.
    if (!enabled || !current()) co_return;
    const QString path = apiPath({u"social", u"activity", activityId});
    auto asking = social->get(path);
    const Json answer = co_await std::move(asking);
    if (!current()) co_return;
    const Json* found = jsonMember(answer, "event");
    // An answer without an event becomes an empty object, so the lookups below find nothing and
    // the kind is null.
    const Json event = found ? *found : Json::object();
    const Json* kindValue = jsonMember(event, "kind");
    const Json kind = kindValue ? *kindValue : Json();
    const bool gameInvite = kind.is_string() && kind.get<std::string>() == "game_invite";
    NotificationOpenRequests& open = *self->requests();
    if (!social->openableEventKind(kind)) {
        // A kind that cannot be opened is marked read as well as dropped, and no page appears.
        clearActivity(open);
        fireAndForget(quietly(social->readEvent(activityId)), "the activity read mark");
        co_return;
    }
    const Json* circle = jsonMember(event, "circle");
    // Apart from game invitations, an event must have circle as the whole number 1; absent, true
    // or "1" does not pass. Such an event is dropped without a read mark.
    if (!gameInvite && !(circle && circle->is_number_integer() && circle->get<std::int64_t>() == 1)) {
        clearActivity(open);
        co_return;
    }
    const HomeDeepOpenViews& views = self->views_;
    const ScreenContext& context = self->context_;
    const std::optional<QString> space = textMember(event, "space_id");
    const std::optional<QString> post = textMember(event, "post_id");
    // Three ways lead on. A game invitation without a space and with resource_id 42 gives
    // "kavos-game:42"; another event with post_id 7 gives "kavos-post:7"; the rest go to the
    // activity list. If a game or post has no view, page stays empty and the list is not used
    // instead.
    QString route;
    std::function<QWidget*()> page;
    if (gameInvite && !space) {
        const QString room = textMember(event, "resource_id").value_or(QString());
        if (views.communityGameRoomPage && !room.isEmpty()) {
            route = QStringLiteral("kavos-game:") + room;
            page = [views, context, social, room] { return views.communityGameRoomPage(context, social, room); };
        }
    } else if (!gameInvite && post) {
        if (views.circleDetailPage) {
            route = QStringLiteral("kavos-post:") + *post;
            const QString postId = *post;
            page = [views, context, social, postId, activityId] {
                return views.circleDetailPage(context, social, postId, activityId);
            };
        }
    } else if (views.socialActivityPage) {
        // An invitation into a space shows among the activity, where the space is at hand.
        route = kActivityRoute;
        page = [views, context, social] { return views.socialActivityPage(context, social); };
    }
    // No page for it here yet: the target waits for one.
    if (!page) co_return;
    // Cleared before the page opens, so a state change caused by the navigation does not start the
    // same activity again.
    clearActivity(open);
    self->openSocialResource(route, page, activityId);
}

// The page is built only when no route of that name is open. An open one was made earlier and
// knows nothing of this activity, so the content is invalidated and the event marked read here.
void HomeDeepOpens::openSocialResource(const QString& name, const std::function<QWidget*()>& page,
                                       const QString& activityId)
{
    if (popBackTo(context_.navigator, name)) {
        social_->invalidateContent();
        fireAndForget(quietly(social_->readEvent(activityId)), "the activity read mark");
        return;
    }
    fireAndForget(context_.navigator.pushPage(page(), name), "the social route");
}

// ---- contact card ----------------------------------------------------------------------------------------

void HomeDeepOpens::checkCard()
{
    // Two guards cover two spans: cardCheckScheduled_ the wait for the frame, openingCard_ the
    // time from then until the sheet closes.
    if (cardCheckScheduled_ || openingCard_ || !context_.state.externalShare().pendingContactCard || !accountOpen()) return;
    if (!views_.addContactSheet) return;
    cardCheckScheduled_ = true;
    const QPointer<HomeDeepOpens> self(this);
    VeradFrames::afterNextFrame(&home_, [self] {
        if (!self) return;
        self->cardCheckScheduled_ = false;
        const VeradOverlayHost* overlays = VeradOverlayHost::find(&self->home_);
        // A modal on top keeps the card pending; it is looked at again with the next state change.
        if ((overlays && overlays->topModal()) || !self->accountOpen()) return;
        // Copied, because openCard clears the pending card before it uses the id.
        const std::optional<QString> card = self->context_.state.externalShare().pendingContactCard;
        if (!card) return;
        fireAndForget(openCard(self, *card), "the contact card");
    });
}

QCoro::Task<void> HomeDeepOpens::openCard(QPointer<HomeDeepOpens> self, QString accountId)
{
    // Raised before the card is cleared and the routes are popped, as either may lead back into
    // check().
    self->openingCard_ = true;
    // Cleared before the sheet opens; left in place, the check() after closing would open the same
    // card again.
    self->context_.state.externalShare().pendingContactCard.reset();
    // A predicate that never matches pops everything down to the first route.
    self->context_.navigator.popUntil([](const QString&) { return false; });
    try {
        auto sheet = self->views_.addContactSheet(self->context_, &self->home_, accountId);
        co_await std::move(sheet);
    } catch (...) {
        if (self) {
            // The failing way out also releases the guard and looks for a next card before the
            // error goes on to fireAndForget.
            self->openingCard_ = false;
            self->check();
        }
        throw;
    }
    if (!self) co_return;
    self->openingCard_ = false;
    // A card shared meanwhile opens next.
    self->check();
}

} // namespace kavo
