// The home shell.
#include "home/home_screen.h"

#include "home/desktop_update_bar.h"
#include "home/home_deep_opens.h"
#include "home/home_conversation_pane.h"
#include "home/home_tab_order.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_hints.h"
#include "net/linked_device_claims.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_back_keys.h"
#include "verad/verad_frames.h"
#include "verad/verad_hinge_avoider.h"
#include "verad/verad_item_transitions.h"
#include "verad/verad_navigation.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace kavo {

// A conversation that is or was open from the home. Its host carries the pane scope and the view, and
// moves between the pushed page, the right pane and the full chats tab.
struct HomeScreen::Selection {
    // Lets watchRoute() tell whether the route that ended belongs to the selection held now. If
    // conversation 2 has replaced 1, the end of route 1 finds id 2 and leaves it alone.
    int id = 0;
    HomeItem item;
    bool videoAction = false;
    // Guarded, because a page that holds the host deletes it as its child. The pointer is then
    // null and the destructor has nothing left to delete.
    QPointer<QWidget> host;
    // Made on the host, so use it only after checking that the host is still there, as
    // placeSelection() does.
    ConversationPaneScope* scope = nullptr;
    QPointer<QWidget> view;
    QPointer<QWidget> page; // while it stands on a page of its own
    // Deleting the host takes the view inside it along. Whoever wants the widgets to outlive the
    // selection, or knows their page owns them, must clear the host first.
    ~Selection() { delete host.data(); }
    [[nodiscard]] QString peer() const { return homeConversationPeer(item); }
};

namespace {

// Called before tabs or panes change, so that the keyboard focus does not sit in a widget about to
// be hidden or deleted.
void dropFocus()
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

// setParent() hides a widget, so the show() is needed even for a child that was visible before.
// The size is set here because the parent reports its size again only when it changes.
void fill(QWidget* child, QWidget* parent)
{
    child->setParent(parent);
    child->setGeometry(parent->rect());
    child->show();
}

// Keeps its only child the size of itself, also while the box itself is hidden.
class FillBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // isHidden() is true for a child hidden on purpose, while isVisible() would be false for every
    // child of a hidden box. The test therefore still sizes the pages of tabs in the background.
    void resizeEvent(QResizeEvent*) override
    {
        for (QObject* child : children())
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isHidden())
                static_cast<QWidget*>(child)->setGeometry(rect());
    }
};

// The 1-pixel line between the list and the conversation.
class PaneDivider final : public QWidget {
public:
    explicit PaneDivider(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).line)); }
};

// Gives the peer back when it is a contact or an active group, and nothing otherwise. A group that
// is no longer active counts as unknown: its unread hint is not counted in navItems(), and
// livePane() lets its conversation close.
std::optional<QString> contactOrGroupPeer(const QList<Contact>& contacts, const QList<HomeGroup>& groups, const QString& peer)
{
    for (const Contact& contact : contacts)
        if (contact.id == peer) return peer;
    for (const HomeGroup& group : groups)
        if (group.active() && homeGroupPeer(group.id) == peer) return peer;
    return std::nullopt;
}

} // namespace

