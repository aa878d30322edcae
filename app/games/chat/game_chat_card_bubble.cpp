// The game card bubble: its room, its refresh, its look and its actions.
#include "games/chat/game_chat_card_bubble.h"

#include "base/async.h"
#include "base/errors.h"
#include "conversation/bubble_retry_button.h"
#include "conversation/message_run.h"
#include "games/chat/game_chat_body_reading.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_errors.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_social.h"
#include "games/chat/game_chat_texts.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_services.h"
#include "home/home_ports.h"
#include "model/chat_message.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "verad/gem_icon.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_long_press.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {


// The family of a game id when the room does not describe its game.
std::optional<QString> familyOfId(const QString& id)
{
    // Compared exactly, case included: "go_9" gives "board" and "chess" gives "chess", while an id
    // not listed gives none, which artGame() writes as a null family.
    static const std::pair<const char*, const char*> table[] = {
        {"gomoku", "board"},       {"renju", "board"},        {"go_9", "board"},           {"go_13", "board"},
        {"go_19", "board"},        {"reversi", "board"},      {"connect_four", "board"},   {"hex", "board"},
        {"draughts_10", "board"},  {"checkers", "board"},     {"draughts_russian", "board"}, {"draughts_brazilian", "board"},
        {"chinese_checkers", "board"}, {"chess", "chess"},    {"xiangqi", "xiangqi"},      {"doudizhu", "cards"},
        {"paodekuai", "paodekuai"}, {"guandan", "guandan"},   {"mahjong_riichi", "mahjong"}, {"ludo", "ludo"},
        {"jigsaw", "jigsaw"},      {"match3", "match3"},      {"tacit_quiz", "tacit"},
    };
    for (const auto& [game, family] : table)
        if (id == QLatin1String(game)) return QString::fromLatin1(family);
    return std::nullopt;
}

// The card's header: the cover painted inside the card's top corners, with the two pills over it.
class CardHeader final : public QWidget {
public:
    CardHeader(QWidget* art, VeradCornerRadii radii, QWidget* parent) : QWidget(parent), art_(art), radii_(radii)
    {
        art_->setParent(this);
        // Hidden by an explicit call, so the loop at the end of rebuild() that shows new children
        // passes over it. paintEvent() renders it into a picture instead, because the rounded clip
        // of a parent's painter would not apply to a child that paints itself.
        art_->hide();
        setFixedHeight(104);
    }
    void place(QWidget* tag, QWidget* status)
    {
        tag_ = tag;
        status_ = status;
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        art_->resize(size());
        if (tag_) tag_->move(10, 10);
        // Right-aligned by its size hint: a header 300 wide and a pill 80 wide give x = 210, which
        // leaves 10 on the right.
        if (status_) status_->move(width() - status_->sizeHint().width() - 10, 10);
        if (tag_) tag_->resize(tag_->sizeHint());
        if (status_) status_->resize(status_->sizeHint());
    }
    void paintEvent(QPaintEvent*) override
    {
        const double ratio = devicePixelRatioF();
        // Sized in device pixels and rounded up, so a fractional scale loses no edge: 300 by 104
        // at ratio 1.5 gives 450 by 156. Setting the ratio on the pixmap lets render() and
        // drawPixmap() keep working in logical pixels.
        QPixmap picture(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        art_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradCornerRadii top(radii_.topLeft, radii_.topRight, 0, 0);
        painter.setClipPath(veradRoundedPath(QRectF(rect()), top));
        painter.drawPixmap(0, 0, picture);
    }

private:
    QWidget* art_;
    VeradCornerRadii radii_;
    QWidget* tag_ = nullptr;
    QWidget* status_ = nullptr;
};

// The card's border, drawn over the contents so the header's art does not hide its top.
class CardOutline final : public QWidget {
public:
    CardOutline(VeradCornerRadii radii, bool failed, QWidget* parent) : QWidget(parent), radii_(radii), failed_(failed)
    {
        setObjectName(QStringLiteral("game-card-outline"));
        // The outline covers the whole card, so without this it would take the clicks meant for
        // the button and the shell below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        veradWatchScopes(this);
    }
    // A failed send wins over the theme. A dark theme scales the line colour's own alpha by 0.7,
    // so an opaque line is drawn at 70 % and a half-transparent one at 35 %. A light theme gives
    // none, and paintEvent() then draws nothing.
    [[nodiscard]] std::optional<QRgb> border() const
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        if (failed_) return tokens.danger;
        if (tokens.isDark()) return veradWithAlpha(tokens.line, qAlpha(tokens.line) / 255.0 * 0.7);
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const std::optional<QRgb> line = border();
        if (!line) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double width = failed_ ? 1.5 : 1.0;
        painter.setPen(QPen(QColor::fromRgba(*line), width));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the pen's width, 0.75 for a
        // failed card and 0.5 otherwise; else half the stroke would be cut off at the widget's
        // edge.
        painter.drawPath(veradRoundedPath(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), radii_));
    }

private:
    VeradCornerRadii radii_;
    bool failed_;
};

// The card's shell: the bubble's shape on the surface of elevation 1, the pressed fill, and its outline above
// the contents.
class CardShell final : public QWidget {
public:
    // The outline is the shell's first child, so contents added later lie above it until
    // raiseOutline() is called. It is in no layout, and resizeEvent() stretches it over the shell.
    CardShell(VeradCornerRadii radii, bool failed, QWidget* parent)
        : QWidget(parent), radii_(radii), outline_(new CardOutline(radii, failed, this))
    {
        setObjectName(QStringLiteral("game-card-shell"));
        veradWatchScopes(this);
    }
    void setPressed(bool pressed)
    {
        pressed_ = pressed;
        update();
    }
    // Puts the outline over the contents added since.
    void raiseOutline() { outline_->raise(); }
    [[nodiscard]] bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    [[nodiscard]] int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : 0; }

