/*
 * Draws one game room as a page and turns the user's input into calls on a RoomSession. The
 * session's changed signal leads to scheduleRepaint, which gathers several signals into one
 * repaint; that reads the session's state anew and shows an online view, a header page or a plain
 * page. Input goes back through callbacks handed to those widgets. The page is also the session's
 * delegate, so leaving, closing, replacing and frame steps come back to it. content_ holds one
 * such page at a time, and clearContent must reset the pointers into it before it is deleted.
 */
#include "games/room_page/community_game_room_page.h"

#include "conversation/verad_conversation_header.h"
#include "games/room/room_numbers.h"
#include "games/room_page/game_video_room.h"
#include "games/room_page/room_rules.h"
#include "games/room_page/room_seats.h"
#include "games/room_page/waiting_room.h"
#include "games/shell/classic_texts.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_seat_scope.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "games/shell/hall_texts.h"
#include "games/tacit_quiz/tacit_quiz_options.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "social/game_event_watch.h"
#include "social/social_controller.h"
#include "social/social_member_search.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_route_still.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Gives an empty text for a missing member or one that is not a string, so callers can compare
// without checking first.
QString textOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value != nullptr ? jsonString(*value).value_or(QString()) : QString();
}

// A plain widget filled with the canvas colour of its theme.
class Canvas final : public QWidget {
public:
    explicit Canvas(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is looked up at each paint and not stored, so the next paint after a theme
        // change uses the new one.
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

// The 40-point picture of the header without a room: a raised rounded box with the games glyph.
class GamesPicture final : public QWidget {
public:
    explicit GamesPicture(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(40, 40);
        auto* layout = new QVBoxLayout(this);
        // Margins of 9 on both sides leave 40 - 18 = 22 points, exactly the size of the glyph.
        layout->setContentsMargins(9, 9, 9, 9);
        layout->addWidget(new GameGlyph(VeradGlyph::games, 22, gameInkSecondary, this));
    }
    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        gameFillRounded(p, QRectF(rect()), QColor::fromRgba(VeradThemeScope::tokensOf(this).surfaceRaised), 14);
    }
};

// The header's 40-point picture around the game's cover.
class HeaderPicture final : public QWidget {
public:
    explicit HeaderPicture(QWidget* art) : art_(art)
    {
        // The picture becomes the parent of the cover, so the cover is deleted with it. There is
        // no layout; the fixed geometry fills the 40 points.
        art_->setParent(this);
        setFixedSize(40, 40);
        art_->setGeometry(0, 0, 40, 40);
    }
    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

private:
    QWidget* art_;
};

QPushButton* pageButton(const QString& label, const QString& key, bool filled, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    VeradStyle::applyTo(button);
    button->setObjectName(key);
    button->setDefault(filled);
    button->setFlat(!filled);
    return button;
}

void runDetached(QCoro::Task<void> task)
{
    // The task is moved into the coroutine as a parameter and so lives until it has finished.
    // Dropping the returned outer task does not cancel it, as a QCoro task runs on without its
    // handle.
    [](QCoro::Task<void> running) -> QCoro::Task<void> { co_await std::move(running); }(std::move(task));
}

} // namespace

CommunityGameRoomPage::CommunityGameRoomPage(SocialController& social, std::optional<Json> space, QString roomId,
                                             QWidget* parent)
    : QWidget(parent), social_(social), space_(std::move(space)), roomId_(std::move(roomId))
{
    setObjectName(QStringLiteral("game-room"));
    // The session asks this callback each time it wants to reach the server, so a page that is
    // covered or being torn down counts as inactive even before setRouteCurrent() is called.
    session_ = std::make_unique<RoomSession>(social_, space_, roomId_, *this,
                                             [this] { return mounted_ && veradRouteIsCurrent(this); });
    connect(session_.get(), &RoomSession::changed, this, [this] { scheduleRepaint(); });
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("game-room-page"));
    auto* contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // The video room wraps content_ and is made once. Repaints exchange only what is inside
    // content_, so the video room itself is not rebuilt by a new snapshot.
    video_ = new GameVideoRoom(state(), Json::array(), gameTextScale(content_), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(video_);
    // Draws the state without a room at once, because the session's first load starts only after a
    // frame.
    repaint();
}