// Builds the frame and the chats tab; the other tabs wait for buildTab() until they are first
// selected. Nothing is placed here: the layout stays unknown until the first build(), which a
// resize, a state change or openConversation() brings.
HomeScreen::HomeScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), views_(HomeViews::of(context.state).completed())
{
    setObjectName(QStringLiteral("home-screen"));
    // makeSocial may be unset, and calling an empty std::function throws. social_ then stays null,
    // as it does on a linked computer, and its users here test for that.
    if (!linkedComputer() && HomePorts::of(context_.state).makeSocial) social_ = HomePorts::of(context_.state).makeSocial(context_.state);

    // Not a fill box: the floating bar overlays it at its foot, and placeShell sizes the stack.
    tabArea_ = new QWidget(this);
    tabArea_->setObjectName(QStringLiteral("home-tab-area"));
    tabs_ = new QStackedWidget;
    tabs_->setObjectName(QStringLiteral("home-tabs"));
    transition_ = new VeradTabTransition(tabs_, VeradThemeScope::tokensOf(this).canvas, tabArea_);
    transition_->setObjectName(QStringLiteral("home-tab-transition"));
    // A linked computer offers newer builds of itself above the tabs.
    if (linkedComputer()) updateBar_ = new DesktopUpdateBar(context_.state, context_.clock, transition_, tabArea_);
    // The slots are added in the order of the destination constants, so a destination is also its
    // index in the stack. placeShell() relies on this when it passes index_ to setCurrentIndex().
    for (int d = 0; d < 4; ++d) {
        // The chats' tab places its panes itself (below); the others hold one page that fills them.
        tabSlots_[std::size_t(d)] = d == chats ? new QWidget : new FillBox;
        tabs_->addWidget(tabSlots_[std::size_t(d)]);
    }
    chatsSlot_ = tabSlots_[chats];
    // The home places the list and the conversation in the chats' tab again whenever the tab takes a new
    // size: a home built hidden gets the tab's size only when it shows, after its own placing.
    chatsSlot_->installEventFilter(this);
    chatsSlot_->setObjectName(QStringLiteral("home-chats-tab"));
    paneScope_ = new HomeConversationPane(chatsSlot_, [this](const HomeItem& item) { openConversation(item, false); });

    listColumn_ = new QWidget(chatsSlot_);
    listColumn_->setObjectName(QStringLiteral("home-chat-list"));
    auto* column = new QVBoxLayout(listColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(views_.chatsHeader(context_, search_));
    // The header and the list are given the same search_. The stretch of 1 leaves the list the
    // height the header does not use.
    column->addWidget(views_.conversationList(context_, search_), 1);
    divider_ = new PaneDivider(chatsSlot_);
    detail_ = new FillBox(chatsSlot_);
    detail_->setObjectName(QStringLiteral("conversation-detail-pane"));
    // With this entry set, buildTab() returns at once for the chats.
    tabContent_[chats] = listColumn_;

    // The rail's mark: the first character of the program's name.
    const QString appName = context_.state.t().call(QStringLiteral("appName"));
    // A grapheme can span several QChars, such as a letter with a combining accent, and must not
    // be cut. For "Kavo" the boundary is 1. For an empty name toNextBoundary() gives -1, which is
    // raised to 0 because left() with a negative length returns the whole string.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, appName);
    rail_ = new VeradNavRail(navItems(), navIndex(), appName.left(std::max(0, int(graphemes.toNextBoundary()))), this);
    rail_->setObjectName(QStringLiteral("home-rail"));
    bar_ = new VeradFloatingNavBar(navItems(), navIndex());
    bar_->setObjectName(QStringLiteral("home-bar"));
    bar_->attachTo(tabArea_);
    connect(rail_, &VeradNavRail::selected, this, [this](int i) { selectNavigation(i); });
    connect(bar_, &VeradFloatingNavBar::selected, this, [this](int i) { selectNavigation(i); });

    // Several slices changing within one frame end in a single build, since requestBuild() keeps
    // one scheduled at a time.
    context_.state.whenChanged(StateSlice::session | StateSlice::lock | StateSlice::contacts | StateSlice::hints
                                   | StateSlice::messages | StateSlice::config | StateSlice::notifications,
                               this, [this] { requestBuild(); });
    context_.navigator.installEventFilter(this);
    // Picks up the work build() put off while a page covered the home.
    connect(&context_.navigator, &VeradNavigator::routesChanged, this, [this] {
        if (onTop() && dirty_) requestBuild();
    });
    updateNavigation();
    // The circle destination counts the unread circle activity as the controller learns it.
    if (social_) social_->whenChanged(this, [this] { updateNavigation(); });

    // The social features start after the first frame, while the content shows and the program is in front.
    const QPointer<HomeScreen> self(this);
    // The conditions are read in the callback, not here, as the home may be gone or the program in
    // the background by the time the frame has been shown.
    VeradFrames::afterNextFrame(this, [self] {
        if (!self || !self->social_ || self->linkedComputer()) return;
        if (!self->social_->contentVisible() || !self->context_.state.lock().foreground) return;
        if (const auto& groups = HomePorts::of(self->context_.state).groups) fireAndForget(groups->refreshGroups(false), "the groups' refresh");
        fireAndForget(self->social_->start(), "the social start");
    });
    // Made last, because its constructor already runs a check that may ask this home to open
    // something.
    deepOpens_ = new HomeDeepOpens(context_, *this, social_.get(), views_.deepOpens);
}

HomeScreen::~HomeScreen()
{
    // The opens and the tabs that hold the social controller go before it.
    delete deepOpens_;
    // Members are destroyed before the QWidget base deletes its children, so without this the two
    // tabs would outlive the social controller they were given. A tab not built yet is null, and
    // deleting that does nothing.
    for (const int tab : {circle, games}) delete tabContent_[std::size_t(tab)];
    // The routed page stays on the navigator with its view; only the pane's view goes with the home.
    if (routed_) routed_->host.clear();
}

bool HomeScreen::linkedComputer() const
{
    return LinkedDeviceClaims::of(context_.state.session().token).has_value();
}

// A linked computer shows two destinations, chats at 0 and settings at 1, so the index in the bar
// differs from the one in the stack. selectNavigation() turns it back.
int HomeScreen::navIndex() const
{
    if (linkedComputer()) return index_ == settings ? 1 : 0;
    return index_;
}

// A short window keeps one pane however wide it is. The answer rests on layout_, which means
// nothing before the first build().
bool HomeScreen::twoPane() const
{
    return (layout_.widthClass == VeradWidthClass::expanded || layout_.widthClass == VeradWidthClass::large)
           && !layout_.isShort;
}

std::optional<QString> HomeScreen::panePeer() const
{
    return pane_ ? std::optional<QString>(pane_->peer()) : std::nullopt;
}

QWidget* HomeScreen::paneView() const
{
    return pane_ ? pane_->view.data() : nullptr;
}

QWidget* HomeScreen::routedView() const
{
    return routed_ ? routed_->view.data() : nullptr;
}

QWidget* HomeScreen::tabStack() const
{
    return tabs_;
}

// The conversation then has the whole home: placeShell() hides the rail and the bar, and event()
// answers the back key.
bool HomeScreen::singlePaneConversation() const
{
    return pane_ && !twoPane() && index_ == chats;
}

// The order matters, because the position of an item is the index the rail and the bar report when
// it is selected.
std::vector<VeradNavItem> HomeScreen::navItems() const
{
    AppState& state = context_.state;
    const LocalText t = state.t();
    int chatsCount = 0;
    if (const auto& groups = HomePorts::of(context_.state).groups) {
        // The port's count already includes the pending contact requests, so they are added in the
        // other branch alone.
        chatsCount = groups->chatActivityCount();
    } else {
        const HomeListInputs inputs = homeListInputs(state, nullptr);
        // Counts conversations, not messages, and skips hints of unknown peers. Five unread from
        // one contact, two from another and one contact request give 3.
        for (const auto& [peer, hint] : inputs.hints)
            if (hint.unreadCount > 0 && contactOrGroupPeer(inputs.contacts, inputs.groups, peer)) ++chatsCount;
        chatsCount += int(state.contacts().requests.size());
    }
    bool chatsPending = false;
    if (InboxSync* inbox = state.features().inboxSync) chatsPending = inbox->loop().inboxRefreshPending;

    std::vector<VeradNavItem> items;
    items.push_back({QStringLiteral("chat"), QStringLiteral("chat"), VeradGlyph::chat, t.call(QStringLiteral("chats")),
                     QStringLiteral("chats-navigation"), chatsCount, chatsPending});
    // Leaving both out moves settings from position 3 to 1, which navIndex() and
    // selectNavigation() must match.
    if (!linkedComputer()) {
        // When the server reports just a total, the count for the circle cannot be known, so the
        // item is given the pending flag through unreadWithoutKinds().
        const int circleCount = social_ ? social_->unreadFor(QStringLiteral("channel")) : 0;
        items.push_back({QStringLiteral("circle"), QStringLiteral("circle"), VeradGlyph::circle, t.call(QStringLiteral("circles")),
                         QStringLiteral("circle-navigation"), circleCount, social_ && social_->unreadWithoutKinds()});
        items.push_back({QStringLiteral("games"), QStringLiteral("games"), VeradGlyph::games, t.call(QStringLiteral("games")),
                         QStringLiteral("games-navigation"), 0, false});
    }
    items.push_back({QStringLiteral("settings"), QStringLiteral("settings"), std::nullopt, t.call(QStringLiteral("settings")),
                     QStringLiteral("settings-navigation"), 0, false});
    return items;
}

// The rail and the bar are both kept up to date although one of them shows at a time, so a resize
// can switch between them without further work.
void HomeScreen::updateNavigation()
{
    const std::vector<VeradNavItem> items = navItems();
    rail_->setItems(items);
    rail_->setSelectedIndex(navIndex());
    bar_->setItems(items);
    bar_->setSelectedIndex(navIndex());
    const QString navigation = veradNavigationLabel(context_.state.config().language());
    rail_->setAccessibleName(navigation);
    bar_->setAccessibleName(navigation);
    const MessageHints* hints = context_.state.features().messageHints;
    // The count joins the spoken name, as a badge alone would not be read out. Without
    // messageHints, "Chats" with 3 becomes "Chats, 3".
    for (std::size_t i = 0; i < items.size(); ++i) {
        QString name = items[i].label;
        if (items[i].count > 0) name += QStringLiteral(", ") + (hints ? hints->messageHintLabel(items[i].count) : QString::number(items[i].count));
        for (VeradNavDestination* button : {rail_->destination(int(i)), bar_->destination(int(i))}) {
            // The rail or the bar may have no button at this position.
            if (!button) continue;
            button->setAccessibleName(name);
            // Installing a filter again moves it rather than adding a second one, so repeating
            // this on each update is harmless and covers buttons that have just appeared.
            button->installEventFilter(this);
        }
    }
}

// The navigator's page may be the home itself or a widget around it. No page at all counts as on
// top, so the first build is not held back.
bool HomeScreen::onTop() const
{
    const QWidget* top = context_.navigator.currentPage();
    return !top || top == this || top->isAncestorOf(this);
}

// dirty_ is set even when a build is already scheduled. The flag is cleared before build() runs,
// so a change that arrives during the build gets a frame of its own.
void HomeScreen::requestBuild()
{
    dirty_ = true;
    if (buildScheduled_) return;
    buildScheduled_ = true;
    const QPointer<HomeScreen> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        self->buildScheduled_ = false;
        self->build();
    });
}

