/*
 * Shows circle posts as a scrolling list, everyone's or one owner's, and keeps it current. The
 * constructor, setActive(), changed(), routesChanged(), the keys and the Retry and More buttons
 * lead to load(), which fills posts_ and cursor_; rebuildList() then matches cards to posts, and
 * refresh() redraws what stands above and below them. Across its awaits a load is held together by
 * sequence_, which names the newest load, seenGeneration_, the content generation it started from,
 * and reloadPending_, which asks for one more round. The page can be destroyed during an await, so
 * the coroutines go back to it through a QPointer.
 */
#include "social/circle_feed_page.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "home/brand_images.h"
#include "media/image_decode_width.h"
#include "session/app_state.h"
#include "social/circle_composer.h"
#include "social/circle_post_view.h"
#include "social/circle_privacy.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "social/social_retire.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavo {
namespace {

// A post without an id gives an empty string, so such posts share one key in the card map.
QString postIdOf(const Json& post)
{
    const Json* id = jsonMember(post, "id");
    return id ? socialIdText(*id) : QString();
}

} // namespace

// An owner id, once given, is fixed for the page's life: it picks the object name, leaves out the
// three header buttons, narrows the query in load() and keeps that feed from marking circle events
// read.
CircleFeedPage::CircleFeedPage(SocialController& social, bool active, std::optional<QString> ownerId, QWidget* parent)
    : QWidget(parent), social_(social), active_(active), ownerId_(std::move(ownerId))
{
    setObjectName(ownerId_ ? QStringLiteral("circle-owner-feed") : QStringLiteral("circle-tab"));
    const AppState& state = social.appState();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::vector<QWidget*> trailing;
    if (!ownerId_) {
        auto* mine = new VeradCircleButton(VeradGlyph::person, circleText(state, QStringLiteral("mine")),
                                           VeradCircleButton::Kind::quiet, this);
        mine->setObjectName(QStringLiteral("circle-mine"));
        mine->setToolTip(mine->accessibleName());
        connect(mine, &QAbstractButton::clicked, this, [this] {
            const std::optional<UserAccount>& user = social_.appState().session().user;
            if (user) openOwner(user->id);
        });
        publish_ = new VeradCircleButton(VeradGlyph::compose, circleText(state, QStringLiteral("publish")),
                                         VeradCircleButton::Kind::filled, this);
        publish_->setObjectName(QStringLiteral("publish-circle"));
        publish_->setToolTip(publish_->accessibleName());
        connect(publish_, &QAbstractButton::clicked, this, [this] { compose(); });
        auto* menu = new VeradCircleButton(VeradGlyph::more, social.text(QStringLiteral("more")),
                                           VeradCircleButton::Kind::quiet, this);
        menu->setObjectName(QStringLiteral("circle-feed-menu"));
        menu->setToolTip(menu->accessibleName());
        connect(menu, &QAbstractButton::clicked, this, [this] {
            // The page goes in as a parameter, not a capture: a coroutine's parameters are kept in
            // its frame, while captures belong to the lambda object, which is gone once this click
            // handler returns.
            [](QPointer<CircleFeedPage> self) -> QCoro::Task<void> {
                std::vector<VeradSheetChoice> choices{
                    {QStringLiteral("circle-privacy-settings"),
                     circleText(self->social_.appState(), QStringLiteral("privacy_settings"))}};
                auto asking = showVeradSheet(self, self->social_.text(QStringLiteral("more")), std::move(choices),
                                             QStringLiteral("circle-feed-menu-sheet"));
                const std::optional<QString> picked = co_await std::move(asking);
                if (!self || !picked) co_return;
                auto opening = self->openPrivacy();
                co_await std::move(opening);
            }(this);
        });
        trailing = {mine, publish_, menu};
    }
    auto* header = new VeradPageHeader(title(), trailing, social.text(QStringLiteral("close")), this);
    header->setObjectName(QStringLiteral("circle-feed-header"));
    column->addWidget(header);
    body_ = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    QWidget* list = addSocialScrollBody(body_, bodyColumn);
    list->setObjectName(QStringLiteral("circle-feed"));
    // In a QScrollArea the content's parent is the viewport and the viewport's parent is the area,
    // hence the two steps up. rebuildList() only tests this pointer for null when it picks a
    // parent for new cards.
    scroll_ = list->parentWidget() ? list->parentWidget()->parentWidget() : nullptr;
    list_ = static_cast<QVBoxLayout*>(list->layout());
    list_->setSpacing(8);
    // This stretch stays the last item of the list for good. It pushes short lists to the top, and
    // refresh() counts on it when it places the footer one before the end.
    list_->addStretch(1);
    column->addWidget(body_, 1);
    connect(&social_, &SocialController::changed, this, [this] { changed(); });
    // Both calls need body_ and list_, so they come last. navigator_ is still null here, which
    // routeCurrent() takes as being in front, so an active page starts its first request before it
    // has ever been shown; an inactive one waits for setActive().
    refresh();
    load();
}

