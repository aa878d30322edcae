// The group members page: its cards built from the state, its page actions and the block flow.
#include "groups/screens/group_members_page.h"

#include "base/async.h"
#include "conversation/chat_confirm_action.h"
#include "conversation/chat_history_search_page.h"
#include "conversation/chat_screen_services.h"
#include "groups/groups.h"
#include "groups/screens/group_dialogs.h"
#include "groups/screens/group_list_parts.h"
#include "model/contact.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "settings/frontend_chat_details.h"
#include "settings/padded_scroll.h"
#include "settings/preference_detail_screen.h"
#include "settings/preference_entry_card.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_readable_width.h"
#include "verad/verad_show_if.h"
#include "verad/verad_theme_scope.h"

#include <algorithm>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavo {
namespace {

QString memberText(const Json& member, const char* key)
{
    // A missing key gives the same empty text as a value that does not read as a string, so
    // callers have one case to handle.
    const Json* value = jsonMember(member, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}


} // namespace

QString groupMemberName(const AppState& state, const Json& member)
{
    // The page's rows take their names from here, and the display rules for names see the id, the
    // display name and the username together.
    return displayMemberName(state, memberId(member), memberText(member, "display_name"), memberText(member, "username"));
}

GroupMembersPage::GroupMembersPage(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> chat,
                                   std::weak_ptr<GroupState> groups, QString groupId, std::function<void(QString)> found,
                                   std::function<void()> first, QWidget* parent)
    : QWidget(parent), context_(context), chat_(std::move(chat)), groups_(std::move(groups)), groupId_(std::move(groupId)),
      found_(std::move(found)), first_(std::move(first))
{
    setObjectName(QStringLiteral("group-members-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    header_ = new VeradPageHeader(v67Text(context_.state, QStringLiteral("members")));
    page->addWidget(header_);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("group-members-body"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(body_, 1);

    // Both subscriptions are bound to this page and end with it. They lead to changed(), which
    // never rebuilds directly.
    context_.state.whenChanged(allStateSlices, this, [this] { changed(); });
    if (GroupState* state = this->groups()) connect(state, &GroupState::changed, this, [this] { changed(); });
    // The list is built before the watch, so a page opened on a group that is already gone still
    // has its list until the close comes.
    rebuild();
    watchUnavailable();
}

GroupMembersPage::~GroupMembersPage() = default;

GroupState* GroupMembersPage::groups() const
{
    // The temporary owner is gone when this returns, so the pointer does not keep the state alive.
    // Use it at once and ask again after a wait, as blockMember() does.
    return groups_.lock().get();
}

std::optional<ChatGroup> GroupMembersPage::group() const
{
    const GroupState* state = groups();
    if (!state) return std::nullopt;
    const ChatGroup* found = state->slice().find(groupId_);
    // A copy, so that the caller's group stays the same while the slice changes under a running
    // action.
    return found ? std::optional<ChatGroup>(*found) : std::nullopt;
}

bool GroupMembersPage::manager() const
{
    const std::optional<ChatGroup> current = group();
    const std::optional<UserAccount>& user = context_.state.session().user;
    // The owner counts as manager only while the group is active; in an inactive one the owner
    // gets neither rename nor invitations. An empty user id never matches, so a group without an
    // owner id has no manager by accident.
    return current && user && !user->id.isEmpty() && current->ownerId == user->id && current->active();
}

bool GroupMembersPage::fixed() const
{
    // A group made of the id alone answers the question, so it works even when the state does not
    // hold the group.
    ChatGroup probe;
    probe.id = groupId_;
    return probe.membershipLocked();
}

bool GroupMembersPage::routeIsCurrent() const
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    // False without a navigator too, and then the page does not try to close itself.
    return navigator && navigator->currentPage() == this;
}

bool GroupMembersPage::shown() const
{
    // Used before the page reacts to a finished wait, so that a hidden page or a disposed state
    // gets no message and no close.
    return isVisible() && !context_.state.disposed();
}

bool GroupMembersPage::unavailable() const
{
    const GroupState* state = groups();
    // A state that no longer exists counts as an unavailable group, which lets the page close in
    // both cases.
    return !state || state->isGroupUnavailable(groupId_);
}

void GroupMembersPage::changed()
{
    // Rebuilt on a later turn: a change may come from inside a tap on a row that goes with the rebuild.
    if (!rebuildQueued_) {
        // Several changes in one turn of the event loop share one rebuild. The flag falls before
        // the rebuild runs, so a change raised during it queues another.
        rebuildQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            rebuildQueued_ = false;
            rebuild();
        }, Qt::QueuedConnection);
    }
    // Not queued with the rebuild: the watch changes no widget here, it only schedules a close for
    // a later frame.
    watchUnavailable();
}

void GroupMembersPage::watchUnavailable()
{
    // While an action runs nothing is scheduled, since runAction() closes the page itself after a
    // leave or close. setBusy(false) comes back here, so a group that went away meanwhile is still
    // noticed.
    if (closeScheduled_ || busy_ || !unavailable() || !routeIsCurrent()) return;
    closeScheduled_ = true;
    const QPointer<GroupMembersPage> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        // Cleared before the tests, so a close given up here can be scheduled again by a later
        // change.
        self->closeScheduled_ = false;
        VeradNavigator* navigator = VeradNavigator::of(self);
        // All conditions are asked again, because an action may have started, the group returned
        // or another page come to the front since the frame was asked for.
        if (!self->shown() || self->busy_ || !self->unavailable() || !self->routeIsCurrent() || !navigator
            || !navigator->canPop())
            return;
        // True tells the opener that the group is gone; search() and jumpToFirst() close with
        // false.
        self->closeWith(true);
    });
}