// Brings the widgets in line with the state and the size. The order counts: the layout decides
// between one pane and two, a dead pane must go before placeShell() would place it, and promotion
// needs the new layout.
void HomeScreen::build()
{
    // A page above the home has the window's size while the hidden home keeps its last one.
    const VeradAdaptiveLayout layout = VeradAdaptiveLayout::resolve(QSizeF(onTop() ? size() : context_.navigator.size()));
    const bool narrow = layout.widthClass == VeradWidthClass::compact || layout.widthClass == VeradWidthClass::medium
                        || layout.isShort;
    // A page covers the home in a narrow window: the work waits until the home is on top again.
    if (layoutKnown_ && narrow && !onTop()) {
        // Left set for the routesChanged handler. A wide window goes on even when covered, since
        // the covering page may be the conversation that schedulePromotion() has to bring into the
        // right pane.
        dirty_ = true;
        return;
    }
    dirty_ = false;
    layout_ = layout;
    layoutKnown_ = true;
    // The contact may have been removed, the group left or the account signed out since the
    // conversation was opened.
    if (pane_ && !livePane()) {
        dropFocus();
        pane_.reset();
    }
    updateNavigation();
    placeShell();
    if (twoPane()) schedulePromotion();
}

// The pane holds a copy of its item, so whether the peer still exists has to be asked of the
// present contacts and groups.
bool HomeScreen::livePane()
{
    if (!pane_ || !context_.state.signedIn()) return false;
    const QList<HomeGroup> groups = HomePorts::of(context_.state).groups ? HomePorts::of(context_.state).groups->groups() : QList<HomeGroup>();
    return contactOrGroupPeer(context_.state.contacts().contacts, groups, pane_->peer()).has_value();
}