// Outdates a load that is still waiting, since its own number no longer matches.
CircleFeedPage::~CircleFeedPage() { ++sequence_; }

// The signed-in user is looked up before the contacts. An owner found in neither place gives an
// empty title.
QString CircleFeedPage::title() const
{
    const AppState& state = social_.appState();
    if (!ownerId_) return circleText(state, QStringLiteral("title"));
    const std::optional<UserAccount>& user = state.session().user;
    if (user && user->id == *ownerId_) return user->name();
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == *ownerId_) return contact.name();
    return {};
}

bool CircleFeedPage::usable() const { return social_.active(); }

// Without a navigator, or with no current page, the feed counts as being in front. The ancestor
// test covers the feed as a tab: there the navigator's current page is a widget that contains the
// feed, not the feed itself.
bool CircleFeedPage::routeCurrent() const
{
    if (!navigator_) return true;
    QWidget* current = navigator_->currentPage();
    return !current || current == this || current->isAncestorOf(this);
}

// Stricter than the check load() makes on its answer: the page must also be active, in front and
// not about to reload. readCircleEvents() receives it as a callback, so it can be asked again
// after time has passed.
bool CircleFeedPage::loadCurrent(std::uint64_t sequence) const
{
    return sequence_ == sequence && active_ && !reloadPending_ && routeCurrent();
}

void CircleFeedPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window also sends a hide event, but isVisible() stays true then, so the feed
    // stays active.
    if (followsVisibility_ && !isVisible()) setActive(false);
}

void CircleFeedPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs before the navigator lookup below, so on the first show routeCurrent() is still true
    // and cannot hold back the load.
    if (followsVisibility_) setActive(true);
    // The navigator is looked up on show because the page may have had no place in the widget tree
    // while it was constructed. Returning once it is known keeps routesChanged from being
    // connected twice.
    if (navigator_) return;
    navigator_ = VeradNavigator::of(this);
    if (navigator_) {
        routeWasCurrent_ = routeCurrent();
        connect(navigator_, &VeradNavigator::routesChanged, this, [this] { routesChanged(); });
    }
}