void GroupMembersPage::closeWith(bool closed)
{
    // The value becomes the result of pushPage() in openGroupMembersPage(). The page may be
    // deleted by the pop, so callers do nothing with it afterwards.
    if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop(closed);
}

QString GroupMembersPage::signature() const
{
    // What the list shows; an equal signature keeps the built rows (and the focus in them).
    const AppState& state = context_.state;
    QStringList parts;
    // A value shown by buildList() has to be part of this text, or a change of it leaves the old
    // rows standing.
    parts << QString::number(int(state.config().language())) << QString::number(state.appearance().accountNamesVisible)
          << QString::number(state.locked());
    const std::optional<UserAccount>& user = state.session().user;
    parts << (user ? user->id : QString());
    if (const std::optional<ChatGroup> current = group()) {
        // The whole group goes in, so a change of any field in its JSON, be it title, owner or a
        // member's status, gives a new signature.
        parts << QString::fromUtf8(dumpJson(current->toJson()));
        // The separators keep neighbouring texts apart: contact "a" named "bc" and contact "ab"
        // named "c" would both read "abc" without the one between id and name.
        for (const Contact& contact : state.contacts().contacts)
            parts << contact.id + u'\x1f' + displayContactName(state, contact);
    }
    return parts.join(u'\x1e');
}

void GroupMembersPage::rebuild()
{
    // Set ahead of the signature test, so the lock hides the body whether or not the rows are
    // built anew.
    veradShowIf(body_, !context_.state.locked());
    const QString now = signature();
    // The list is null on the first call, which therefore builds whatever the signature says.
    if (list_ && now == shownSignature_) return;
    shownSignature_ = now;

    auto* cards = new QWidget;
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The old controls go with the old list, so their entries are dropped before buildList()
    // registers the new ones.
    actionControls_.clear();
    // Without the group the list holds just the stretch, and buildList() can count on a group
    // being there.
    if (group()) buildList(column);
    column->addStretch(1);
    QScrollArea* scroll = paddedScroll(cards, {16, 16, 16, 32});
    scroll->setObjectName(QStringLiteral("group-members-list"));
    auto* readable = new VeradReadableWidth(scroll);

    // Deletes the old list, which is why rebuild() must not run inside a tap on one of its rows.
    replaceGroupList(body_, list_, readable);
    // New controls start enabled. Passing the current flag on disables them when the rebuild
    // happens during an action, such as a refresh in the middle of a block.
    setBusy(busy_);
}