protected:
    void resizeEvent(QResizeEvent*) override { outline_->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = veradRoundedPath(QRectF(rect()), radii_);
        painter.fillPath(shape, QColor::fromRgba(pressed_ ? veradOver(tokens.fillSubtle, tokens.surfaceFor(1)) : tokens.surfaceFor(1)));
    }

private:
    VeradCornerRadii radii_;
    CardOutline* outline_;
    bool pressed_ = false;
};

// The 30 % of the canvas over a card whose send failed, which draws it at 70 % over the transcript.
class FailedVeil final : public QWidget {
public:
    FailedVeil(VeradCornerRadii radii, QWidget* parent) : QWidget(parent), radii_(radii)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(veradRoundedPath(QRectF(rect()), radii_), QColor::fromRgba(veradWithAlpha(VeradThemeScope::tokensOf(this).canvas, 0.3)));
    }

private:
    VeradCornerRadii radii_;
};

// The action button: filled for join and continue (and while joining, with the ring), outlined for view.
class ActionButton final : public QAbstractButton {
public:
    ActionButton(QString label, bool filled, bool joining, QWidget* parent)
        : QAbstractButton(parent), filled_(filled), joining_(joining)
    {
        setText(std::move(label));
        // Keyboard focus stays with the bubble, whose keyPressEvent() runs the same primary
        // action.
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Disabled while joining, so it sends no second click; primary() also returns at once
        // while joining_ is set.
        setEnabled(!joining);
        if (joining) {
            auto* ring = new GameChatSpinner(18, 2.2, [](const VeradTokens& t) { return t.onAccent; }, this);
            ring->setObjectName(QStringLiteral("game-card-joining"));
            ring_ = ring;
        }
        veradWatchScopes(this);
    }
    [[nodiscard]] QSize sizeHint() const override { return {120, 40}; }
    [[nodiscard]] bool filled() const { return filled_; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (ring_) ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
    }
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (filled_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(tokens.accentFill));
        } else {
            painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, 12, 12);
        if (joining_) return;
        QFont font = this->font();
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(filled_ ? tokens.onAccent : tokens.accent));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool filled_;
    bool joining_;
    QWidget* ring_ = nullptr;
};

const GameArtFilter* greyWhen(bool ended) { return ended ? &GameArtFilter::grey() : nullptr; }

} // namespace

// The card works in a loop: start() registers a result card and sets off load(), load() stores the
// answer in snapshot_, redraws with rebuild() and lets schedule() arm the timer, and the timer's
// tick() loads again. rebuild() throws away the child widgets and makes them anew from snapshot_,
// link_ and the host, so a change of state shows after the next rebuild(). start() runs before the
// first rebuild() because folded() asks the result index, which has to know this card first.
GameChatCardBubble::GameChatCardBubble(AppState& state, GameCardHost& host, GameCardLink link, QWidget* parent)
    : GameCardView(parent), state_(state), host_(host), link_(std::move(link)), messageId_(host.cardMessage().id), timer_(state.clock())
{
    setObjectName(QStringLiteral("game-card-") + messageId_);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    veradWatchScopes(this, [this] { rebuild(); });
    if (GameChatRegistries* registries = gameChatRegistriesOf(state_))
        connect(&registries->results, &GameChatResultIndex::changed, this, [this] {
            // Another result card can make this one fold or unfold. The signal need not concern
            // this card, so it is rebuilt just when its own answer differs from what is drawn.
            if (folded() != lastFolded_) rebuild();
        });
    start();
    rebuild();
}

GameChatCardBubble::~GameChatCardBubble() { ++generation_; }

// Returns a reference in either case, hence the static empty value when nothing is loaded. The
// reference points into snapshot_, so code that awaits or resets the snapshot has to copy the room
// first, as join() does.
const std::optional<Json>& GameChatCardBubble::room() const
{
    static const std::optional<Json> none;
    return snapshot_ ? snapshot_->room : none;
}

GameChatRoomStatus GameChatCardBubble::status() const { return gameChatRoomStatus(snapshot_ ? &*snapshot_ : nullptr); }

QString GameChatCardBubble::conversation() const { return host_.cardMessage().peerId; }

std::optional<QString> GameChatCardBubble::groupId() const { return GameChatCardViewer{conversation(), {}, {}}.groupId(); }

// A result card folds when the index names another message as the latest for the same
// conversation, room and game number. Other cards, and a state without registries, never fold.
bool GameChatCardBubble::folded() const
{
    if (!link_.isResult()) return false;
    const GameChatRegistries* registries = gameChatRegistriesOf(state_);
    return registries != nullptr && !registries->results.isLatest(gameChatResultKey(conversation(), link_.roomId, link_.gameNumber), messageId_);
}

GameChatAction GameChatCardBubble::action() const { return gameChatCardAction(status(), room(), joining_); }

bool GameChatCardBubble::failedSend() const { return host_.cardMessage().status == QLatin1String("failed"); }

// The same message with the same link needs just a redraw, for instance when its send status turns
// to failed. Otherwise the snapshot belongs to the former message or link and is dropped, and
// start() loads anew, which also outdates a load still under way. A message that no longer reads
// as a card keeps the former link.
void GameChatCardBubble::hostChanged()
{
    const std::optional<GameCardLink> now = gameChatCardReading(state_, host_.cardMessage());
    if (now && *now == link_ && host_.cardMessage().id == messageId_) {
        rebuild();
        return;
    }
    if (now) link_ = *now;
    messageId_ = host_.cardMessage().id;
    setObjectName(QStringLiteral("game-card-") + messageId_);
    snapshot_.reset();
    start();
    rebuild();
}