void HomeScreen::placeShell()
{
    const bool single = singlePaneConversation();
    const bool railForm = layout_.navigation() == VeradNavigationKind::rail;
    // 0 also when a conversation fills the home, so the tab area then starts at the left edge.
    const int railWidth = railForm && !single ? int(VeradNavRail::kWidth) : 0;
    rail_->setVisible(railForm && !single);
    bar_->setVisible(!railForm && !single);
    if (railWidth > 0) rail_->setGeometry(0, 0, railWidth, height());
    tabArea_->setGeometry(railWidth, 0, width() - railWidth, height());
    // The update bar was given the transition when it was made, so where it exists it takes the
    // area in the transition's place.
    if (updateBar_) updateBar_->setGeometry(tabArea_->rect());
    else transition_->setGeometry(tabArea_->rect());
    if (bar_->isVisible()) bar_->raise();
    // Only the current tab is built, which spares the start the cost of the rest. A tab once built
    // stays for the life of the home.
    for (int d = 0; d < 4; ++d)
        if (d == index_) buildTab(d);
    tabs_->setCurrentIndex(index_);
    transition_->setCoverColor(VeradThemeScope::tokensOf(this).canvas);
    transition_->setIndex(index_);
    // Runs whichever tab is current, because placeSelection() also tells the open conversation
    // whether the chats tab is showing.
    placeChats();
    update();
}