void GroupMembersPage::buildList(QVBoxLayout* column)
{
    const AppState& state = context_.state;
    const LocalText t = state.t();
    // One copy is used for the whole list, so owner, members and title belong to the same moment.
    // The caller has checked that the group exists.
    const ChatGroup current = *group();
    // A fixed membership takes rename, removal and invitations away even from the owner.
    const bool managing = manager() && !fixed();
    const std::optional<UserAccount>& user = state.session().user;
    const QString ownId = user ? user->id : QString();
    // The handlers may run or resume after the page is gone, so they hold a guarded pointer
    // instead of this.
    const QPointer<GroupMembersPage> self(this);

    const auto entry = [&](const QString& key, const char* icon, const QString& title, std::function<void()> tap,
                           bool destructive = false) {
        PreferenceEntryCard card;
        card.key = key;
        card.icon = QString::fromLatin1(icon);
        card.title = title;
        card.onTap = std::move(tap);
        card.destructive = destructive;
        VeradSettingsRow* row = card.build();
        // Registered so that setBusy() can disable the row while an action runs; a row left out
        // stays open to taps.
        actionControls_.emplace_back(row);
        return row;
    };
    // Appearance and history are kept by conversation, so these pages get the group's peer id and
    // not the plain group id.
    const QString conversation = groupPeerId(groupId_);
    column->addWidget(new VeradSettingsGroup({
        entry(QStringLiteral("group-detail-search"), "manage_search", t.call(QStringLiteral("chatHistorySearch")),
              [self] { if (self) fireAndForget(self->search(), "the group history search"); }),
        entry(QStringLiteral("group-history-first"), "vertical_align_top", chatHistoryFirstTitle(state.config().language()),
              [self] { if (self) self->jumpToFirst(); }),
        entry(QStringLiteral("group-detail-bubbles"), "chat_bubble_outline", v69Text(state, QStringLiteral("bubbleTheme")),
              [self, conversation] {
                  if (self)
                      fireAndForget(openPreferenceDetail(self, self->context_, PreferenceDetail::bubbles, conversation,
                                                         std::nullopt, true),
                                    "the group bubbles page");
              }),
        entry(QStringLiteral("group-detail-fonts"), "text_fields", t.call(QStringLiteral("fontFamily")),
              [self, conversation] {
                  if (self)
                      fireAndForget(openPreferenceDetail(self, self->context_, PreferenceDetail::fonts, conversation,
                                                         std::nullopt, true),
                                    "the group font page");
              }),
    }));

    if (managing) {
        VeradSettingsRowOptions rename;
        rename.leading = new VeradSettingsIcon(VeradGlyph::edit);
        rename.title = current.title;
        rename.showChevron = true;
        rename.key = QStringLiteral("group-rename");
        rename.onTap = [self] {
            if (self) fireAndForget(self->rename(), "the group rename");
        };
        auto* row = new VeradSettingsRow(std::move(rename));
        actionControls_.emplace_back(row);
        column->addWidget(new VeradSettingsGroup({row}));
    }

    std::vector<QWidget*> memberRows;
    for (const FrozenJson& frozen : current.members) {
        // An empty entry in the member list is skipped, since the next line dereferences it.
        if (!frozen) continue;
        const Json member = *frozen;
        const QString id = memberId(member);
        VeradSettingsRowOptions options;
        // The empty id is ruled out, so that a member without an id is not shown as owner of a
        // group without an owner id.
        const bool owner = !id.isEmpty() && id == current.ownerId;
        options.leading = new VeradSettingsIcon(owner ? VeradGlyph::shield : VeradGlyph::person,
                                                owner ? VeradSettingsTone::amber : VeradSettingsTone::neutral);
        options.title = groupMemberName(state, member);
        if (memberStatus(member) == QLatin1String("invited")) options.detail = v67Text(state, QStringLiteral("invitation"));
        options.key = QStringLiteral("group-member-") + id;
        // The user's own row has no buttons. For a manager another member's row offers remove and
        // block; for anyone else it offers block alone, on the owner's row too.
        if (id != ownId) {
            std::vector<VeradCircleButton*> buttons;
            if (managing && !owner) {
                auto* remove = new VeradCircleButton(VeradGlyph::close, v67Text(state, QStringLiteral("remove")),
                                                     VeradCircleButton::Kind::quiet);
                remove->setObjectName(QStringLiteral("group-member-remove-") + id);
                // The id is captured by value, since the loop variable is gone when the button is
                // tapped.
                connect(remove, &QAbstractButton::clicked, this, [self, id] {
                    if (!self) return;
                    Json body = Json::object();
                    body["user_id"] = id.toStdString();
                    fireAndForget(self->confirmAndRun(v67Text(self->context_.state, QStringLiteral("remove")),
                                                      QStringLiteral("remove"), body),
                                  "the removal of a member");
                });
                actionControls_.emplace_back(remove);
                buttons.push_back(remove);
            }
            auto* block = new VeradCircleButton(VeradGlyph::block, t.call(QStringLiteral("block")),
                                                VeradCircleButton::Kind::quiet);
            block->setObjectName(QStringLiteral("group-member-block-") + id);
            // The whole member entry is captured, because blockMember() makes a contact out of it
            // and the list may have changed by then.
            connect(block, &QAbstractButton::clicked, this, [self, member] {
                if (self) fireAndForget(self->blockMember(member), "the block of a member");
            });
            actionControls_.emplace_back(block);
            buttons.push_back(block);
            options.trailing = groupRowButtons(buttons);
        }
        memberRows.push_back(new VeradSettingsRow(std::move(options)));
    }
    if (!memberRows.empty())
        column->addWidget(new VeradSettingsGroup(std::move(memberRows), v67Text(state, QStringLiteral("members"))));

    if (managing) {
        std::vector<QWidget*> inviteRows;
        for (const Contact& contact : state.contacts().contacts) {
            // Invited members count as members here, so a contact with an open invitation is not
            // offered a second time.
            const bool member = std::any_of(current.members.begin(), current.members.end(), [&](const FrozenJson& m) {
                return m && memberId(*m) == contact.id;
            });
            // A contact without an id could not be named in the request's user_id.
            if (member || contact.id.isEmpty()) continue;
            VeradSettingsRowOptions options;
            options.leading = new VeradSettingsIcon(VeradGlyph::person, VeradSettingsTone::neutral);
            options.title = displayContactName(state, contact);
            options.key = QStringLiteral("group-invite-row-") + contact.id;
            auto* invite = new VeradCircleButton(VeradGlyph::addFriend, v67Text(state, QStringLiteral("invite")),
                                                 VeradCircleButton::Kind::quiet);
            invite->setObjectName(QStringLiteral("group-invite-") + contact.id);
            const QString id = contact.id;
            connect(invite, &QAbstractButton::clicked, this, [self, id] {
                if (!self) return;
                Json body = Json::object();
                body["user_id"] = id.toStdString();
                // An invitation runs without a question, unlike removing, clearing, leaving and
                // closing, which go through confirmAndRun().
                fireAndForget(self->runAction(QStringLiteral("invite"), body), "the invitation of a contact");
            });
            actionControls_.emplace_back(invite);
            options.trailing = groupRowButtons({invite});
            inviteRows.push_back(new VeradSettingsRow(std::move(options)));
        }
        // With every contact in the group there is nobody to invite, and no heading over an empty list.
        if (!inviteRows.empty()) {
            auto* invites = new VeradSettingsGroup(std::move(inviteRows), v67Text(state, QStringLiteral("invite")));
            invites->setObjectName(QStringLiteral("group-invite-section"));
            column->addWidget(invites);
        }
    }

    std::vector<QWidget*> ending;
    const QString clearText = t.call(QStringLiteral("clearChatHistory"));
    // Offered to every member and also with a fixed membership, as it stands outside the branch
    // below.
    ending.push_back(entry(QStringLiteral("group-clear-history"), "delete_outline", clearText, [self, clearText] {
        if (self) fireAndForget(self->confirmAndRun(clearText, QStringLiteral("clear"), Json::object()), "the group clear");
    }, true));
    // With a fixed membership a plain notice takes the place of the leave or close row. It has no
    // tap and is not registered with the action controls.
    if (fixed()) {
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::lock, VeradSettingsTone::neutral);
        options.title = t.call(QStringLiteral("errorGroupMembershipFixed"));
        options.detailMaxLines = 4;
        options.showChevron = false;
        options.key = QStringLiteral("group-membership-fixed");
        ending.push_back(new VeradSettingsRow(std::move(options)));
    } else {
        // The owner of an active group closes it and everyone else leaves. An owner whose group is
        // no longer active falls under leave as well.
        const bool closing = manager();
        const QString text = v67Text(state, closing ? QStringLiteral("close") : QStringLiteral("leave"));
        const QString action = closing ? QStringLiteral("close") : QStringLiteral("leave");
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::leave, VeradSettingsTone::danger);
        options.title = text;
        options.destructive = true;
        options.showChevron = false;
        // The action names the row too, giving "group-close" or "group-leave".
        options.key = QStringLiteral("group-") + action;
        options.onTap = [self, text, action] {
            if (self) fireAndForget(self->confirmAndRun(text, action, Json::object()), "the group leave");
        };
        auto* row = new VeradSettingsRow(std::move(options));
        actionControls_.emplace_back(row);
        ending.push_back(row);
    }
    column->addWidget(new VeradSettingsGroup(std::move(ending)));
}