CommunityGameRoomPage::~CommunityGameRoomPage()
{
    *life_ = false;
    // The flags go down first, so queued repaints and suspended coroutines that check them stop.
    // The session is destroyed here, while the page is still whole, because it holds a reference
    // to the page as its delegate.
    mounted_ = false;
    disconnect(routes_);
    session_.reset();
}

AppState& CommunityGameRoomPage::state() const { return social_.appState(); }

bool CommunityGameRoomPage::alive() const { return *life_ && mounted_; }

void CommunityGameRoomPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The navigator is looked up on each show and not in the constructor, since replacePage()
    // builds a page before it is pushed to a navigator.
    followNavigator();
    routeMaybeChanged();
}

void CommunityGameRoomPage::followNavigator()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    // Leaving early for the same navigator avoids a second connection, which would run
    // routeMaybeChanged() twice per signal.
    if (navigator == navigator_)
        return;
    disconnect(routes_);
    navigator_ = navigator;
    if (navigator != nullptr)
        routes_ = connect(navigator, &VeradNavigator::routesChanged, this, [this] { routeMaybeChanged(); });
}

void CommunityGameRoomPage::routeMaybeChanged()
{
    // setRouteCurrent() ignores an unchanged value, so calling this on every show and route signal
    // does not stop or reload the session needlessly.
    session_->setRouteCurrent(veradRouteIsCurrent(this));
    scheduleRepaint();
}

// --- the session's delegate -----------------------------------------------------------------------

QCoro::Task<bool> CommunityGameRoomPage::confirmLeave(RoomLeaveQuestion question)
{
    // The question comes from the session; the page only maps it to a dialog and hands the
    // dialog's task on for the session to await.
    return showVeradConfirmDialog(this, question.title, question.text, question.cancel, question.confirm,
                                  VeradConfirmOptions{.destructive = true, .key = QStringLiteral("game-leave-confirm")});
}

void CommunityGameRoomPage::closePage()
{
    // A page outside a navigator has nothing to pop and stays as it is.
    if (VeradNavigator* navigator = VeradNavigator::of(this); navigator != nullptr) {
        runDetached([](QPointer<VeradNavigator> nav) -> QCoro::Task<void> {
            if (nav) {
                auto popping = nav->maybePop();
                co_await std::move(popping);
            }
        }(QPointer<VeradNavigator>(navigator)));
    }
}

void CommunityGameRoomPage::replacePage(QString roomId)
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator == nullptr)
        return;
    // Built before the pop, because popping may destroy this page together with social_ and
    // space_. After the pop only locals are used.
    auto* next = new CommunityGameRoomPage(social_, space_, std::move(roomId));
    navigator->pop();
    runDetached([](QPointer<VeradNavigator> nav, QWidget* page) -> QCoro::Task<void> {
        // If the navigator is gone, nobody has taken over the new page, so it is deleted here.
        if (!nav) {
            delete page;
            co_return;
        }
        auto pushed = nav->pushPage(page, QStringLiteral("game-room"));
        co_await std::move(pushed);
    }(QPointer<VeradNavigator>(navigator), next));
}

void CommunityGameRoomPage::afterNextFrame(std::function<void()> step)
{
    VeradFrames::afterNextFrame(this, std::move(step));
}

// --- the repaint ---------------------------------------------------------------------------------

void CommunityGameRoomPage::scheduleRepaint()
{
    if (repaintScheduled_ || !alive())
        return;
    // Set when the repaint is queued and cleared just before it runs. Changes in between add
    // nothing, while a change during the repaint queues another one.
    repaintScheduled_ = true;
    // Changes that come together are drawn once, on the next turn of the event loop.
    QMetaObject::invokeMethod(this, [this] {
        // The copied life_ flag outlives the page, so it can be read even if the page was
        // destroyed while the step waited. It must be tested before any member is used.
        whenRouteStill(this, [this, life = life_] {
            if (!*life)
                return;
            repaintScheduled_ = false;
            repaint();
        });
    }, Qt::QueuedConnection);
}