void GameChatCardBubble::start()
{
    resultNoted_ = false;
    GameChatRegistries* registries = gameChatRegistriesOf(state_);
    // Offered under conversation, room and game number, with the message's time, before anything
    // is loaded, so that folding does not wait for the room to arrive.
    if (link_.isResult() && registries != nullptr)
        registries->results.offer(gameChatResultKey(conversation(), link_.roomId, link_.gameNumber), host_.cardMessage().createdAt,
                                  messageId_, this);
    fireAndForget(load(false), "game card load");
}

// The newest call wins. Each one stops the timer and takes the next generation: if load 4 is still
// waiting when load 5 starts, the answer to 4 is dropped at the check below, and since it leaves
// before schedule(), no second chain of timers arises.
QCoro::Task<void> GameChatCardBubble::load(bool force)
{
    timer_.stop();
    const int generation = ++generation_;
    const QPointer<GameChatCardBubble> self(this);
    GameChatRoomResult answer;
    try {
        // A result card stands for its own game of the room, which may have played on since; the other
        // cards show the room as it is now.
        const std::optional<int> game = link_.isResult() ? std::optional<int>(link_.gameNumber) : std::nullopt;
        auto fetching = GameChatRooms::of(state_).fetch(link_.roomId, force, link_.spaceId, game);
        answer = co_await std::move(fetching);
    } catch (...) {
        // The app state ended: nothing is left to show.
        co_return;
    }
    // self comes first in the test: the bubble may have been deleted during the wait, and
    // generation_ is one of its members.
    if (!self || self->generation_ != generation) co_return;
    if (answer.room) {
        const ChatMessage& message = host_.cardMessage();
        GameChatCardViewer viewer;
        viewer.conversation = message.peerId;
        if (state_.session().user) viewer.me = state_.session().user->id;
        // An own message counts as sent by the session's user, a group message by its senderId,
        // and any other by the peer the conversation is with. A missing id becomes an empty
        // string.
        viewer.sender = message.fromMe ? viewer.me.value_or(QString()) : viewer.groupId() ? message.senderId.value_or(QString()) : message.peerId;
        if (!gameChatRoomBelongs(*answer.room, viewer)) {
            if (GameChatRegistries* registries = gameChatRegistriesOf(state_)) registries->verdicts.markPlain(messageId_);
            // Set before the host is told, so a rebuild() from there on does nothing. Returning
            // without schedule() also ends the refreshes, and no member is touched after the
            // host's call, in case it removes this view.
            showPlain_ = true;
            host_.showCardAsText();
            co_return;
        }
    }
    // Only a card whose room belongs here says the room's result is in this conversation: one shown as text
    // (another conversation's card, say) must not keep the room's own result from being posted.
    if (link_.isResult() && answer.room && !resultNoted_) {
        // Each refresh comes through here again, so the flag keeps the note and the ledger mark to
        // once per start().
        resultNoted_ = true;
        GameChatResults::noteSeen(state_, conversation(), link_.roomId, link_.gameNumber);
        fireAndForget(GameChatLedger::markResult(state_, link_.roomId, conversation(), link_.gameNumber), "result card mark");
    }
    snapshot_ = answer;
    rebuild();
    if (answer.room && gameChatRoomFinished(*answer.room)) fireAndForget(GameChatResults::observe(state_, *answer.room), "result card");
    schedule();
}

// A waiting or playing room is asked for again after livePeriod, or after energySavingPeriod when
// the resources say to conserve energy, and a failed read after failedPeriod. Finished and ended
// rooms arm no timer, so they stay as loaded until something else calls load(), such as open().
void GameChatCardBubble::schedule()
{
    std::chrono::seconds delay{0};
    switch (status()) {
    case GameChatRoomStatus::waiting:
    case GameChatRoomStatus::playing: delay = state_.resources().conserveEnergy ? energySavingPeriod : livePeriod; break;
    case GameChatRoomStatus::failed: delay = failedPeriod; break;
    default: return;
    }
    const QPointer<GameChatCardBubble> self(this);
    timer_.start(delay, [self] {
        if (self) self->tick();
    });
}

// A card on a page that lies under another one is not current, which keeps it from fetching while
// unseen. Without a navigator the card counts as current, so it still refreshes.
bool GameChatCardBubble::routeCurrent() const
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator == nullptr) return true;
    const QWidget* page = navigator->currentPage();
    return page != nullptr && (page == this || page->isAncestorOf(this));
}

// In the background, or under another page, the card arms the timer again without fetching. The
// loop therefore goes on, and the first tick after a return loads the room.
void GameChatCardBubble::tick()
{
    if (state_.lock().foreground && routeCurrent()) fireAndForget(load(true), "game card refresh");
    else schedule();
}

QString GameChatCardBubble::statusLabel() const
{
    switch (status()) {
    case GameChatRoomStatus::waiting: return gameChatText(state_, QStringLiteral("status_waiting"));
    case GameChatRoomStatus::playing: return gameChatText(state_, QStringLiteral("status_playing"));
    case GameChatRoomStatus::finished:
    case GameChatRoomStatus::ended: return gameChatText(state_, QStringLiteral("status_finished"));
    // A read that failed is not one still under way.
    case GameChatRoomStatus::failed: return gameChatText(state_, QStringLiteral("status_failed"));
    default: return gameChatText(state_, QStringLiteral("status_loading"));
    }
}