void GroupMembersPage::setBusy(bool busy)
{
    // Set before the watch below, which returns at once while the flag is up.
    busy_ = busy;
    // The entries are guarded pointers, so a control deleted with an old list reads as null and is
    // passed over.
    for (const QPointer<QWidget>& control : actionControls_)
        if (control) control->setEnabled(!busy);
    // Catches up on a group that became unavailable while the action held the watch back.
    if (!busy) watchUnavailable();
}

void GroupMembersPage::showFailure(const std::exception& failure)
{
    // Detached, so a caller in a catch block does not wait for the snack bar.
    fireAndForget(showVeradSnackBar(this, context_.state.t().error(failure), QString(), context_.clock),
                  "the group members page's failure");
}

// The common way of the group actions: one at a time, with the controls disabled until it ends. A
// failure is shown on the page and not passed on, so callers need no handling of their own.
QCoro::Task<void> GroupMembersPage::runAction(QString action, Json body)
{
    // Tested here as well as in the callers, because the app may be locked or another action
    // started while a dialog was open.
    if (busy_ || context_.state.locked()) co_return;
    const std::optional<ChatGroup> current = group();
    GroupState* state = groups();
    if (!current || !state) co_return;
    // The page can be closed and deleted during the wait, so after it members are reached through
    // this pointer.
    const QPointer<GroupMembersPage> self(this);
    setBusy(true);
    try {
        QCoro::Task<bool> running = state->groupAction(*current, action, std::move(body));
        const bool done = co_await std::move(running);
        if (!self) co_return;
        // Only close and leave end the membership; invite, remove, rename and clear fall through
        // to the end and leave the page open.
        const bool gone = action == QLatin1String("close") || action == QLatin1String("leave");
        if (done && gone && self->routeIsCurrent()) {
            // The flag is cleared directly, since setBusy(false) would start the watch and could
            // schedule a second close beside this one. If another page is in front, the normal end
            // below runs instead.
            self->busy_ = false;
            self->closeWith(true);
            co_return;
        }
    } catch (const std::exception& failure) {
        // A page that is hidden by now reports nothing, but its controls are still released below.
        if (self && self->shown()) self->showFailure(failure);
    }
    if (self) self->setBusy(false);
}