void CommunityGameRoomPage::repaint()
{
    ++repaints_;
    const std::optional<Json>& room = session_->room();
    const Json* seats = room ? jsonMember(*room, "seats") : nullptr;
    // The video room gets the seats on every repaint, whatever page is shown; without a usable
    // list it gets an empty one, so no seats of an earlier snapshot remain.
    video_->setSeats(seats != nullptr && seats->is_array() ? *seats : Json::array());
    const GameServices* games = gameServicesOf(state());
    const RoomPageKind kind = roomPageKind(games != nullptr ? &games->onlineViews : nullptr, room, social_.contentVisible());
    shown_ = kind;
    if (kind == RoomPageKind::onlineView) {
        // Both dereferences rest on roomPageKind() answering onlineView only for a room that has a
        // dispatch row.
        showOnlineView(*roomDispatchRow(*room));
        return;
    }
    // A view left over from the previous repaint must go before another kind of page is built in
    // content_.
    dropOnlineView();
    if (kind == RoomPageKind::header)
        showHeaderPage();
    else
        showPlainPage(kind);
}

// Collects one snapshot for an online view: values copied from the room and callbacks into the
// session. It is built again on each repaint, so a view gets fresh values through setContract()
// and need not watch the session.
GameOnlineContract CommunityGameRoomPage::contract() const
{
    GameOnlineContract contract;
    const std::optional<Json>& room = session_->room();
    if (!room)
        return contract;
    // A position that is no object leaves the contract's default in place; the lookups in
    // contract.position below then work on that.
    const Json* position = jsonMember(*room, "position");
    if (position != nullptr && position->is_object())
        contract.position = *position;
    if (const Json* revision = jsonMember(*room, "revision"))
        contract.revision = *revision;
    contract.mySeat = roomSeat(*room);
    for (int i = 0; i < roomSeatCount(*room); ++i)
        contract.seats.push_back(roomSeatInfo(state(), *room, i));
    RoomSession* session = session_.get();
    contract.onAction = [session](Json action) { return session->action(std::move(action)); };
    contract.title = roomTitle(state(), room);
    contract.live = roomLive(session_->realtime(), session_->events());
    // The method is const, but the callbacks need a page they can close, hence the cast. The
    // QPointer turns null when the page is destroyed, so a late call from a view does nothing.
    auto* self = const_cast<CommunityGameRoomPage*>(this);
    QPointer<CommunityGameRoomPage> page(self);
    // The default only closes the page and tells the server nothing; the jigsaw case below
    // replaces it.
    contract.onLeave = [page] { if (page) page->closePage(); };
    contract.onReload = [session, page] { if (page) runDetached(session->load()); };
    const std::optional<RoomDispatchRow> row = roomDispatchRow(*room);
    // Without a row the contract carries the common part only, with no game id, rule or extra
    // callbacks.
    if (!row)
        return contract;
    contract.gameId = row->game.gameId;
    contract.boardSize = row->game.boardSize;
    contract.rule = row->game.rule;
    contract.variant = row->game.variant;
    switch (row->extra) {
    case RoomViewExtra::jigsaw:
        // The puzzle asks its own question before it leaves; the room is told, so the seat is freed.
        contract.onLeave = [session, page] { if (page) runDetached(session->leave(false)); };
        // Only a viewer without a seat, shown as -1, is offered to join; for a seated player
        // onJoin stays unset.
        if (contract.mySeat < 0)
            contract.onJoin = [session, page] {
                if (page) [](QCoro::Task<bool> t) -> QCoro::Task<void> { co_await std::move(t); }(session->action(Json{{"type", "join"}}));
            };
        break;
    case RoomViewExtra::match3: {
        const Json* level = jsonMember(contract.position, "level");
        const std::optional<std::int64_t> number = level != nullptr ? jsonInt64(*level) : std::nullopt;
        // A position with level 12 asks for a rematch with {"level": 12}. If the level is missing
        // or not an integer, the options are an empty object.
        const Json options = number ? Json{{"level", *number}} : Json::object();
        contract.onPlayAgain = [session, page, options] { if (page) runDetached(session->again(options)); };
        break;
    }
    case RoomViewExtra::tacitQuiz:
        // The repeated options are worked out from the user's own id, so without a signed-in user
        // onPlayAgain stays unset.
        if (state().signedIn() && state().session().user) {
            const Json repeat = tacit::tacitRepeatOptions(tacit::TacitView::parse(contract.position),
                                                          state().session().user->id.toStdString());
            contract.onPlayAgain = [session, page, repeat] { if (page) runDetached(session->again(repeat)); };
        }
        break;
    case RoomViewExtra::none:
        break;
    }
    return contract;
}

