// The hall page: its loading, refresh cadence, event socket and lifecycle, and the build of its sections.
#include "games/hall/community_game_hall_page.h"

#include "base/async.h"
#include "base/clock.h"
#include "games/hall/game_hall_layout.h"
#include "games/hall/hall_cards.h"
#include "games/hall/hall_frame.h"
#include "games/hall/hall_lists.h"
#include "games/hall/hall_pull_refresh.h"
#include "games/room/room_feedback.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_seat_scope.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "games/shell/hall_texts.h"
#include "session/app_state.h"
#include "social/game_event_watch.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_items.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_fold_aware.h"
#include "verad/verad_frames.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"
#include "verad/verad_navigator.h"
#include "verad/verad_reflow_grid.h"
#include "verad/verad_route_still.h"
#include "verad/verad_slot_rows.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// The error banner: the error container colours of the theme.
class ErrorBanner final : public QWidget {
public:
    ErrorBanner(const QString& text, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("game-hall-sliver-error"));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(16, 16, 16, 16);
        label_ = gameSheetText(text, 14, 500, [](const VeradTokens& t) { return t.isDark() ? 0xFFFFDAD6u : 0xFF410002u; },
                               Qt::AlignLeading | Qt::AlignVCenter, this);
        label_->setObjectName(QStringLiteral("game-hall-error"));
        box->addWidget(label_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is read at each paint and not stored, so a new theme shows with the next
        // paint.
        p.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).isDark() ? 0xFF93000Au : 0xFFFFDAD6u));
        p.drawRoundedRect(QRectF(rect()), 20, 20);
    }

private:
    QLabel* label_;
};

// A missing key and a value that is no string both give an empty string, so callers can join the
// result without a check.
QString memberTextOf(const Json& item, const char* key)
{
    const auto found = item.find(key);
    return found == item.end() ? QString() : jsonString(*found).value_or(QString());
}

QWidget* spacer(int height, QWidget* parent)
{
    auto* gap = new QWidget(parent);
    gap->setFixedHeight(height);
    return gap;
}

} // namespace

// token_ and visible_ start from the controller's present state. changed() compares against them,
// so only later differences count as a new session or as becoming visible.
CommunityGameHallPage::CommunityGameHallPage(SocialController& social, bool selected, QWidget* parent)
    : QWidget(parent), social_(social), selected_(selected), token_(social.appState().session().token),
      visible_(social.active()), refreshTimer_(std::make_unique<ClockTimer>(social.appState().clock()))
{
    setObjectName(QStringLiteral("community-game-hall"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("game-hall-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VeradStyle::applyTo(scroll_->verticalScrollBar()); // the slim bar, whatever the platform's style
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_);
    // A change of the fold asks for a new build, since the columns are placed around the hinge.
    fold_ = new VeradFoldAware([this](VeradFoldAware&, std::optional<double>) { rebuild(); });
    fold_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(fold_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new VeradGameHallHeader(social_.appState(), communityActivityText(social_.appState(), QStringLiteral("games_tab")),
                                      [this] { startLoad(true); }, fold_);
    column->addWidget(header_);
    // The stretch keeps the content at the top. redraw() inserts the content at index 1, between
    // the header and this stretch, so the two have to stay in this order.
    column->addStretch(1);
    scroll_->setWidget(fold_);
    // The same widget under two names: fold_ answers for the edges, column_ carries the layout.
    column_ = fold_;
    pull_ = new HallPullRefresh(scroll_, [this] { startLoad(true); });
    connect(&social_, &SocialController::changed, this, [this] { changed(); });
    // Draws once before anything is loaded. The first load waits a frame, because active() also
    // asks whether the page's route is the current one, and during construction the page need not
    // be in its place yet.
    redraw();
    QPointer<CommunityGameHallPage> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (self && self->active()) self->startLoad(false);
    });
}

CommunityGameHallPage::~CommunityGameHallPage()
{
    // Ended first, so that a suspended load or creation finds the watch dead and does not touch
    // the page when it resumes.
    life_.end();
    stopEvents();
    ++generation_;
    // Kept aside between draws, the grid may have no parent to take it.
    if (grid_ && !grid_->parent()) delete grid_;
}

AppState& CommunityGameHallPage::state() const { return social_.appState(); }

bool CommunityGameHallPage::contentShown() const { return social_.contentVisible(); }

// The gate for loading, timers and events: the tab is selected, the content may be shown, the
// controller is active and no other route covers the page. Callers ask again after each wait,
// since any of these can change meanwhile.
bool CommunityGameHallPage::active() const
{
    if (!selected_ || !social_.contentVisible() || !social_.active()) return false;
    return veradRouteIsCurrent(this);
}

// Leaving the tab halts the work and keeps the lists; coming back loads quietly, so the old cards
// stay on show until an answer differs.
void CommunityGameHallPage::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    if (!selected_) {
        halt();
    } else {
        startLoad(false);
    }
}