QCoro::Task<void> GroupMembersPage::confirmAndRun(QString question, QString action, Json body)
{
    // Tested before the question, so no dialog opens for an action that could not run.
    if (busy_ || context_.state.locked()) co_return;
    const QPointer<GroupMembersPage> self(this);
    // The page is not busy while the question stands, and runAction() therefore tests the flag and
    // the lock again.
    QCoro::Task<bool> asking = confirmGroupAction(this, context_.state, question);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) co_return;
    QCoro::Task<void> running = self->runAction(std::move(action), std::move(body));
    co_await std::move(running);
}

QCoro::Task<void> GroupMembersPage::rename()
{
    if (busy_ || context_.state.locked()) co_return;
    const std::optional<ChatGroup> current = group();
    if (!current) co_return;
    const QPointer<GroupMembersPage> self(this);
    // The current title fills the field. No answer means cancelled or locked meanwhile, and a
    // returned name is already trimmed and not empty.
    QCoro::Task<std::optional<QString>> asking = editGroupTitle(this, context_.state, current->title);
    const std::optional<QString> name = co_await std::move(asking);
    if (!self || !name) co_return;
    Json body = Json::object();
    body["title"] = name->toStdString();
    // An unchanged name is sent like any other; no comparison with the old title is made.
    QCoro::Task<void> running = self->runAction(QStringLiteral("rename"), std::move(body));
    co_await std::move(running);
}

// Does not go through runAction(), because blocking belongs to the chat services and not to the
// group state. It therefore keeps the busy flag and shows failures itself.
QCoro::Task<void> GroupMembersPage::blockMember(Json member)
{
    if (busy_) co_return;
    const QPointer<GroupMembersPage> self(this);
    QCoro::Task<bool> asking = confirmGroupAction(this, context_.state, context_.state.t().call(QStringLiteral("block")));
    const bool confirmed = co_await std::move(asking);
    // The flag is asked a second time, since another action may have begun while the question was
    // open.
    if (!self || !confirmed || self->busy_) co_return;
    self->setBusy(true);
    try {
        if (!self->chat_ || !self->chat_->blockContact) throw StateError("Blocking is not available");
        QCoro::Task<void> blocking = self->chat_->blockContact(Contact::fromJson(member));
        co_await std::move(blocking);
        if (!self) co_return;
        // The state is fetched after the wait and not before it, as it may have gone away while
        // the block was under way.
        GroupState* state = self->groups();
        if (!state) throw StateError("Group unavailable");
        // Awaited inside the busy time, so the controls stay disabled until the groups have been
        // fetched again.
        QCoro::Task<void> refreshing = state->refreshGroups(true);
        co_await std::move(refreshing);
    } catch (const std::exception& failure) {
        if (self && self->shown() && !self->context_.state.locked()) self->showFailure(failure);
    }
    // Reached after success and after a failure, so the controls come back in both cases.
    if (self) self->setBusy(false);
}