namespace {

// The pointer leads into the JSON passed in, so it is valid no longer than that room; callers use
// it at once. Null covers a missing room, a missing "game" and one that is not an object.
const Json* roomGame(const std::optional<Json>& room)
{
    if (!room) return nullptr;
    const Json* game = jsonMember(*room, "game");
    return game != nullptr && game->is_object() ? game : nullptr;
}

} // namespace

QString GameChatCardBubble::accessibleLabel() const
{
    const QString name = gameChatGameNameFor(state_.config().language(), link_.gameId, roomGame(room()));
    return name + QStringLiteral(". ") + statusLabel() + QStringLiteral(". ") + link_.caption;
}

// Lets the cover be drawn before the first answer: without a described game, an object with the
// link's id and the family from familyOfId() stands in. The room's own description is copied, so
// completing it for the cover leaves the snapshot as it was.
Json GameChatCardBubble::artGame() const
{
    Json game;
    if (const Json* described = roomGame(room())) {
        game = *described;
    } else {
        game = Json::object();
        game["id"] = link_.gameId.toStdString();
        if (const std::optional<QString> family = familyOfId(link_.gameId)) game["family"] = family->toStdString();
        else game["family"] = nullptr;
    }
    return gameChatCoverGame(std::move(game), link_.gameId);
}

// The order decides what shows: empty seat, bot, the user, a known person, and last a numbered
// player, counted from 1, so seat 0 becomes player 1. A seat outside the list, say -1, or 5 in a
// room of two seats, reads as empty instead of indexing past the end.
QString GameChatCardBubble::seatName(int seat) const
{
    const Json seats = gameChatSeats(room());
    const Json entry = seat >= 0 && seat < int(seats.size()) ? seats[std::size_t(seat)] : Json();
    const std::optional<QString> id = jsonString(entry);
    if (!id) return gameChatText(state_, QStringLiteral("seatEmpty"));
    if (id->startsWith(QLatin1String("bot:"))) return gameChatText(state_, QStringLiteral("bot"));
    if (state_.session().user && *id == state_.session().user->id) return gameChatText(state_, QStringLiteral("you"));
    if (const std::optional<QString> name = gameChatPersonName(state_, *id, groupId())) return *name;
    return gameChatText(state_, QStringLiteral("player"), {{QStringLiteral("n"), seat + 1}});
}

namespace {

// An empty seat (a plus) or a bot (the device glyph) in a rounded square.
class SeatSquare final : public QWidget {
public:
    SeatSquare(bool bot, double size, QWidget* parent) : QWidget(parent), bot_(bot)
    {
        setFixedSize(int(std::lround(size)), int(std::lround(size)));
        setObjectName(bot ? QStringLiteral("game-card-seat-bot") : QStringLiteral("game-card-seat-empty"));
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(tokens.surfaceRaised));
        if (bot_) painter.setPen(Qt::NoPen);
        else painter.setPen(QPen(QColor::fromRgba(tokens.line), 1.2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 8, 8);
        const double side = width() * (bot_ ? 0.56 : 0.5);
        painter.translate((width() - side) / 2, (height() - side) / 2);
        paintVeradGlyph(painter, bot_ ? VeradGlyph::device : VeradGlyph::plus, QSizeF(side, side),
                        bot_ ? tokens.inkSecondary : tokens.inkMuted, devicePixelRatioF());
    }

private:
    bool bot_;
};

} // namespace

// Goes through the same cases as seatName(), but an unknown person gets the seat's number as name,
// "3" for seat 2. The picture comes from the session for the user's own seat, else from the
// contacts, and from the group's member list just when there is no such contact.
QWidget* GameChatCardBubble::seatAvatar(int seat, double size, QWidget* parent) const
{
    const Json seats = gameChatSeats(room());
    const Json entry = seat >= 0 && seat < int(seats.size()) ? seats[std::size_t(seat)] : Json();
    const std::optional<QString> id = jsonString(entry);
    if (!id) return new SeatSquare(false, size, parent);
    if (id->startsWith(QLatin1String("bot:"))) return new SeatSquare(true, size, parent);
    const QString name = gameChatPersonName(state_, *id, groupId()).value_or(QString::number(seat + 1));
    std::optional<int> preset;
    std::optional<QString> image;
    if (state_.session().user && *id == state_.session().user->id) {
        preset = state_.session().user->avatarPreset;
        image = state_.session().user->avatarImage;
    } else {
        const QList<Contact>& contacts = state_.contacts().contacts;
        const auto contact = std::find_if(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == *id; });
        if (contact != contacts.end()) {
            preset = contact->avatarPreset;
            image = contact->avatarImage;
        } else if (const std::optional<QString> group = groupId()) {
            for (const HomeGroup& known : gameChatGroups(state_)) {
                if (known.id != *group || !known.members.is_array()) continue;
                for (const Json& member : known.members)
                    if (gameChatBodyText(member, "id") == *id) {
                        if (const Json* p = jsonMember(member, "avatar_preset"); p && jsonDouble(*p)) preset = int(std::trunc(*jsonDouble(*p)));
                        image = gameChatBodyText(member, "avatar_image");
                    }
            }
        }
        // Other people without a preset get one from their seat, 0 to 7: seat 2 gives 2 and seat 9
        // gives 1. It stays the same across rebuilds as long as they keep the seat. The user's own
        // missing preset is left absent.
        if (!preset) preset = seat % 8;
    }
    auto* avatar = new UserAvatar(name, size, VeradThemeScope::tokensOf(parent ? parent : this).accentFill, preset, image, parent);
    avatar->setFixedSize(int(std::lround(size)), int(std::lround(size)));
    return avatar;
}