// Raising generation_ makes the answers under way stale. loading_ has to be cleared here, because
// a stale load returns without doing so and later loads would otherwise only be noted as pending.
void CommunityGameHallPage::halt()
{
    stopEvents();
    ++generation_;
    loading_ = false;
}

void CommunityGameHallPage::clearSessionData()
{
    games_.clear();
    rooms_.clear();
    // Without a signature the next answer counts as changed even if its text equals the last one,
    // so the emptied lists are filled again.
    signature_.reset();
    operations_.clear();
}

void CommunityGameHallPage::startLoad(bool user) { fireAndForget(load(user), "the game hall's load"); }

// Asks for the capabilities, then for the hall, and takes the answer over only if this is still
// the current load and the page is active. A load by the user redraws at the start and the end; a
// quiet one redraws only when something changed.
QCoro::Task<void> CommunityGameHallPage::load(bool user)
{
    if (!active()) co_return;
    // A creation sets loading_ too. The request is noted, and finishLoad() or the end of create()
    // runs it, so several requests during one load lead to one more load.
    if (loading_) {
        reloadPending_ = true;
        co_return;
    }
    // No timer runs beside a load; the end of the load sets the next one.
    refreshTimer_->stop();
    refreshDelay_.reset();
    reloadPending_ = false;
    const std::uint64_t generation = ++generation_;
    // With no games yet even a quiet load is shown, which brings up the skeleton.
    const bool show = user || games_.empty();
    loading_ = true;
    if (show) redraw();
    const LifeGuard::Watch alive = life_.watch();
    CommunityGameHallPage* self = this;
    // To be asked after each co_await before self is touched. The order matters: generation_ can
    // be read only if the page is alive.
    const auto current = [alive, self, generation] { return alive.alive() && self->generation_ == generation; };
    SocialController& social = social_;
    try {
        // Asks the server anew when the social state is known but the hall is off, so a hall that
        // is switched on later is noticed.
        const bool force = social.socialEnabled().has_value() && !social.gameHallEnabled();
        auto asking = social.ensureCapabilities(force);
        const bool enabled = co_await std::move(asking);
        if (!current()) co_return;
        if (self->active()) {
            if (enabled && social.gameHallEnabled()) {
                auto getting = social.get(path);
                const Json answer = co_await std::move(getting);
                if (!current()) co_return;
                if (self->active()) {
                    // A missing key gives null, so the signature below has four places whatever
                    // the answer holds.
                    const auto part = [&answer](const char* key) { return answer.is_object() && answer.contains(key) ? answer[key] : Json(); };
                    const QString signature = dumpJsonText(Json::array({part("games"), part("rooms"), part("records"), part("realtime")}));
                    // The four parts are compared as text. An error on show counts as a change
                    // too, because the same lists must then be drawn again without the banner.
                    const bool changed = signature != self->signature_ || self->error_.has_value();
                    if (changed) {
                        // Both lists are read before either member is replaced. If reading one of
                        // them throws, the page keeps its old pair and not a mix of the two.
                        std::vector<Json> games = socialItems(part("games"));
                        std::vector<Json> rooms = socialItems(part("rooms"));
                        self->games_ = std::move(games);
                        self->rooms_ = std::move(rooms);
                        // Only a literal true switches these on; a missing key, null or a number
                        // counts as off.
                        self->records_ = part("records") == Json(true);
                        self->realtime_ = part("realtime") == Json(true);
                        self->error_.reset();
                        self->signature_ = signature;
                    }
                    // Cleared before the build, so the new content is drawn without its loading
                    // state.
                    self->loading_ = false;
                    if (changed || show) self->rebuild();
                    self->startEvents();
                }
            } else {
                const QString text = communityActivityText(self->state(), QStringLiteral("games_unavailable"));
                self->loading_ = false;
                // A quiet refresh that meets the same message again draws nothing.
                if (show || self->error_ != text) {
                    self->error_ = text;
                    self->rebuild();
                }
            }
        }
    } catch (...) {
        // The failure of a stale load is dropped, since its message would belong to an earlier
        // state of the page.
        if (!current()) co_return;
        if (self->active()) {
            self->loading_ = false;
            self->error_ = socialFailureText(social, std::current_exception());
            self->rebuild();
        }
    }
    self->finishLoad(generation, show);
}