void CircleFeedPage::keyPressEvent(QKeyEvent* event)
{
    // The desktop's pull to refresh.
    if (event->key() == Qt::Key_F5 || (event->key() == Qt::Key_R && event->modifiers() & Qt::ControlModifier)) {
        // Pressing the key again during a load sends no second request: load() only notes that one
        // more round is due.
        load();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Becoming active loads unless the list is fresh: first page loaded less than 30 seconds ago, no
// error, same content generation, nothing unread. A return after 10 seconds with nothing new sends
// no request; at exactly 30 seconds it does. Becoming inactive cancels nothing, but loadCurrent()
// turns false, so the running load no longer counts as being on screen.
void CircleFeedPage::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    if (!active) return;
    const bool fresh = loadedAtMicros_ &&
                       social_.appState().clock().monotonicMicros() - *loadedAtMicros_ <
                           std::chrono::duration_cast<std::chrono::microseconds>(freshFor).count() &&
                       !error_ && seenGeneration_ == std::int64_t(social_.contentGeneration()) && social_.unread() == 0;
    if (!fresh) load();
}

// Catches up after another page covered this one. While covered, changed() still calls load(), but
// load() refuses before it touches seenGeneration_, so the difference survives until the page is
// in front again.
void CircleFeedPage::routesChanged()
{
    const bool current = routeCurrent();
    const bool returned = current && !routeWasCurrent_;
    // Stored before the early return, so that each change of route is compared with the one just
    // before it.
    routeWasCurrent_ = current;
    if (!returned || seenGeneration_ == std::int64_t(social_.contentGeneration())) return;
    QPointer<CircleFeedPage> self(this);
    // A frame later the page may be gone, covered again or inactive, or the session over, so the
    // conditions are asked anew.
    VeradFrames::afterNextFrame(this, [self] {
        if (self && self->routeCurrent() && self->active_ && self->usable()) self->load();
    });
}

QCoro::Task<void> CircleFeedPage::load(bool more)
{
    if (!active_ || !routeCurrent() || !usable()) co_return;
    // One load runs at a time. A first-page request made meanwhile is remembered and run at the
    // end, however many there were; a request for older posts is dropped.
    if (loading_) {
        if (!more) reloadPending_ = true;
        co_return;
    }
    reloadPending_ = false;
    const std::uint64_t sequence = ++sequence_;
    // Noted before the request goes out, so that content announced while it is under way shows up
    // as a difference when the answer arrives.
    seenGeneration_ = std::int64_t(social_.contentGeneration());
    loading_ = true;
    error_.reset();
    refresh();
    QPointer<CircleFeedPage> self(this);
    // What the request needs is copied out of the page here, as the page may no longer exist after
    // the first await.
    SocialController& social = social_;
    const std::optional<QString> owner = ownerId_;
    const std::optional<QString> before = more ? cursor_ : std::nullopt;
    std::exception_ptr failure;
    try {
        auto starting = social.start();
        const bool started = co_await std::move(starting);
        // The type matters: the handler below shows StateError as "unavailable" and passes other
        // failures to socialFailureText().
        if (!started || !social.circlesEnabled()) throw StateError("Circles unavailable");
        QueryParameters query;
        if (owner) query.push_back({QStringLiteral("owner"), *owner});
        if (before) query.push_back({QStringLiteral("before"), *before});
        auto asking = social.get(QStringLiteral("/social/circles/feed"), std::move(query));
        const Json answer = co_await std::move(asking);
        // An answer is dropped if the page is gone, a newer sequence has begun or the session has
        // ended; otherwise old posts could return after changed() cleared them.
        if (self && self->sequence_ == sequence && self->usable()) {
            const std::vector<Json> page = socialItems(answer.value("posts", Json()));
            // An older page is merged into the posts already held, while a first page replaces
            // them, which also drops older pages loaded before.
            self->posts_ = more ? socialMerge(self->posts_, page) : page;
            const Json* next = jsonMember(answer, "next");
            // A missing or null "next" means there is nothing older; with no cursor, refresh()
            // offers no More button.
            self->cursor_ = next && !next->is_null() ? std::optional<QString>(socialIdText(*next)) : std::nullopt;
            // Older pages say nothing about how fresh the top of the list is, so they leave the
            // time alone.
            if (!more) self->loadedAtMicros_ = social.appState().clock().monotonicMicros();
            if (std::int64_t(social.contentGeneration()) != self->seenGeneration_) self->reloadPending_ = true;
            self->rebuildList();
            // One owner's feed does not mark events read, and neither does a list that is about to
            // be replaced.
            if (!owner && !self->reloadPending_) {
                auto reading = social.readCircleEvents([self, sequence] { return self && self->loadCurrent(sequence); });
                co_await std::move(reading);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A load that was overtaken must leave loading_ alone: changed() has already reset it, and it
    // may by now belong to a newer load.
    if (!self || self->sequence_ != sequence) co_return;
    if (failure && self->usable()) {
        bool stateError = false;
        try {
            std::rethrow_exception(failure);
        } catch (const StateError&) {
            stateError = true;
        } catch (...) {
            // Any other failure says what failed above the Retry button, not "Retry" a second time.
        }
        self->error_ = stateError ? circleText(social.appState(), QStringLiteral("unavailable"))
                                  : socialFailureText(social, failure);
    }
    // Cleared before the next round; with it still set, the call to load() below would only mark
    // another reload and return.
    self->loading_ = false;
    if (self->reloadPending_ && self->active_ && self->usable()) {
        self->reloadPending_ = false;
        // The next load() may refuse, for instance because another page is in front. Drawing first
        // makes sure the spinner does not stay behind.
        self->refresh();
        auto again = self->load();
        co_await std::move(again);
        co_return;
    }
    self->refresh();
}

// In a running session a new content generation reloads an active feed, and other changes only
// redraw it. An inactive feed does nothing, as setActive() compares the generation later. Once the
// session has ended, the posts and their cards go at once and the sequence moves on, so a late
// answer cannot bring them back.
void CircleFeedPage::changed()
{
    if (usable()) {
        if (active_ && std::int64_t(social_.contentGeneration()) != seenGeneration_) {
            load();
            return;
        }
        if (active_) refresh();
        return;
    }
    ++sequence_;
    posts_.clear();
    loading_ = false;
    reloadPending_ = false;
    rebuildList();
    refresh();
}

// Cards are reused by post id, so a post that stays keeps its widget and only gets new data.
// Reused cards move from cards_ to kept; what is left in cards_ belongs to posts no longer listed
// and is deleted. When an id occurs twice, the first post supplies the card's data.
void CircleFeedPage::rebuildList()
{
    std::map<QString, CirclePostView*> kept;
    for (const Json& post : posts_) {
        const QString id = postIdOf(post);
        if (kept.count(id)) continue;
        const auto found = cards_.find(id);
        CirclePostView* card = nullptr;
        if (found != cards_.end()) {
            card = found->second;
            cards_.erase(found);
            card->setPost(post);
        } else {
            card = new CirclePostView(social_, post, true, scroll_ ? list_->parentWidget() : this);
            card->setObjectName(QStringLiteral("circle-post-") + id);
            const Json* authorId = jsonMember(post, "author_id");
            const QString author = authorId ? socialIdText(*authorId) : QString();
            // The author id is copied when the card is made and stays the same on reuse. It is
            // empty if the post names none, and openCircleOwnerFeed() then does nothing.
            card->onAuthor = [this, author] { openOwner(author); };
            card->onChanged = [this] { load(); };
        }
        kept.emplace(id, card);
    }
    for (auto& [id, card] : cards_) delete card;
    cards_ = std::move(kept);
    // In the posts' order, between the header and the footer items.
    int at = headerItem_ ? 1 : 0;
    for (const Json& post : posts_) {
        // The loop above stored a card for each id, so this lookup cannot create a null entry.
        // With a header and posts B and A, B goes to index 1 and A to 2, which pushes the footer
        // and the stretch down.
        CirclePostView* card = cards_[postIdOf(post)];
        list_->removeWidget(card);
        list_->insertWidget(at++, card);
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
    }
}

CirclePostView* CircleFeedPage::card(const QString& postId) const
{
    const auto found = cards_.find(postId);
    return found == cards_.end() ? nullptr : found->second;
}

// Redraws only the item above the cards and the one below them, from error_, loading_, posts_ and
// cursor_. It must run after each change to these.
void CircleFeedPage::refresh()
{
    const bool shown = usable();
    body_->setVisible(shown);
    if (publish_) publish_->setEnabled(shown && social_.circlesEnabled());
    QWidget* list = list_->parentWidget();
    // The checks further down need both pointers null unless this run makes a new item. Retry and
    // More get here from their own click, so the button being retired may still be on the call
    // stack.
    retireWidget(headerItem_);
    retireWidget(footerItem_);
    if (!shown) return;
    const AppState& state = social_.appState();
    // An error comes before the empty picture and leaves posts already loaded in place below it.
    // The empty picture waits until loading is over, so a first load does not claim that there are
    // no posts.
    if (error_) {
        headerItem_ = new QWidget(list);
        headerItem_->setObjectName(QStringLiteral("circle-feed-error"));
        auto* row = new QVBoxLayout(headerItem_);
        auto* text = new SocialToneLabel(*error_, &VeradTokens::danger, headerItem_);
        text->setObjectName(QStringLiteral("circle-feed-error-text"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        row->addWidget(text);
        auto* retry = new QPushButton(social_.text(QStringLiteral("retry")), headerItem_);
        VeradStyle::applyTo(retry);
        retry->setObjectName(QStringLiteral("circle-feed-retry"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        row->addWidget(retry, 0, Qt::AlignHCenter);
    } else if (!loading_ && posts_.empty()) {
        headerItem_ = new QWidget(list);
        headerItem_->setObjectName(QStringLiteral("circle-feed-empty"));
        auto* column = new QVBoxLayout(headerItem_);
        column->setContentsMargins(24, 48, 24, 24);
        auto* mascot = new QLabel(headerItem_);
        mascot->setFixedSize(104, 104);
        const int decode = imageDecodeWidth(this, 104);
        QPixmap picture = QPixmap::fromImage(brandImage(kMascotAsset, 104, double(decode) / 104.0));
        // The picture is decoded in device pixels and told its ratio: a decode width of 208 gives
        // 208 / 104 = 2.0, so it still covers 104 logical pixels.
        picture.setDevicePixelRatio(double(decode) / 104.0);
        mascot->setPixmap(picture);
        mascot->setScaledContents(true);
        column->addWidget(mascot, 0, Qt::AlignHCenter);
        auto* text = new SocialToneLabel(circleText(state, QStringLiteral("empty")), &VeradTokens::inkMuted, headerItem_);
        text->setObjectName(QStringLiteral("circle-feed-empty-text"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    }
    if (headerItem_) list_->insertWidget(0, headerItem_);
    // The spinner takes the place of the More button, so older posts cannot be asked for twice
    // during a load.
    if (loading_) {
        auto* spinner = new DelayedSpinner(social_.appState().clock(), list);
        spinner->setObjectName(QStringLiteral("circle-feed-progress"));
        footerItem_ = spinner;
    } else if (cursor_) {
        auto* more = new QPushButton(social_.text(QStringLiteral("more")), list);
        VeradStyle::applyTo(more);
        more->setFlat(true);
        more->setObjectName(QStringLiteral("circle-feed-more"));
        connect(more, &QPushButton::clicked, this, [this] { load(true); });
        footerItem_ = more;
    }
    // The list ends with its stretch: the footer goes before it.
    if (footerItem_) list_->insertWidget(list_->count() - 1, footerItem_, 0, Qt::AlignHCenter);
}

QCoro::Task<void> CircleFeedPage::compose()
{
    QPointer<CircleFeedPage> self(this);
    auto composing = openCircleComposer(this, social_);
    const bool sent = co_await std::move(composing);
    if (!self || !sent) co_return;
    // The home's tab may still be hidden under the closing composer: it loads once it shows again.
    self->loadedAtMicros_.reset();
    auto reloading = self->load();
    co_await std::move(reloading);
}

// Saved settings make the list count as stale, as a sent post does: if load() refuses because the
// page is still covered, the cleared time makes the next setActive(true) load.
QCoro::Task<void> CircleFeedPage::openPrivacy()
{
    QPointer<CircleFeedPage> self(this);
    auto opening = openCirclePrivacy(this, social_);
    const bool saved = co_await std::move(opening);
    if (!self || !saved) co_return;
    self->loadedAtMicros_.reset();
    auto reloading = self->load();
    co_await std::move(reloading);
}

void CircleFeedPage::openOwner(const QString& ownerId) { openCircleOwnerFeed(this, social_, ownerId); }

void openCircleOwnerFeed(QWidget* context, SocialController& social, const QString& ownerId)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    if (!navigator || ownerId.isEmpty()) return;
    // Created active, so its first request starts in the constructor, before the page is pushed.
    auto* page = new CircleFeedPage(social, true, ownerId);
    fireAndForget(navigator->pushPage(page, QStringLiteral("circle-owner:") + ownerId), "the owner moments");
}

} // namespace kavo