// content is a reference into tabContent_, so the assignments below store the page, and a second
// call finds it and returns.
void HomeScreen::buildTab(int destination)
{
    QWidget*& content = tabContent_[std::size_t(destination)];
    if (content) return;
    switch (destination) {
    case circle: content = views_.circleTab(context_, social_.get()); break;
    case games: content = views_.hallTab(context_, social_.get()); break;
    case settings: content = views_.settingsTab(context_); break;
    default: return;
    }
    // The circle and the hall keep clear of a hinge; the settings tab splits around it itself.
    if (destination != settings) content = new VeradHingeAvoider(content);
    fill(content, tabSlots_[std::size_t(destination)]);
}

void HomeScreen::placeChats()
{
    // One pane keeps clear of a hinge; two panes split around it.
    QRect area = chatsSlot_->rect();
    // The hinge is given in the home's coordinates, so the slot's area is mapped there, trimmed
    // and mapped back. toAlignedRect() rounds outwards and can pass the slot's edge by a pixel,
    // which the intersection removes.
    if (!twoPane()) area = veradAvoidHinge(QRectF(chatsSlot_->mapTo(this, QPoint()), QSizeF(area.size())), layout_.hinge)
                              .translated(-QPointF(chatsSlot_->mapTo(this, QPoint())))
                              .toAlignedRect()
                              .intersected(chatsSlot_->rect());
    // With one pane the list and the conversation are not seen together, so no entry is marked as
    // selected.
    paneScope_->setSelectedPeer(twoPane() ? panePeer() : std::nullopt);
    if (twoPane()) {
        // With a listWidth of 360 in an area 1000 wide, the divider takes column 360 and the
        // detail starts at 361 with a width of 639.
        const VeradPaneSplit split = veradPaneSplit(layout_.hinge, 0, area.width());
        const int listWidth = int(split.listWidth);
        listColumn_->setGeometry(0, 0, listWidth, area.height());
        listColumn_->show();
        divider_->setGeometry(listWidth, 0, 1, area.height());
        divider_->show();
        detail_->setGeometry(listWidth + 1, 0, area.width() - listWidth - 1, area.height());
        detail_->show();
        if (pane_) {
            placeSelection(*pane_, detail_, true, false);
            if (placeholder_) placeholder_->hide();
        } else {
            // Made the first time no conversation is open beside the list, then kept. Later it is
            // hidden and shown again.
            if (!placeholder_) placeholder_ = views_.placeholder(context_);
            fill(placeholder_, detail_);
        }
        return;
    }
    // The list is hidden rather than removed, so it is still there when the conversation closes.
    if (pane_) {
        listColumn_->hide();
        divider_->hide();
        detail_->setGeometry(area);
        detail_->show();
        if (placeholder_) placeholder_->hide();
        placeSelection(*pane_, detail_, true, true);
        return;
    }
    divider_->hide();
    detail_->hide();
    listColumn_->setGeometry(area);
    listColumn_->show();
}