// The common end of a load that is still current. A stale one leaves everything alone, because the
// state by then belongs to its successor.
void CommunityGameHallPage::finishLoad(std::uint64_t generation, bool show)
{
    if (generation_ != generation) return;
    if (pull_) pull_->settle();
    // Still set only when the page was inactive as the answer came, since the branches that take
    // over a result clear it themselves.
    if (loading_) {
        loading_ = false;
        if (show) redraw();
    }
    // A request noted during the load runs at once in place of the timer, and that load sets the
    // timer at its own end.
    if (reloadPending_ && active()) {
        startLoad(false);
        return;
    }
    scheduleRefresh();
}

void CommunityGameHallPage::scheduleRefresh()
{
    refreshTimer_->stop();
    refreshDelay_.reset();
    if (!active()) return;
    // With a connected event socket the timer is just a backstop at 60 seconds, and this goes
    // before saving energy. Without it the page asks every 10 seconds, or every 20 when energy is
    // to be conserved.
    std::chrono::seconds delay{10};
    if (events_ && events_->connected()) delay = std::chrono::seconds(60);
    else if (state().resources().conserveEnergy) delay = std::chrono::seconds(20);
    refreshDelay_ = delay;
    QPointer<CommunityGameHallPage> self(this);
    refreshTimer_->start(delay, [self] {
        if (!self) return;
        self->refreshDelay_.reset();
        self->startLoad(false);
    });
}

// The timer is asked as well, so a stopped one gives nullopt whatever delay was stored.
std::optional<std::chrono::seconds> CommunityGameHallPage::refreshDelay() const
{
    return refreshTimer_->isActive() ? refreshDelay_ : std::nullopt;
}

// At most one watch exists, so each load may call this. It starts only after an answer has
// switched realtime on.
void CommunityGameHallPage::startEvents()
{
    if (!active() || !realtime_ || events_) return;
    QPointer<CommunityGameHallPage> self(this);
    events_ = social_.watchGameEvents(
        path,
        [self](bool) {
            if (self && self->active()) self->scheduleRefresh();
        },
        [self] {
            if (self && self->active()) self->startLoad(false);
        });
    events_->start();
}

// Also clears the marks of a running creation. Callers raise generation_ right after it, so the
// end of create() that would clear them no longer runs.
void CommunityGameHallPage::stopEvents()
{
    refreshTimer_->stop();
    refreshDelay_.reset();
    if (events_) {
        events_->dispose();
        events_.reset();
    }
    reloadPending_ = false;
    creating_ = false;
    creatingId_.reset();
}

// Merges any number of requests into one redraw and holds it until the route is still, so that the
// page is not rebuilt in the middle of a transition.
void CommunityGameHallPage::rebuild()
{
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QPointer<CommunityGameHallPage> self(this);
    whenRouteStill(this, [self] {
        if (!self) return;
        // Cleared before the draw, so a request made during the draw is queued and not lost.
        self->rebuildQueued_ = false;
        self->redraw();
    });
}

// Runs on each change of the controller, whatever it was, and finds out by comparison what matters
// here: another session, content that became visible, or a page that is no longer active.
void CommunityGameHallPage::changed()
{
    const std::optional<QString> token = state().session().token;
    const bool tokenChanged = token != token_;
    token_ = token;
    const bool nowVisible = social_.contentVisible() && social_.active();
    const bool becameVisible = nowVisible && !visible_;
    visible_ = nowVisible;
    // Another session must not see the old lists or reuse the old operation ids, and answers still
    // under way belong to the old token.
    if (tokenChanged) {
        stopEvents();
        ++generation_;
        loading_ = false;
        clearSessionData();
    }
    if (!active()) {
        stopEvents();
        ++generation_;
        loading_ = false;
        // Hidden content is dropped altogether, while a page that is merely covered or not
        // selected keeps its lists for its return.
        if (!social_.contentVisible()) clearSessionData();
    } else if ((games_.empty() || becameVisible || tokenChanged) && !loading_) {
        startLoad(false);
    }
    // An inactive page is not drawn for each change, except when the session changed or the
    // visibility differs from what the last draw showed.
    if (!active() && !tokenChanged && social_.contentVisible() == builtVisible_) return;
    redraw();
}