QCoro::Task<void> GroupMembersPage::search()
{
    if (!chat_) co_return;
    const QPointer<GroupMembersPage> self(this);
    QCoro::Task<std::optional<QString>> searching =
        openChatHistorySearch(this, context_, chat_, groupPeerId(groupId_), store::MessageList());
    // No value means the search ended without a pick; the members page then stays open.
    const std::optional<QString> picked = co_await std::move(searching);
    // The search can stay open for long, so the page, the lock and the group are checked before
    // the result is used.
    if (!self || !picked || !self->shown() || self->context_.state.locked() || self->unavailable()) co_return;
    // The id is handed over before the close, because the opener reads the outcome as soon as the
    // page's result arrives.
    if (self->found_) self->found_(*picked);
    self->closeWith(false);
}

void GroupMembersPage::jumpToFirst()
{
    if (context_.state.locked() || unavailable()) return;
    // The same order as in search(): first the wish is noted, then the page closes.
    if (first_) first_();
    closeWith(false);
}

void GroupMembersPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted from the theme on each paint event, so a changed canvas colour needs no stored copy
    // here.
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

QCoro::Task<GroupDetailsOutcome> openGroupMembersPage(QWidget* from, ScreenContext context,
                                                      std::shared_ptr<const ChatScreenServices> chat,
                                                      std::weak_ptr<GroupState> groups, QString groupId)
{
    // The navigator around the calling widget comes first, the one of the context is the fallback.
    // The page then gets a context with the chosen one, so pages it opens land on the same
    // navigator.
    VeradNavigator* navigator = from ? VeradNavigator::of(from) : nullptr;
    if (!navigator) navigator = &context.navigator;
    const ScreenContext inside{context.state, context.clock, *navigator, context.retrySessionRestore};
    // Shared by the page's two callbacks and this coroutine, so it outlives the page whichever of
    // them ends last.
    auto outcome = std::make_shared<GroupDetailsOutcome>();
    auto* page = new GroupMembersPage(
        inside, std::move(chat), std::move(groups), groupId, [outcome](QString id) { outcome->revealMessageId = id; },
        [outcome] { outcome->openStart = true; });
    QCoro::Task<VeradNavigator::Result> pushed = navigator->pushPage(page, QStringLiteral("kavos-group-members:") + groupId);
    const VeradNavigator::Result result = co_await std::move(pushed);
    // A page left without a value or with another type counts as not closed. After a leave the
    // page pops true and closed is true; after a search pick it pops false and the message id
    // carries the answer.
    outcome->closed = result && result->metaType() == QMetaType::fromType<bool>() && result->toBool();
    co_return GroupDetailsOutcome(*outcome);
}

} // namespace kavo

namespace kavo::groups {

void registerGroupMembersPage(AppState& state, std::weak_ptr<const ChatScreenServices> chat,
                              std::weak_ptr<GroupState> groups)
{
    amendGroupPageNeighbours(state, [chat, groups](GroupPageNeighbours& neighbours) {
        // The hook holds weak pointers, so registering it does not keep the services or the groups
        // alive.
        neighbours.groupDetails = [chat, groups](QWidget* context, AppState& state,
                                                 QString groupId) -> QCoro::Task<GroupDetailsOutcome> {
            VeradNavigator* navigator = context ? VeradNavigator::of(context) : nullptr;
            // Without a navigator nothing opens and the caller gets an empty outcome, the same as
            // for a page that was simply left.
            if (!navigator) co_return GroupDetailsOutcome{};
            QCoro::Task<GroupDetailsOutcome> opening =
                openGroupMembersPage(context, ScreenContext{state, state.clock(), *navigator, {}}, chat.lock(), groups,
                                     std::move(groupId));
            const GroupDetailsOutcome outcome = co_await std::move(opening);
            co_return outcome;
        };
    });
}

} // namespace kavo::groups