// The 40 kept free beside a failed card with a retry are the button's 36 and the gap of 4 in
// layoutCard(); change them together. At a width of 420 such a card is measured as if it had 380.
// The lower bound of 1 keeps the width positive when less than 40 is there.
int GameChatCardBubble::cardWidth(int width) const
{
    double reserved = failedSend() && host_.cardRetry() ? 40 : 0;
    const double scale = VeradViewScope::textScaleOf(this);
    return int(std::floor(std::min(VeradConversation::bubbleWidthFor(std::max(1.0, width - reserved), scale), maxWidth)));
}

// Deletes the card's widgets and builds them again from the present state. A card shown as plain
// text is left alone, since the host has taken over its display by then.
void GameChatCardBubble::rebuild()
{
    if (showPlain_) return;
    setAccessibleName(accessibleLabel());
    delete retry_;
    retry_ = nullptr;
    delete shell_;
    shell_ = nullptr;
    // The veil is a child of the shell and went with it, so its pointer is cleared, not deleted.
    veil_ = nullptr;
    press_ = nullptr;
    const bool failed = failedSend();
    const VeradCornerRadii radii = veradBubbleRadius(host_.cardOutgoing(), host_.cardRunPosition());
    auto* shell = new CardShell(radii, failed, this);
    shell_ = shell;
    lastFolded_ = folded();
    content_ = lastFolded_ ? foldedCard(shell) : fullCard(shell);
    auto* column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_);
    if (failed) {
        veil_ = new FailedVeil(radii, shell);
        veil_->raise();
    }
    // The retry button is a child of the bubble, not of the shell, because it stands beside the
    // card; that is why it is deleted, shown and placed separately.
    if (const std::function<void()> retry = host_.cardRetry(); failed && retry) {
        retry_ = makeBubbleRetryButton(host_.cardRetryLabel(), QStringLiteral("message-retry-") + messageId_, this, retry);
    }
    // Sees the presses that no child of the shell accepts. The action button takes its own, so one
    // click on it does not run the action twice.
    shell->installEventFilter(this);
    shell->setAttribute(Qt::WA_Hover);
    const QPointer<GameChatCardBubble> self(this);
    press_ = new VeradLongPress(shell, state_.clock(), [self] {
        if (!self) return;
        // The press that opened the menu still ends in a release, which eventFilter() would
        // otherwise take for a tap.
        self->menuOpened_ = true;
        self->host_.openCardMenu(self->shell_);
    });
    // Qt does not show widgets added to a parent that is already visible, which is the case when a
    // card on screen is rebuilt. Widgets hidden or shown by an explicit call keep their state,
    // such as the header's art.
    for (QWidget* part : findChildren<QWidget*>())
        if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide)) part->show();
    // The failed card's veil dims its border with the rest of it.
    shell->raiseOutline();
    if (veil_) veil_->raise();
    if (retry_) {
        retry_->show();
        retry_->raise();
    }
    layoutCard();
    updateGeometry();
    update();
}