// Called on each show, because the page can have been moved under another navigator. The old one
// is disconnected from this page only.
void CommunityGameHallPage::followNavigator()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator == navigator_) return;
    if (navigator_) disconnect(navigator_, nullptr, this, nullptr);
    navigator_ = navigator;
    if (navigator_) {
        // Both signals lead to the same check, and routeMaybeChanged() ignores a call that finds
        // nothing new.
        connect(navigator_, &VeradNavigator::routesChanged, this, [this] { routeMaybeChanged(); });
        connect(navigator_, &VeradNavigator::transitionFinished, this, [this] { routeMaybeChanged(); });
    }
    routeMaybeChanged();
}

// Acts only on the change between covered and current: covered halts the work, current again loads
// quietly. The load waits a frame and asks active() once more, as the route can change in between.
void CommunityGameHallPage::routeMaybeChanged()
{
    const bool current = veradRouteIsCurrent(this);
    if (current == routeCurrent_) return;
    routeCurrent_ = current;
    if (!current) {
        halt();
        return;
    }
    QPointer<CommunityGameHallPage> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (self && self->active()) self->startLoad(false);
    });
}

void CommunityGameHallPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followNavigator();
    if (followsVisibility_) setSelected(true);
}

void CommunityGameHallPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window also sends a hide event while isVisible() stays true, and this must not
    // unselect the page.
    if (followsVisibility_ && !isVisible()) setSelected(false);
}

void CommunityGameHallPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cells and heights depend on the width. rebuild() merges the many events of one drag into
    // few draws.
    rebuild();
}