// Does nothing once the host is gone. It is called again on each placement, so the scope's state
// follows a change of tab or of layout even when the host stays where it is.
void HomeScreen::placeSelection(Selection& selection, QWidget* host, bool embedded, bool showBack)
{
    if (!selection.host) return;
    ConversationPaneState state;
    state.visible = index_ == chats;
    state.embedded = embedded;
    state.showBack = showBack;
    // A rise in this number tells a view that is already open that it was asked for again.
    state.reopenCount = paneReopenCount_;
    selection.scope->setState(state);
    // Both pane layouts use detail_, so going from one to the other does not reparent the host.
    // Reparenting hides a widget and would disturb the view for nothing.
    if (selection.host->parentWidget() != host) {
        if (QLayout* layout = host->layout()) layout->addWidget(selection.host);
        else fill(selection.host, host);
    }
    selection.host->setGeometry(host->rect());
    selection.host->show();
}

// The scope is put on the host before the view is moved in, so the view can find it as soon as it
// has a parent.
std::unique_ptr<HomeScreen::Selection> HomeScreen::makeSelection(const HomeItem& item, bool videoAction)
{
    auto selection = std::make_unique<Selection>();
    // A conversation opened a second time gets a new number too.
    selection->id = nextSelection_++;
    selection->item = item;
    selection->videoAction = videoAction;
    auto* host = new FillBox;
    host->setObjectName(QStringLiteral("home-conversation-pane"));
    // A pushed page stays on the navigator when the home goes, so its close callback may run with
    // no home left.
    const QPointer<HomeScreen> self(this);
    selection->scope = new ConversationPaneScope(host, [self] {
        if (self) self->closePane();
    });
    selection->host = host;
    selection->view = views_.conversation(context_, HomeConversationTarget{item, videoAction});
    fill(selection->view, host);
    return selection;
}

// The opposite of navIndex(): on a linked computer position 1 is settings, elsewhere positions and
// destinations are the same.
void HomeScreen::selectNavigation(int navIndex)
{
    if (linkedComputer() && navIndex == 1) navIndex = settings;
    selectDestination(navIndex);
}

// A tap on chats refreshes the groups and may complete a double tap, even when the chats are
// already showing. That is why the test for an unchanged destination comes after it.
void HomeScreen::selectDestination(int destination)
{
    if (destination != chats) lastChatsTap_.reset();
    if (destination == chats) {
        if (const auto& groups = HomePorts::of(context_.state).groups) fireAndForget(groups->refreshGroups(false), "the groups' refresh");
        // A monotonic clock, so a change of the system time cannot make or break a double tap.
        const std::int64_t now = context_.clock.monotonicMicros();
        // The first tap may be the one that switched here from another tab, because its time is
        // stored before the switch. A second tap within kDoubleTapMicros then opens the next
        // unread conversation.
        if (index_ == chats && lastChatsTap_ && now - *lastChatsTap_ <= kDoubleTapMicros) {
            // Forgotten so that a third quick tap begins a new pair instead of completing another.
            lastChatsTap_.reset();
            KavoFeedback::tap(context_.state.devices());
            openNextUnreadConversation();
            return;
        }
        lastChatsTap_ = now;
    }
    if (destination == index_) return;
    KavoFeedback::tap(context_.state.devices());
    dropFocus();
    index_ = destination;
    dirty_ = true;
    build();
}