QWidget* GameChatCardBubble::fullCard(QWidget* parent)
{
    const GameChatRoomStatus now = status();
    const bool ended = now == GameChatRoomStatus::ended;
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("game-card-full"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const VeradCornerRadii radii = veradBubbleRadius(host_.cardOutgoing(), host_.cardRunPosition());
    auto* header = new CardHeader(veradGameArtFor(gameCoverArtsOf(state_), this, artGame(), greyWhen(ended), 104.0, 0, nullptr), radii, card);
    header->setObjectName(QStringLiteral("game-card-header"));
    // White on black at 46 %.
    auto* tag = new GameChatPill(gameChatText(state_, QStringLiteral("tag_") + link_.kind), [](const VeradTokens&) { return qRgba(0, 0, 0, 117); },
                           [](const VeradTokens&) { return QRgb(0xFFFFFFFF); }, false, header);
    tag->setObjectName(QStringLiteral("game-card-tag"));
    // These colours hold for the states the switch leaves to its default, among them loading,
    // failed and ended.
    GameLineText::Role background = [](const VeradTokens& t) { return t.surfaceRaised; };
    GameLineText::Role foreground = gameInkMuted;
    bool dot = false;
    switch (now) {
    case GameChatRoomStatus::waiting:
        background = [](const VeradTokens&) { return QRgb(0xFFFDE68A); };
        foreground = [](const VeradTokens&) { return QRgb(0xFF3F2E00); };
        dot = true;
        break;
    case GameChatRoomStatus::playing:
        background = [](const VeradTokens& t) { return t.positive; };
        foreground = [](const VeradTokens& t) { return t.isDark() ? QRgb(0xFF052E16) : QRgb(0xFFFFFFFF); };
        dot = true;
        break;
    case GameChatRoomStatus::finished:
        background = [](const VeradTokens& t) { return t.surface; };
        foreground = gameInk;
        break;
    default: break;
    }
    auto* pill = new GameChatPill(statusLabel(), background, foreground, dot, header);
    pill->setObjectName(QStringLiteral("game-card-status"));
    header->place(tag, pill);
    column->addWidget(header);

    auto* body = new QWidget(card);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(14, 12, 14, 12);
    inner->setSpacing(4);
    auto* name = new GameChatText(gameChatGameNameFor(state_.config().language(), link_.gameId, roomGame(room())), 17, QFont::Bold,
                                  ended ? GameLineText::Role(gameInkSecondary) : GameLineText::Role(gameInk), 1, body);
    name->setObjectName(QStringLiteral("game-card-name"));
    inner->addWidget(name);
    // The host line appears for the user or for a person whose name is found; otherwise it is left
    // out, so a bare id is not shown.
    if (const std::optional<Json>& r = room(); r) {
        if (const std::optional<QString> host = gameChatBodyText(*r, "host_id")) {
            std::optional<QString> line;
            if (state_.session().user && *host == state_.session().user->id) line = gameChatText(state_, QStringLiteral("hostYou"));
            else if (const std::optional<QString> person = gameChatPersonName(state_, *host, groupId()))
                line = gameChatText(state_, QStringLiteral("host"), {{QStringLiteral("name"), *person}});
            if (line) {
                auto* hostLine = new GameChatText(*line, 11, QFont::Normal, gameInkMuted, 1, body);
                hostLine->setObjectName(QStringLiteral("game-card-host"));
                inner->addWidget(hostLine);
            }
        }
    }
    auto* caption = new GameChatText(link_.caption, 14, QFont::Normal, gameInkSecondary, 3, body);
    caption->setObjectName(QStringLiteral("game-card-caption"));
    inner->addSpacing(2);
    inner->addWidget(caption);
    inner->addSpacing(8);

    GameChatCardData data;
    data.state = &state_;
    data.link = link_;
    data.status = now;
    data.room = room();
    data.mySeat = mySeat();
    const QPointer<GameChatCardBubble> self(this);
    // A body may call these later than this method runs. Once the bubble is gone they give an
    // empty name and a bare widget instead of reaching a deleted object.
    data.seatName = [self](int seat) { return self ? self->seatName(seat) : QString(); };
    data.seatAvatar = [self](int seat, double size, QWidget* into) { return self ? self->seatAvatar(seat, size, into) : new QWidget(into); };
    QWidget* part = nullptr;
    const GameChatRegistries* registries = gameChatRegistriesOf(state_);
    // Three things lead to the generic body: no registries, no builder for the game, and a builder
    // that returns nullptr. An empty std::function is ruled out as well, since calling it would
    // throw.
    if (const GameChatCardBody* builder = registries != nullptr ? registries->cardBodies.find(link_.gameId) : nullptr; builder && *builder)
        part = (*builder)(data, body);
    if (part == nullptr) part = genericBody(body);
    inner->addWidget(part);
    // joining_ keeps the button, with its ring, even if the action turns to none during the join.
    if (action() != GameChatAction::none || joining_) {
        inner->addSpacing(10);
        inner->addWidget(actionButton(body));
    }
    column->addWidget(body);

    auto* footer = new QWidget(card);
    footer->setObjectName(QStringLiteral("game-card-footer"));
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(14, 8, 14, 10);
    line->setSpacing(6);
    line->addWidget(new VeradGlyphIcon(VeradGlyph::games, 14, VeradThemeScope::tokensOf(this).inkMuted, footer));
    auto* brand = new GameChatText(gameChatText(state_, QStringLiteral("footer")), 11, QFont::Normal, gameInkMuted, 1, footer);
    line->addWidget(brand, 1);
    auto* hairline = new QWidget(card);
    hairline->setFixedHeight(1);
    hairline->setAutoFillBackground(false);
    hairline->setObjectName(QStringLiteral("game-card-hairline"));
    // A bare widget whose line eventFilter() paints, recognised by the object name set above; a
    // change to the name here needs the same change there.
    hairline->installEventFilter(this);
    column->addWidget(hairline);
    column->addWidget(footer);
    return card;
}

// The small form of a result that is no longer the latest. It has no button, and the tap and key
// handlers check folded(), so it offers nothing but the menu.
QWidget* GameChatCardBubble::foldedCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("game-card-folded"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 12, 10);
    row->setSpacing(10);
    QWidget* art = veradGameArtFor(gameCoverArtsOf(state_), this, artGame(), nullptr, 40.0, 10, card);
    art->setFixedSize(40, 40);
    row->addWidget(art, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* caption = new GameChatText(link_.caption, 13, QFont::DemiBold, gameInk, 2, card);
    caption->setObjectName(QStringLiteral("game-card-caption"));
    words->addWidget(caption);
    auto* older = new GameChatText(gameChatText(state_, QStringLiteral("olderResult")), 11, QFont::Normal, gameInkMuted, 1, card);
    older->setObjectName(QStringLiteral("game-card-older"));
    words->addWidget(older);
    row->addLayout(words, 1);
    return card;
}

QWidget* GameChatCardBubble::genericBody(QWidget* parent)
{
    const GameChatRoomStatus now = status();
    switch (now) {
    case GameChatRoomStatus::loading: {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("game-card-skeleton"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        struct Block final : QWidget {
            Block(int w, int h, double r, QWidget* p) : QWidget(p), radius(r) { setFixedSize(w, h), veradWatchScopes(this); }
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(VeradThemeScope::tokensOf(this).surfaceRaised), radius);
            }
            double radius;
        };
        layout->addWidget(new Block(28, 28, 8, row));
        layout->addWidget(new Block(28, 28, 8, row));
        layout->addWidget(new Block(72, 10, 5, row), 0, Qt::AlignVCenter);
        layout->addStretch(1);
        return row;
    }
    case GameChatRoomStatus::failed: {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("game-card-failed"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new VeradGlyphIcon(VeradGlyph::refresh, 18, VeradThemeScope::tokensOf(this).inkMuted, row));
        // The refusal is matched by its exact wording, so any other text falls back to the general
        // message.
        const bool update = gameChatRefusal(snapshot_ ? snapshot_->error : nullptr) == QLatin1String("Update app for this game");
        auto* label = new GameChatText(gameChatText(state_, update ? QStringLiteral("errUpdate") : QStringLiteral("loadFailed")), 13,
                                       QFont::Normal, gameInkMuted, 2, row);
        label->setObjectName(QStringLiteral("game-card-failed-text"));
        layout->addWidget(label, 1);
        return row;
    }
    case GameChatRoomStatus::ended: {
        auto* label = new GameChatText(gameChatText(state_, QStringLiteral("ended")), 13, QFont::Normal, gameInkMuted, 2, parent);
        label->setObjectName(QStringLiteral("game-card-ended"));
        return label;
    }
    case GameChatRoomStatus::finished: {
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        const QPointer<GameChatCardBubble> self(this);
        const auto nameOf = [self](int seat) { return self ? self->seatName(seat) : QString(); };
        // The finished status has to come with a room in the snapshot, as *room() is read here
        // directly.
        auto* outcome = new GameChatOutcomeBox(state_, gameChatOutcome(state_.config().language(), *room(), nameOf, mySeat()), box);
        outcome->setObjectName(QStringLiteral("game-card-outcome"));
        layout->addWidget(outcome);
        layout->addWidget(seatsRow(box));
        return box;
    }
    default: return seatsRow(parent);
    }
}

// The data carries just the state, the room and the two seat functions; link, status and own seat
// keep their defaults. A waiting room with one of four seats taken gets n = 1 and m = 4 in its
// label, a playing one just n, and a finished one has no label.
QWidget* GameChatCardBubble::seatsRow(QWidget* parent)
{
    GameChatCardData data;
    data.state = &state_;
    data.room = room();
    const QPointer<GameChatCardBubble> self(this);
    data.seatName = [self](int seat) { return self ? self->seatName(seat) : QString(); };
    data.seatAvatar = [self](int seat, double size, QWidget* into) { return self ? self->seatAvatar(seat, size, into) : new QWidget(into); };
    std::optional<QString> label;
    if (status() == GameChatRoomStatus::waiting)
        label = gameChatText(state_, QStringLiteral("joined"), {{QStringLiteral("n"), data.occupied()}, {QStringLiteral("m"), int(data.seats().size())}});
    else if (status() == GameChatRoomStatus::playing)
        label = gameChatText(state_, QStringLiteral("playingCount"), {{QStringLiteral("n"), data.occupied()}});
    return new GameChatSeatsRow(data, label, parent);
}

QWidget* GameChatCardBubble::actionButton(QWidget* parent)
{
    const GameChatAction now = action();
    const QString label = gameChatText(state_, now == GameChatAction::join     ? QStringLiteral("join")
                                               : now == GameChatAction::resume ? QStringLiteral("continue")
                                                                               : QStringLiteral("view"));
    const bool filled = joining_ || now == GameChatAction::join || now == GameChatAction::resume;
    auto* button = new ActionButton(label, filled, joining_, parent);
    button->setObjectName(QStringLiteral("game-card-action-") + gameChatActionName(now));
    const QPointer<GameChatCardBubble> self(this);
    connect(button, &QAbstractButton::clicked, this, [self] {
        if (self) fireAndForget(self->primary(), "game card action");
    });
    return button;
}

// No layout manages the shell, so it is placed by hand. In a bubble 600 wide, an outgoing card of
// 300 sits at x = 300 with its retry button at 260; an incoming one starts at 40 with the button
// at 0. Without a retry button an incoming card starts at 0.
void GameChatCardBubble::layoutCard()
{
    if (!shell_) return;
    const int width = cardWidth(this->width() > 0 ? this->width() : 420);
    const int height = shell_->heightForWidth(width) > 0 ? shell_->heightForWidth(width) : shell_->sizeHint().height();
    const bool outgoing = host_.cardOutgoing();
    const int retryWidth = retry_ ? 36 : 0;
    const int gap = retry_ ? 4 : 0;
    int x = outgoing ? this->width() - width : retryWidth + gap;
    if (this->width() <= 0) x = outgoing ? 0 : retryWidth + gap;
    shell_->setGeometry(std::max(0, x), 0, width, height);
    if (veil_) veil_->setGeometry(0, 0, width, height);
    if (retry_) {
        retry_->setFixedSize(36, 36);
        const int rx = outgoing ? std::max(0, x - gap - retryWidth) : 0;
        retry_->move(rx, (height - 36) / 2);
    }
    // The card's height depends on its width, so the parent's layout gets the height this width
    // needs as a lower bound.
    setMinimumHeight(height);
}

// Measures at the same cardWidth() that layoutCard() uses; if they differed, the row would be too
// high or would cut the card off.
int GameChatCardBubble::heightForWidth(int width) const
{
    if (!shell_) return 0;
    const int w = cardWidth(width);
    return shell_->heightForWidth(w);
}

QSize GameChatCardBubble::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 420;
    return {width, heightForWidth(width)};
}

void GameChatCardBubble::resizeEvent(QResizeEvent*) { layoutCard(); }