void CommunityGameHallPage::keyPressEvent(QKeyEvent* event)
{
    // The key is consumed even while a load is running, so it does not travel on to a parent.
    if (event->key() == Qt::Key_F5) {
        if (!loading_) startLoad(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CommunityGameHallPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

// These lists are worked out from games_ and rooms_ at each call and not stored, so they cannot
// lag behind a load; a caller that needs one several times should keep its copy.
std::vector<Json> CommunityGameHallPage::hallGames() const { return hallGamesOf(games_); }
QString CommunityGameHallPage::activeCategory() const { return hallActiveCategory(hallGames(), category_); }
std::vector<Json> CommunityGameHallPage::filteredGames() const { return hallFilteredGames(hallGames(), activeCategory()); }
std::vector<Json> CommunityGameHallPage::activeRooms() const { return hallActiveRooms(hallGames(), rooms_); }
std::vector<Json> CommunityGameHallPage::openRooms() const { return hallOpenRooms(hallGames(), rooms_); }
std::vector<Json> CommunityGameHallPage::invitedRooms() const { return hallInvitedRooms(hallGames(), rooms_); }
std::vector<Json> CommunityGameHallPage::filteredRooms() const { return hallFilteredRooms(games_, rooms_, roomFilter_); }

void CommunityGameHallPage::setCategory(const QString& category)
{
    if (category == category_) return;
    category_ = category;
    redraw();
}

void CommunityGameHallPage::setRoomFilter(const QString& filter)
{
    if (filter == roomFilter_) return;
    roomFilter_ = filter;
    redraw();
}

// Has no early return for an equal filter, unlike setRoomFilter(), because the page must scroll to
// the rooms even when they are already filtered that way.
void CommunityGameHallPage::showRooms(const QString& filter)
{
    roomFilter_ = filter;
    redraw();
    QPointer<CommunityGameHallPage> self(this);
    // The redraw has just built the content, and its positions are right only after the layout has
    // run. Without games there is no rooms title, and nothing scrolls.
    VeradFrames::afterNextFrame(this, [self] {
        if (!self || !self->roomsTitle_) return;
        // fold_ is the widget inside the scroll area, so a height measured in it is the scroll
        // bar's value.
        const int top = self->roomsTitle_->mapTo(self->fold_, QPoint(0, 0)).y();
        self->scroll_->verticalScrollBar()->setValue(top);
    });
}

void CommunityGameHallPage::registerOrigin(const QString& key, QWidget* widget) { origins_[key] = widget; }

// Gives the registered widget's rectangle in the navigator's coordinates. nullopt is returned for
// an unknown key, a widget that is gone or hidden, and one without a size.
std::optional<QRectF> CommunityGameHallPage::originOf(const QString& key) const
{
    const auto found = origins_.find(key);
    if (found == origins_.end() || !found->second) return std::nullopt;
    QWidget* widget = found->second;
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (!navigator || !widget->isVisibleTo(navigator) || widget->size().isEmpty()) return std::nullopt;
    return QRectF(QPointF(widget->mapTo(navigator, QPoint(0, 0))), QSizeF(widget->size()));
}

// Builds the content anew from the present state; only the grid is carried over from the last
// draw. Everything taken from the old content, such as roomsTitle_, is invalid after this call.
void CommunityGameHallPage::redraw()
{
    ++redraws_;
    builtVisible_ = social_.contentVisible();
    // While a load runs the header gets an empty function in place of a refresh.
    header_->setRefresh(loading_ ? std::function<void()>() : std::function<void()>([this] { startLoad(true); }));
    auto* column = static_cast<QVBoxLayout*>(column_->layout());
    // The grid is a child somewhere inside the old content. It has to be taken out first, or it
    // would be deleted together with it.
    if (grid_) {
        grid_->hide();
        grid_->setParent(nullptr);
    }
    if (content_) {
        // Out of the tree now (a card of it may be running its tap), gone at the next turn.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    // The old title still exists until the deferred deletion, so the pointer must be cleared by
    // hand.
    roomsTitle_.clear();
    header_->setVisible(builtVisible_);
    if (!builtVisible_) return;
    // Room for the bar is kept whether it shows or not: content that grows to need it is not cut.
    const double width = std::max(0, scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width());
    // Takes off the left and right margins of 20 set below: a width of 840 leaves 800 for the
    // content.
    const double contentWidth = std::max(0.0, width - 40);
    auto* content = new QWidget(column_);
    content->setObjectName(QStringLiteral("game-hall-content"));
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(20, 0, 20, 0);
    lines->setSpacing(0);
    const std::vector<Json> hall = hallGames();
    std::vector<std::shared_ptr<const Json>> cards;
    cards.reserve(hall.size());
    // Measured in the same form in which gameCard() shows them, so the heights fit what is drawn.
    for (const Json& game : hall) cards.push_back(hallCardGame(std::make_shared<const Json>(game)));
    const GameHallLayout layout = GameHallLayout::measure(textHeights_, this, state(), cards, VeradViewScope::layoutOf(this).hinge, contentWidth,
                                                          fold_->leftEdge().value_or(0) + 20);
    if (error_) {
        lines->addWidget(spacer(12, content));
        lines->addWidget(new ErrorBanner(*error_, content));
    }
    // The skeleton stands for a first load without a result. Once games are there they stay on
    // show during a load, and the empty state waits until a load has ended without an error, so it
    // does not flash up before the first answer.
    const bool skeleton = loading_ && games_.empty() && !error_;
    if (skeleton) {
        lines->addWidget(spacer(20, content));
        auto* placeholder = new VeradGameHallSkeleton(layout.gridSlots, layout.artHeight, 6, content);
        placeholder->setAccessibleName(veradGameText(state(), QStringLiteral("loading")));
        placeholder->setFixedHeight(placeholder->sizeHint().height());
        lines->addWidget(placeholder);
    } else if (!hall.empty()) {
        lines->addWidget(buildContent(content, layout, contentWidth));
    } else if (!loading_ && !error_) {
        lines->addWidget(new VeradGameHallEmpty(state(), [this] { startLoad(true); }, content));
    }
    lines->addWidget(spacer(20, content));
    column->insertWidget(1, content);
    content_ = content;
    // Reading order for the keyboard: the header's button, the quick cards, the chips, the grid, the rooms.
    QList<QWidget*> chain{header_->refreshButton()};
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QScrollArea*>(w)) continue;
        // The cards are added afterwards from items(), because the order of child widgets need not
        // be the order in which the grid shows them.
        if (grid_ && grid_->isAncestorOf(w)) continue;
        if (w->objectName().startsWith(u"game-rooms-") || w->objectName().startsWith(u"game-room-")) continue;
        chain << w;
    }
    // A grid kept aside while the hall shows no games (it waits out of the tree) is not in the order.
    if (grid_ && content->isAncestorOf(grid_))
        for (const QString& id : grid_->items())
            if (QWidget* card = grid_->itemWidget(id)) chain << card;
    // The second pass takes just what the first left out, so the room filters and tiles come last.
    for (QWidget* w : content->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && (w->objectName().startsWith(u"game-rooms-") || w->objectName().startsWith(u"game-room-")))
            chain << w;
    // Each call links one pair, so the chain has to be walked from front to back.
    for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Builds the sections from top to bottom: quick cards, categories, grid, rooms. It is called only
// when the hall has games, and the new widgets belong to the returned one, with the grid moved in
// from the last draw if it still fits.
QWidget* CommunityGameHallPage::buildContent(QWidget* parent, const GameHallLayout& layout, double width)
{
    auto* sections = new QWidget(parent);
    auto* lines = new QVBoxLayout(sections);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // Quick cards.
    const VeradGridSlots& cells = layout.gridSlots;
    // If two cells fit side by side, the continue card spans both, and its width runs from the
    // start of the first to the end of the second, the gap included.
    const bool pair = cells.fits(0, 2);
    const double quickWidth = pair ? cells.endOf(1) - cells.starts[0] : cells.cellWidth();
    const std::vector<QWidget*> quick = quickCards(quickWidth, sections);
    if (!quick.empty()) {
        lines->addWidget(spacer(16, sections));
        auto* rows = new VeradSlotRows(cells, 12, sections);
        rows->setObjectName(QStringLiteral("game-hall-sliver-quick"));
        for (QWidget* card : quick) rows->addItem(card, card->objectName() == u"game-continue" && pair ? 2 : 1);
        lines->addWidget(rows);
    }
    // Category bar.
    const std::vector<Json> hall = hallGames();
    std::vector<VeradFilterChoice> categories;
    for (const QString& key : veradGameCategoriesFor(hall))
        categories.push_back({key, veradGameText(state(), QStringLiteral("cat_") + key)});
    lines->addWidget(spacer(18, sections));
    auto* bar = new VeradFilterBar(categories, activeCategory(), veradGameText(state(), QStringLiteral("filters")),
                                   QStringLiteral("game-category-"), sections);
    bar->setObjectName(QStringLiteral("game-hall-sliver-categories"));
    connect(bar, &VeradFilterBar::selectedChanged, this, [this](const QString& key) {
        if (key == category_) return;
        // Given before setCategory(), whose redraw takes this bar out of the tree. The bar is
        // deleted only later, so the signal it is sending can finish.
        kavoGameFeedback(state(), GameFeedbackFlags{.haptics = true, .sound = false});
        setCategory(key);
    });
    lines->addWidget(bar);
    lines->addWidget(spacer(4 + 12, sections));
    // The grid: kept across draws while its cards stay the same, so cards glide when the category changes.
    const std::vector<Json> shown = filteredGames();
    QStringList ids;
    std::vector<QString> idList;
    for (const Json& game : shown) {
        ids << hallIdOf(game);
        idList.push_back(hallIdOf(game));
    }
    // Holds what the cards are built from: the games, the creation state, the art height, the
    // width and the dark theme. Anything new that gameCard() depends on has to be added here, or a
    // kept grid goes on showing the old cards.
    const QString signature = dumpJsonText(Json(hall)) + QStringLiteral("|%1|%2|%3|%4|%5")
                                                           .arg(creatingId_.value_or(QString()))
                                                           .arg(creating_)
                                                           .arg(layout.artHeight)
                                                           .arg(width)
                                                           .arg(int(VeradThemeScope::tokensOf(this).isDark()));
    if (grid_ && signature != gridSignature_) {
        // A card of it may be running its tap.
        grid_->hide();
        grid_->setParent(nullptr);
        grid_->deleteLater();
        grid_ = nullptr;
    }
    // Copied for the builder below, which the grid keeps after the layout passed in here is gone.
    const double artHeight = layout.artHeight;
    if (!grid_) {
        // Makes a card from its id when the grid asks for one. An id that is no longer in the hall
        // gives an empty widget, so the grid never receives null.
        grid_ = new VeradReflowGrid(cells, layout.tileHeight, [this, artHeight](const QString& id) -> QWidget* {
            for (const Json& game : hallGames())
                if (hallIdOf(game) == id) return gameCard(game, artHeight, nullptr);
            return new QWidget;
        });
        grid_->setObjectName(QStringLiteral("game-grid"));
        gridSignature_ = signature;
    }
    // A kept grid moves into the new sections. Changing the parent hides a widget, which is why
    // show() is called once the items are set.
    grid_->setParent(sections);
    grid_->setSlots(cells);
    // Worked out from the same ids in the same order as those given to setItems(), as each height
    // belongs to a row of them.
    const std::vector<double> rows = layout.rowHeights(idList);
    grid_->setRowHeights(rows, layout.tileHeight);
    grid_->setBackdrop(VeradThemeScope::tokensOf(this).canvas);
    grid_->setItems(ids);
    // Rounded up so that the last row is not cut: 812.3 becomes 813.
    grid_->setFixedHeight(int(std::ceil(VeradReflowGrid::heightFor(int(ids.size()), cells, rows, layout.tileHeight))));
    grid_->show();
    lines->addWidget(grid_);
    // Rooms.
    lines->addWidget(spacer(24, sections));
    QLabel* title = veradGameSectionTitle(veradGameText(state(), QStringLiteral("rooms")), sections);
    title->setObjectName(QStringLiteral("game-hall-sliver-rooms-title"));
    // Kept so that showRooms() can scroll to it.
    roomsTitle_ = title;
    lines->addWidget(title);
    lines->addWidget(spacer(10, sections));
    std::vector<VeradFilterChoice> filters;
    // The same words are the values of roomFilter_ and the ends of the text keys: "mine" is
    // labelled by rooms_mine.
    for (const char* key : {"all", "invited", "mine"})
        filters.push_back({QString::fromLatin1(key), gameQualityText(state(), QStringLiteral("rooms_") + QString::fromLatin1(key))});
    auto* roomBar = new VeradFilterBar(filters, roomFilter_, veradGameText(state(), QStringLiteral("roomFilters")),
                                       QStringLiteral("game-rooms-"), sections);
    roomBar->setObjectName(QStringLiteral("game-hall-sliver-room-filters"));
    connect(roomBar, &VeradFilterBar::selectedChanged, this, [this](const QString& key) { setRoomFilter(key); });
    lines->addWidget(roomBar);
    lines->addWidget(spacer(12, sections));
    const std::vector<Json> rooms = filteredRooms();
    if (rooms.empty()) {
        auto* empty = new QWidget(sections);
        empty->setObjectName(QStringLiteral("game-hall-sliver-rooms-empty"));
        auto* box = new QVBoxLayout(empty);
        box->setContentsMargins(20, 20, 20, 20);
        auto* inner = new QWidget(empty);
        inner->setObjectName(QStringLiteral("game-rooms-empty"));
        auto* col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new GameGlyph(VeradGlyph::people, 28, gameInkMuted, inner), 0, Qt::AlignHCenter);
        col->addSpacing(8);
        col->addWidget(gameSheetText(social_.text(QStringLiteral("empty")), 14, 400, gameInkSecondary, Qt::AlignCenter, inner));
        box->addWidget(inner);
        lines->addWidget(empty);
    } else {
        // Two columns are asked for from a width of 640, one below it. The left edge and margin
        // are the same as for the games, so both grids stand in line.
        const VeradGridSlots roomSlots = veradGridSlots(width >= 640 ? 2 : 1, VeradViewScope::layoutOf(this).hinge,
                                                        fold_->leftEdge().value_or(0) + 20, 280, width);
        auto* tiles = new VeradSlotRows(roomSlots, 10, sections);
        tiles->setObjectName(QStringLiteral("game-hall-sliver-rooms"));
        for (const Json& room : rooms) {
            const QString id = memberTextOf(room, "id");
            auto* tile = new VeradGameRoomTile(state(), room, hallGameOf(games_, room),
                                               [this, id] { startOpen(id, QStringLiteral("room-") + id); },
                                               QStringLiteral("game-room-") + id);
            // The key must equal the origin given to startOpen() above, or the room page finds no
            // card to expand from.
            registerOrigin(QStringLiteral("room-") + id, tile);
            tiles->addItem(tile, 1);
        }
        lines->addWidget(tiles);
    }
    return sections;
}

// Builds one card. Its tap stays empty while a room is being created or when the game is not
// available, so a new creation state needs new cards; the grid's signature sees to that.
QWidget* CommunityGameHallPage::gameCard(const Json& game, double artHeight, QWidget* parent)
{
    const QString id = hallIdOf(game);
    // Only an explicit false locks the game; a missing key counts as available.
    const bool available = game.value("available", Json()) != Json(false);
    std::function<void()> tap;
    if (!creating_ && available) {
        QPointer<CommunityGameHallPage> self(this);
        // Holds its own copy of the game, because a load can replace games_ while the card is on
        // show.
        tap = [self, game] {
            if (!self) return;
            kavoGameFeedback(self->state(), GameFeedbackFlags{.haptics = true, .sound = false});
            self->dispatch(game);
        };
    }
    const std::shared_ptr<const Json> shown = hallCardGame(std::make_shared<const Json>(game));
    // While no creation runs, creatingId_ is empty and equals no id, so no card is marked.
    auto* card = new VeradGameCard(state(), *shown, artHeight, std::move(tap), creatingId_ == id, parent);
    // create() opens its room with the same "game-" key, which lets the room page expand from this
    // card.
    registerOrigin(QStringLiteral("game-") + id, card);
    return card;
}

// Returns the cards in the order in which they are laid out, each only if it has something to
// offer. With no rooms and no records the result is empty, and the caller leaves out the whole
// section.
std::vector<QWidget*> CommunityGameHallPage::quickCards(double width, QWidget* parent)
{
    std::vector<QWidget*> cards;
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const std::vector<Json> active = activeRooms();
    if (!active.empty()) {
        const Json& room = active.front();
        const QString id = memberTextOf(room, "id");
        const Json* game = hallGameOf(games_, room);
        QStringList parts;
        if (game) parts << communityGameName(state(), *game);
        parts << communityActivityText(state(), memberTextOf(room, "phase")) + QStringLiteral(" · ") + veradRoomSeats(room);
        // The card stands for the first active room and counts the others: 3 active rooms add a
        // text for 2 more.
        if (active.size() >= 2)
            parts << veradGameText(state(), QStringLiteral("moreActive"), VeradGameCounts{.n = std::int64_t(active.size() - 1)});
        // The art is left out when the card is narrower than 300 or the room's game is not in the
        // list.
        QWidget* thumbnail = game && width >= 300 ? veradGameArtFor(gameCoverArtsOf(state()), this, *game, nullptr, 72, 20) : nullptr;
        auto* card = new VeradQuickCard(veradGameText(state(), QStringLiteral("continue")), parts.join(QStringLiteral(" · ")),
                                        VeradGlyph::play, [this, id] { startOpen(id, QStringLiteral("continue-") + id); }, true,
                                        veradGameText(state(), QStringLiteral("continueCta")), thumbnail, std::nullopt,
                                        QStringLiteral("game-continue"), parent);
        registerOrigin(QStringLiteral("continue-") + id, card);
        cards.push_back(card);
    }
    const std::vector<Json> invited = invitedRooms();
    if (!invited.empty()) {
        // Taken now and held by the tap, since the list may be another one by then. A single
        // invitation opens its room directly; several lead to the list filtered by invitations.
        const QString first = memberTextOf(invited.front(), "id");
        const bool one = invited.size() == 1;
        auto* card = new VeradQuickCard(veradGameText(state(), QStringLiteral("invites")),
                                        veradGameText(state(), QStringLiteral("invitesCount"), VeradGameCounts{.n = std::int64_t(invited.size())}),
                                        VeradGlyph::mail,
                                        [this, one, first] {
                                            if (one) startOpen(first, QStringLiteral("invites"));
                                            else showRooms(QStringLiteral("invited"));
                                        },
                                        false, std::nullopt, nullptr, std::nullopt, QStringLiteral("game-invites"), parent);
        registerOrigin(QStringLiteral("invites"), card);
        cards.push_back(card);
    }
    // Follows the records flag of the last answer taken over, so the card comes and goes with the
    // server's word.
    if (records_) {
        cards.push_back(new VeradQuickCard(gameText(this, QStringLiteral("record")), gameText(this, QStringLiteral("records_sub")),
                                           VeradGlyph::crown, [this] { openRecords(); }, false, std::nullopt, nullptr,
                                           HallTint{veradWithAlpha(t.warningFill, 0.35), t.onWarning}, QStringLiteral("game-records"),
                                           parent));
    }
    const std::vector<Json> open = openRooms();
    if (!open.empty()) {
        cards.push_back(new VeradQuickCard(veradGameText(state(), QStringLiteral("openRooms")),
                                           veradGameText(state(), QStringLiteral("openRoomsCount"), VeradGameCounts{.n = std::int64_t(open.size())}),
                                           VeradGlyph::people, [this] { showRooms(QStringLiteral("all")); }, false, std::nullopt, nullptr,
                                           HallTint{veradWithAlpha(t.positive, 0.12), t.positive}, QStringLiteral("game-open-rooms"), parent));
    }
    return cards;
}

} // namespace kavo