// The switch without the signs of a tap: no feedback, no groups' refresh and no time stored for a
// double tap.
void HomeScreen::selectChats()
{
    if (index_ == chats) return;
    dropFocus();
    index_ = chats;
    dirty_ = true;
    build();
}

void HomeScreen::openNextUnreadConversation()
{
    AppState& state = context_.state;
    if (!state.signedIn() || !state.lock().foreground || state.locked()) return;
    const HomeListInputs inputs = homeListInputs(state, HomePorts::of(context_.state).groups.get());
    // The peer opened last goes in with the lists and is replaced before the next one opens, so
    // repeated double taps carry on from there.
    const std::optional<QString> peer = nextUnreadChatPeer(inputs, lastUnreadPeer_);
    if (!peer) return;
    lastUnreadPeer_ = peer;
    dropFocus();
    for (const Contact& contact : inputs.contacts)
        if (contact.id == *peer) return openConversation(HomeItem(contact), false);
    for (const HomeGroup& group : inputs.groups)
        if (group.active() && homeGroupPeer(group.id) == *peer) return openConversation(HomeItem(group), true);
}

void HomeScreen::openConversation(const HomeItem& item, bool videoAction)
{
    // Before the first build layout_ holds no real size, and twoPane() would choose the wrong way
    // to open.
    if (!layoutKnown_) build();
    // A conversation already in the pane is reopened there in a narrow window too, rather than
    // pushed as a second copy.
    if (twoPane() || (pane_ && pane_->peer() == homeConversationPeer(item))) openInPane(item, videoAction);
    else pushConversation(item, videoAction);
}

void HomeScreen::openInPane(const HomeItem& item, bool videoAction)
{
    dropFocus();
    if (pane_ && pane_->peer() == homeConversationPeer(item)) {
        // The view is kept with whatever it holds, and learns of the request through its scope in
        // placeSelection().
        ++paneReopenCount_;
    } else {
        // The new selection is complete before the assignment destroys the old one along with its
        // widgets.
        pane_ = makeSelection(item, videoAction);
    }
    // The request may come while another tab is showing.
    index_ = chats;
    dirty_ = true;
    build();
}

void HomeScreen::pushConversation(const HomeItem& item, bool videoAction)
{
    routed_ = makeSelection(item, videoAction);
    auto* page = new FillBox;
    page->setObjectName(QStringLiteral("home-conversation-page"));
    // The page has no real size yet. As a FillBox it passes its size on to the host when the
    // navigator gives it one.
    placeSelection(*routed_, page, false, false);
    // The navigator focuses the page it shows: the keys go on into the conversation.
    page->setFocusProxy(routed_->view);
    routed_->page = page;
    auto route = context_.navigator.pushPage(page, conversationRouteName(routed_->peer()));
    fireAndForget(watchRoute(QPointer<HomeScreen>(this), std::move(route), routed_->id), "the conversation route");
}

QCoro::Task<void> HomeScreen::watchRoute(QPointer<HomeScreen> self, QCoro::Task<std::optional<QVariant>> route, int id)
{
    (void)co_await std::move(route);
    // The home may be gone, or routed_ may be empty because the conversation was promoted to the
    // pane, or hold a later one. In each case this route has nothing to clear.
    if (!self || !self->routed_ || self->routed_->id != id) co_return;
    // Popped with its page: the view went with it.
    self->routed_->host.clear();
    self->routed_.reset();
}