// The shadow falls outside the shell, where the shell cannot paint, so the bubble paints it around
// the shell's geometry, beneath it. The shadow takes one radius for all corners, hence the
// largest.
void GameChatCardBubble::paintEvent(QPaintEvent*)
{
    if (!shell_) return;
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const VeradShadowList shadows = tokens.bubbleShadow(host_.cardOutgoing());
    if (shadows.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradCornerRadii radii = veradBubbleRadius(host_.cardOutgoing(), host_.cardRunPosition());
    veradPaintBoxShadows(painter, QRectF(shell_->geometry()), radii.largest(), shadows, true);
}

bool GameChatCardBubble::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->objectName() == QLatin1String("game-card-hairline") && event->type() == QEvent::Paint) {
        auto* line = static_cast<QWidget*>(watched);
        QPainter painter(line);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(line);
        painter.fillRect(line->rect(), QColor::fromRgba(veradWithAlpha(tokens.line, qAlpha(tokens.line) / 255.0 * 0.6)));
        return true;
    }
    // The shell's own destructor still sends events, when it is no CardShell any more.
    auto* shell = watched == shell_ ? dynamic_cast<CardShell*>(shell_) : nullptr;
    if (shell) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // A new press clears what the last long press left, so the next tap counts again.
                menuOpened_ = false;
                pressed_ = true;
                shell->setPressed(true);
            }
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A tap needs a left press that began here, no menu opened by a long press since, and
            // a release still inside the shell; sliding off before letting go cancels it.
            const bool tap = pressed_ && !menuOpened_ && mouse->button() == Qt::LeftButton && shell_->rect().contains(mouse->position().toPoint());
            pressed_ = false;
            shell->setPressed(false);
            if (tap && !folded()) fireAndForget(primary(), "game card tap");
            break;
        }
        default: break;
        }
    }
    return GameCardView::eventFilter(watched, event);
}

// Enter and Space do what a tap does, and Menu or Shift+F10 what a long press does. On a folded
// card Enter and Space are accepted but do nothing. F10 without Shift goes on to the base class.
void GameChatCardBubble::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!folded()) fireAndForget(primary(), "game card key");
        event->accept();
        return;
    case Qt::Key_Menu:
        host_.openCardMenu(shell_);
        event->accept();
        return;
    case Qt::Key_F10:
        if (event->modifiers() & Qt::ShiftModifier) {
            host_.openCardMenu(shell_);
            event->accept();
            return;
        }
        break;
    default: break;
    }
    GameCardView::keyPressEvent(event);
}

// Tap, key and button all end here. While a join is under way it returns at once, so the join is
// not posted again. A failed read is loaded again instead of acted on, with the snapshot cleared
// first so that the skeleton shows during the wait.
QCoro::Task<void> GameChatCardBubble::primary()
{
    if (joining_) co_return;
    if (status() == GameChatRoomStatus::failed) {
        KavoFeedback::tap(state_.devices());
        snapshot_.reset();
        rebuild();
        auto loading = load(true);
        co_await std::move(loading);
        co_return;
    }
    switch (action()) {
    case GameChatAction::join: {
        auto joining = join();
        co_await std::move(joining);
        break;
    }
    case GameChatAction::resume:
    case GameChatAction::view: {
        auto opening = open();
        co_await std::move(opening);
        break;
    }
    case GameChatAction::none: break;
    }
}

// Posts the join, puts the room from the answer into the shared rooms, records it in the ledger
// and opens it. Room, state, link and conversation are taken into locals first, so the posting and
// recording need nothing from a bubble that may be deleted meanwhile.
QCoro::Task<void> GameChatCardBubble::join()
{
    const std::optional<Json> joined = room();
    if (!joined) co_return;
    KavoFeedback::tap(state_.devices());
    joining_ = true;
    rebuild();
    const QPointer<GameChatCardBubble> self(this);
    AppState* state = &state_;
    const GameCardLink link = link_;
    const QString conversationKey = conversation();
    // C++ does not allow co_await inside a catch block, so the failure is carried out of it and
    // dealt with below.
    std::exception_ptr failure;
    try {
        SocialController& client = gameChatController(*state);
        Json body = Json::object();
        const Json* revision = jsonMember(*joined, "revision");
        body["revision"] = revision ? *revision : Json();
        body["operation_id"] = client.socialOperation().toStdString();
        body["action"] = Json{{"type", "join"}};
        auto posting = client.post(GameChatRooms::path(link.roomId, link.spaceId) + QStringLiteral("/action"), std::move(body));
        const Json answer = co_await std::move(posting);
        if (const Json* after = jsonMember(answer, "room"); after != nullptr && after->is_object()) GameChatRooms::of(*state).put(*after, link.spaceId);
        auto recording = GameChatLedger::record(*state, conversationKey, link.gameId, link.roomId, link.spaceId);
        co_await std::move(recording);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        KavoFeedback::success(state->devices());
        if (!self) co_return;
        joining_ = false;
        rebuild();
        // true tells open() that the join above is already in the ledger, so it is not recorded
        // twice.
        auto opening = open(true);
        co_await std::move(opening);
        co_return;
    }
    if (!self) co_return;
    KavoFeedback::error(state->devices());
    joining_ = false;
    rebuild();
    gameChatSnack(this, state_, gameChatErrorText(state_, failure));
    // A join can fail because the room has moved on, so the card loads it again to show where it
    // stands now.
    auto reloading = load(true);
    co_await std::move(reloading);
}

// Records the room when the user has a seat in it and the caller has not done so; a mere viewer
// gets no entry. The card reloads once the opening has ended, and self is tested after each of
// these waits because the bubble may be gone by then.
QCoro::Task<void> GameChatCardBubble::open(bool recorded)
{
    const QPointer<GameChatCardBubble> self(this);
    AppState* state = &state_;
    const GameCardLink link = link_;
    if (!recorded && mySeat() >= 0) {
        auto recording = GameChatLedger::record(*state, conversation(), link.gameId, link.roomId, link.spaceId);
        co_await std::move(recording);
    }
    if (!self) co_return;
    auto opening = gameChatOpenRoom(this, *state, link.roomId, link.spaceId);
    co_await std::move(opening);
    if (!self) co_return;
    auto reloading = load(true);
    co_await std::move(reloading);
}

} // namespace kavo