void CommunityGameRoomPage::showOnlineView(const RoomDispatchRow& row)
{
    const GameOnlineContract made = contract();
    // One view across snapshots: the same row hands the new contract to the view made for it.
    if (view_ != nullptr && viewRow_ && viewRow_->game == row.game) {
        view_->setContract(made);
        return;
    }
    const GameServices* games = gameServicesOf(state());
    const GameOnlineViewFactory* factory = games != nullptr ? games->onlineViews.find(row.game.piece) : nullptr;
    // Returns before clearContent(), so without a factory the content shown so far stays.
    if (factory == nullptr || !*factory) return;
    clearContent();
    auto* page = new Canvas(content_);
    page->setObjectName(QStringLiteral("game-online-page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = (*factory)(made, page);
    layout->addWidget(view_);
    // Remembered for the comparison at the next repaint; clearContent() resets it together with
    // view_.
    viewRow_ = row;
    shownPage_ = page;
    content_->layout()->addWidget(page);
    page->show();
}

void CommunityGameRoomPage::dropOnlineView()
{
    // Without an online view nothing is cleared here, because showHeaderPage() still needs the old
    // page to read the focus and to save the waiting room's body.
    if (view_ == nullptr)
        return;
    clearContent();
}

void CommunityGameRoomPage::clearContent()
{
    view_ = nullptr;
    viewRow_.reset();
    header_ = nullptr;
    body_ = nullptr;
    seatScope_ = nullptr;
    // Deleting the page deletes its children, among them the view, the header and the body, so the
    // pointers to them are reset first. The exchange empties shownPage_ before the destructor
    // runs; a null page is allowed.
    delete std::exchange(shownPage_, nullptr);
}

void CommunityGameRoomPage::showPlainPage(RoomPageKind kind)
{
    clearContent();
    const std::optional<Json>& room = session_->room();
    // roomSeat() gives -1 for a mere viewer, who has no seat to give up and so gets no leave
    // button.
    const bool seated = room && roomSeat(*room) >= 0;
    auto* page = new Canvas(content_);
    page->setObjectName(kind == RoomPageKind::delisted ? QStringLiteral("game-delisted") : QStringLiteral("game-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    VeradConversationHeaderOptions bar;
    bar.title = roomTitle(state(), room);
    bar.language = state().config().language();
    // The back button appears only when there is a page below to return to.
    if (VeradNavigator* navigator = VeradNavigator::of(this); navigator != nullptr && navigator->canPop()) {
        bar.back = [this] { closePage(); };
        bar.backKey = QStringLiteral("game-room-back");
    }
    header_ = new VeradConversationHeader(bar, page);
    column->addWidget(header_);
    auto* inner = new QWidget(page);
    auto* lines = new QVBoxLayout(inner);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(8);
    lines->addStretch(1);
    const auto leaveButton = [&](QWidget* parent, const QString& key) {
        auto* leave = pageButton(communityActivityText(state(), QStringLiteral("leave")), key, false, parent);
        // While a request runs, the session would not send the leave, so the button is disabled;
        // the repaint after the request enables it again.
        leave->setEnabled(!session_->busy());
        connect(leave, &QPushButton::clicked, this, [this] { this->leave(); });
        return leave;
    };
    if (kind == RoomPageKind::delisted) {
        lines->addWidget(new GameGlyph(VeradGlyph::file, 48, gameInkMuted, inner), 0, Qt::AlignHCenter);
        lines->addWidget(gameSheetText(v69Text(state(), QStringLiteral("gameDelisted")), 17, 600, gameInk, Qt::AlignHCenter, inner));
        lines->addWidget(gameSheetText(v69Text(state(), QStringLiteral("gameDelistedBody")), 14, 400, gameInkSecondary,
                                       Qt::AlignHCenter, inner));
        const QString phase = room ? textOf(*room, "phase") : QString();
        // In a room that is finished or closed there is nothing left to leave, so the button is
        // shown only before that.
        if (seated && phase != u"finished" && phase != u"closed") {
            lines->addSpacing(16);
            lines->addWidget(leaveButton(inner, QStringLiteral("game-delisted-leave")), 0, Qt::AlignHCenter);
        }
    } else {
        lines->addWidget(new GameGlyph(VeradGlyph::hourglass, 48, gameInkMuted, inner), 0, Qt::AlignHCenter);
        lines->addWidget(gameSheetText(gameText(this, QStringLiteral("game_unavailable")), 14, 400, gameInkSecondary,
                                       Qt::AlignHCenter, inner));
        lines->addSpacing(8);
        auto* reload = pageButton(gameText(this, QStringLiteral("reconnecting")), QStringLiteral("game-unavailable-reload"),
                                  true, inner);
        // Pressing this during a running load or action is harmless: the session only notes that
        // another load is wanted.
        connect(reload, &QPushButton::clicked, this, [this] { runDetached(session_->load()); });
        lines->addWidget(reload, 0, Qt::AlignHCenter);
        if (seated)
            lines->addWidget(leaveButton(inner, QStringLiteral("game-unavailable-leave")), 0, Qt::AlignHCenter);
    }
    lines->addStretch(1);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The viewport and the inner widget paint no background of their own, so the canvas colour of
    // the page shows through.
    scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    shownPage_ = page;
    content_->layout()->addWidget(page);
    page->show();
}

void CommunityGameRoomPage::showHeaderPage()
{
    const std::optional<Json>& room = session_->room();
    // Where the focus stood, found again by its key after the rebuild.
    QWidget* focus = focusWidget();
    const QString focusKey = focus != nullptr && isAncestorOf(focus) ? focus->objectName() : QString();
    // The waiting room's body survives a repaint; the header is made afresh.
    WaitingRoomBody* keptBody = nullptr;
    // The body is saved only if the new page will show it, that is with a room and visible
    // content. Taking it out of its parent keeps clearContent() from deleting it with the old
    // page.
    if (body_ != nullptr && room && social_.contentVisible()) {
        keptBody = body_;
        keptBody->setParent(nullptr);
    }
    clearContent();
    auto* page = new Canvas(content_);
    page->setObjectName(QStringLiteral("game-room-header-page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    VeradConversationHeaderOptions bar;
    bar.title = roomTitle(state(), room);
    // A game's name such as "Chinese Checkers" stays whole beside the header's two actions on a phone.
    bar.titleLeastSize = 11;
    bar.subtitle = roomSubtitle(state(), room);
    bar.language = state().config().language();
    if (room) {
        const Json* game = jsonMember(*room, "game");
        // A room without a "game" member passes an empty object to the cover art.
        bar.leading = new HeaderPicture(veradGameArtFor(gameCoverArtsOf(state()), page, game != nullptr ? *game : Json::object(), nullptr, 40, 14, nullptr));
    } else {
        bar.leading = new GamesPicture(nullptr);
    }
    if (VeradNavigator* navigator = VeradNavigator::of(this); navigator != nullptr && navigator->canPop()) {
        bar.back = [this] { closePage(); };
        bar.backKey = QStringLiteral("game-room-back");
    }
    VeradHeaderAction rules{VeradGlyph::help, classicGameText(state(), QStringLiteral("rules")),
                            room ? std::function<void()>([this] { showRules(); }) : std::function<void()>(),
                            QStringLiteral("game-rules")};
    const bool seated = room && roomSeat(*room) >= 0;
    // Leaving needs a seat and an idle session. The entry stays in the header in every case, and
    // only its callback is left out.
    const bool mayLeave = room && !session_->busy() && seated;
    VeradHeaderAction leaving{VeradGlyph::leave,
                              session_->leaveForfeits() ? classicGameText(state(), QStringLiteral("resign"))
                                                        : communityActivityText(state(), QStringLiteral("leave")),
                              mayLeave ? std::function<void()>([this] { leave(); }) : std::function<void()>(),
                              QStringLiteral("game-leave")};
    bar.actions = {rules, leaving};
    header_ = new VeradConversationHeader(bar, page);
    // The tooltips reuse the accessible names, so the visible hint and the one for screen readers
    // have the same words.
    for (VeradRoundButton* button : header_->actionButtons())
        button->setToolTip(button->accessibleName());
    if (header_->backButton() != nullptr)
        header_->backButton()->setToolTip(header_->backButton()->accessibleName());
    column->addWidget(header_);
    QWidget* body = nullptr;
    if (!social_.contentVisible()) {
        // With the content hidden the body stays empty, so neither the room nor an error text is
        // drawn below the header.
        body = new QWidget(page);
    } else if (!room) {
        body = new QWidget(page);
        auto* centre = new QVBoxLayout(body);
        centre->setContentsMargins(24, 24, 24, 24);
        // Before the first room arrives this shows the session's error if there is one, otherwise
        // the waiting text.
        auto* words = gameSheetText(session_->error().value_or(communityActivityText(state(), QStringLiteral("waiting"))), 14,
                                    400, gameInkSecondary, Qt::AlignCenter, body);
        words->setObjectName(QStringLiteral("game-room-status"));
        centre->addWidget(words, 0, Qt::AlignCenter);
    } else {
        body = new QWidget(page);
        body->setObjectName(QStringLiteral("game-room-seats"));
        auto* holder = new QVBoxLayout(body);
        holder->setContentsMargins(0, 0, 0, 0);
        const AppState* app = &state();
        // The avatar callback keeps its own copy of the room, because the session may replace or
        // drop its room before a widget asks for an avatar.
        const Json snapshot = *room;
        seatScope_ = new GameSeatScope(body, roomSeatNames(state(), *room),
                                       [app, snapshot](int seat, double size, QWidget* parent) {
                                           return roomSeatAvatar(*app, snapshot, seat, size, parent);
                                       });
        body_ = keptBody != nullptr ? keptBody : new WaitingRoomBody(state());
        // The body now belongs to the page, so the pointer is emptied; otherwise the delete below
        // would destroy a widget in use.
        keptBody = nullptr;
        body_->setParent(body);
        holder->addWidget(body_);
        body_->show();
        WaitingRoomInputs in;
        in.room = *room;
        in.active = session_->active();
        in.busy = session_->busy();
        in.error = session_->error();
        in.pendingAction = session_->pendingAction().has_value();
        in.realtime = session_->realtime();
        // Whether a watch exists and whether it is connected are passed separately, since a socket
        // may exist and still be trying to connect.
        in.eventsExist = session_->events() != nullptr;
        in.connected = session_->eventsConnected();
        in.tiles = session_->tiles();
        in.selectedCell = session_->selectedCell();
        in.sound = session_->sound();
        in.windowHeight = window() != nullptr ? window()->height() : 0;
        in.retryLabel = social_.text(QStringLiteral("retry"));
        RoomSession* session = session_.get();
        QPointer<CommunityGameRoomPage> self(this);
        in.action = [session](Json action) { return session->action(std::move(action)); };
        in.retry = [session] {
            // The stored action is read when the button is pressed, not when the page was built.
            // If a load has settled it meanwhile, there is nothing to send. Only the inner action
            // is passed; with retry set, the session sends the whole stored body.
            const std::optional<Json>& pending = session->pendingAction();
            const Json* body = pending ? jsonMember(*pending, "action") : nullptr;
            if (body == nullptr)
                return;
            [](QCoro::Task<bool> t) -> QCoro::Task<void> { co_await std::move(t); }(session->action(*body, true));
        };
        in.again = [session](std::optional<Json> options) { runDetached(session->again(std::move(options))); };
        in.invite = [self] { if (self) self->invite(); };
        in.decline = [self] { if (self) self->decline(); };
        in.cell = [self](int index) { if (self) self->cell(index); };
        in.toggleSound = [session] { session->setSound(!session->sound()); };
        // Reads the session's present room, unlike the avatars, which use the copy. When the room
        // has been dropped, an empty object takes its place.
        in.seatInfo = [app, session](int seat) {
            return roomSeatInfo(*app, session->room().value_or(Json::object()), seat);
        };
        // The body is laid out for the size it will have before it builds.
        body_->resize(page->width(), std::max(0, page->height() - header_->sizeHint().height()));
        body_->setInputs(std::move(in));
    }
    // Usually null here. A saved body that was not put into the new page has no parent, so nothing
    // else would delete it.
    delete keptBody;
    column->addWidget(body, 1);
    shownPage_ = page;
    content_->layout()->addWidget(page);
    page->show();
    // The header was made anew, so the former button is found by its object name. It gets the
    // focus back only if it still exists and is enabled; a leave button may have lost its
    // callback.
    if (!focusKey.isEmpty())
        if (auto* again = page->findChild<QWidget*>(focusKey); again != nullptr && again->isEnabled())
            again->setFocus(Qt::OtherFocusReason);
}

QString CommunityGameRoomPage::title() const { return roomTitle(state(), session_->room()); }
QString CommunityGameRoomPage::subtitle() const { return roomSubtitle(state(), session_->room()); }

// --- the actions ---------------------------------------------------------------------------------

void CommunityGameRoomPage::showRules()
{
    const std::optional<Json>& room = session_->room();
    if (!room)
        return;
    // showRoomRules() gets the room as it is at the moment of the press.
    runDetached(showRoomRules(this, state(), *room));
}

// Uses the session's default, which asks for confirmation when a game is running.
void CommunityGameRoomPage::leave() { runDetached(session_->leave()); }

void CommunityGameRoomPage::decline()
{
    QPointer<CommunityGameRoomPage> self(this);
    RoomSession* session = session_.get();
    runDetached([](QPointer<CommunityGameRoomPage> page, RoomSession* room) -> QCoro::Task<void> {
        auto declining = room->action(Json{{"type", "decline"}});
        const bool declined = co_await std::move(declining);
        // The page closes only when the server accepted the decline. The order of the tests
        // matters: the session belongs to the page, so it may be used only after the page has
        // proved to be alive.
        if (declined && page && page->alive() && room->active())
            page->closePage();
    }(self, session));
}

void CommunityGameRoomPage::invite()
{
    // These are states in which an invitation could not be sent right away, so the member search
    // is not opened at all.
    if (!session_->active() || session_->busy() || session_->pendingAction())
        return;
    // Stays empty in the public hall and for a space without a string id; the search then runs
    // without a space.
    std::optional<QString> spaceId;
    if (space_)
        if (const Json* id = jsonMember(*space_, "id"))
            spaceId = jsonString(*id);
    QPointer<CommunityGameRoomPage> self(this);
    runDetached([](QPointer<CommunityGameRoomPage> page, SocialController& social,
                   std::optional<QString> space) -> QCoro::Task<void> {
        auto searching = searchSocialMember(page, social, std::move(space));
        const std::optional<Json> member = co_await std::move(searching);
        // The search lasts as long as the user takes, so the page and its session are checked
        // again. A search closed without a choice yields no member and sends nothing.
        if (!member || !page || !page->alive() || !page->session().active())
            co_return;
        const Json* id = jsonMember(*member, "id");
        const std::optional<QString> userId = id != nullptr ? jsonString(*id) : std::nullopt;
        if (!userId)
            co_return;
        auto inviting = page->session().action(Json{{"type", "invite"}, {"user_id", *userId}});
        co_await std::move(inviting);
    }(self, social_, std::move(spaceId)));
}

void CommunityGameRoomPage::cell(int index)
{
    const std::optional<Json>& room = session_->room();
    if (!room || session_->busy() || session_->pendingAction())
        return;
    const Json* position = jsonMember(*room, "position");
    // Cells react only in a running game of the puzzle family and only for a seated player;
    // viewers can tap without effect.
    if (textOf(*room, "phase") != u"playing" || position == nullptr || textOf(*position, "family") != u"puzzle" ||
        roomSeat(*room) < 0)
        return;
    // A swap takes two taps. Tapping 2 and then 5 sends a = 2 and b = 5, while tapping 2 twice
    // only clears the selection.
    const std::optional<int> selected = session_->selectedCell();
    if (!selected) {
        session_->setSelectedCell(index);
        return;
    }
    if (*selected == index) {
        session_->setSelectedCell(std::nullopt);
        return;
    }
    // The session clears the selection itself and shows the swapped tiles until the answer
    // arrives, so nothing is reset here.
    [](QCoro::Task<bool> t) -> QCoro::Task<void> { co_await std::move(t); }(
        session_->action(Json{{"type", "swap"}, {"a", *selected}, {"b", index}}));
}

} // namespace kavo