// Put off by a frame because build() calls it, and promotion builds again. By then things may have
// changed, so promoteRoutedConversation() tests everything afresh.
void HomeScreen::schedulePromotion()
{
    if (promotionScheduled_ || !routed_) return;
    promotionScheduled_ = true;
    const QPointer<HomeScreen> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        self->promotionScheduled_ = false;
        self->promoteRoutedConversation();
    });
}

void HomeScreen::promoteRoutedConversation()
{
    if (!routed_ || !routed_->page || !twoPane()) return;
    // With another page above the conversation it stays where it is. A later build tries again.
    if (context_.navigator.currentPage() != routed_->page) return;
    // Emptying routed_ before the route is removed matters: watchRoute() then finds nothing to
    // clear when the route ends, and the host stays owned by this selection.
    std::unique_ptr<Selection> selection = std::move(routed_);
    // Taken now, since selection is empty once it has moved into pane_.
    const QString name = conversationRouteName(selection->peer());
    // The view leaves the page before the route goes, so it moves rather than dies.
    selection->host->setParent(detail_);
    selection->page.clear();
    pane_ = std::move(selection);
    index_ = chats;
    context_.navigator.remove(name);
    // The host was hidden by its change of parent. This build shows it again and sets its scope to
    // embedded.
    dirty_ = true;
    build();
}

void HomeScreen::closePane()
{
    if (!pane_) return;
    dropFocus();
    pane_.reset();
    dirty_ = true;
    build();
}

// Builds at once rather than after the next frame, so the home is not painted with the new size
// and the old placing.
void HomeScreen::resizeEvent(QResizeEvent*)
{
    dirty_ = true;
    build();
}

void HomeScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

bool HomeScreen::event(QEvent* event)
{
    // The home is the navigator's first route, so no pop reaches it: it takes the back of a single-pane
    // conversation itself and returns to the list.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) && VeradBackKeys::isBack(event)
        && singlePaneConversation()) {
        closePane();
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool HomeScreen::focusNextPrevChild(bool next)
{
    // The rail, the list, the conversation (its header, transcript and composer), then the rest.
    const std::vector<QWidget*> regions{rail_, listColumn_, detail_, tabArea_, bar_};
    // Without a stop in these regions the focus moves on in Qt's own order.
    if (QWidget* stop = nextHomeStop(regions, QApplication::focusWidget(), next)) {
        stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The window's size reaches the home through the navigator, also while a page covers it.
    if (watched == &context_.navigator && event->type() == QEvent::Resize) {
        // Scheduled, not run here, since the filter sees the event before the navigator has
        // handled it. Returning false lets it through.
        requestBuild();
        return false;
    }
    if (watched == chatsSlot_ && event->type() == QEvent::Resize) {
        // The first build places the chats itself, and until then there is no layout to place them
        // by.
        if (layoutKnown_) placeChats();
        return false;
    }
    // Arrow keys move between destinations; Enter selects the focused one (Space is the button's own).
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* button = qobject_cast<VeradNavDestination*>(watched);
    if (!button) return QWidget::eventFilter(watched, event);
    // Gathers the buttons of the form that is showing. Missing positions are skipped, so a linked
    // computer has two to move between.
    QList<VeradNavDestination*> buttons;
    for (int i = 0; i < 4; ++i) {
        VeradNavDestination* candidate = rail_->isVisible() ? rail_->destination(i) : bar_->destination(i);
        if (candidate) buttons.append(candidate);
    }
    const int at = int(buttons.indexOf(button));
    if (at < 0) return QWidget::eventFilter(watched, event);
    int step = 0;
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) step = 1;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left) step = -1;
    if (step != 0 && key->modifiers() == Qt::NoModifier) {
        // Wraps at both ends. With four buttons, Up from 0 gives (0 - 1 + 4) % 4 = 3 and Down from
        // 3 gives (3 + 1 + 4) % 4 = 0. Without the added size the first would be negative.
        buttons[(at + step + int(buttons.size())) % int(buttons.size())]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        button->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavo
