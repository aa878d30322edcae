/*
 * Puts a video call button into a game's top bar and records which contacts the uncovered game
 * rooms seat. The seat list is resolved into contacts that can be called and a count of other
 * people; the button gets a copy of that result and places its call through the call port. Each
 * room enters its contact ids in a registry held by the app state, under its own address, and
 * takes them out when its route is covered or the room is destroyed. Other code can then ask
 * whether a game room is showing a call with a given user.
 */
#include "games/room_page/game_video_room.h"

#include "games/room/game_call_port.h"
#include "games/room_page/game_video_text.h"
#include "games/room_page/room_notice.h"
#include "games/room_page/room_tile.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_navigator.h"
#include "verad/verad_route_still.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <map>

namespace kavo {
namespace {

// The registry of one app state, a child of it so that it goes with it.
class VideoRoomRegistry final : public QObject {
public:
    // Storing itself in the tables is what lets find() reach the registry later; the creator keeps
    // no pointer of its own.
    explicit VideoRoomRegistry(AppState& state) : QObject(&state) { state.tables().gameVideoRooms = this; }
    // Keyed by the room's address, which serves as identity only and is never dereferenced here.
    // Several rooms can have an entry at once, each replacing or erasing only its own.
    std::map<const void*, QSet<QString>> rooms;

    static VideoRoomRegistry* find(const AppState& state)
    {
        // Gives null until the first show() has made a registry, so callers check the result.
        return dynamic_cast<VideoRoomRegistry*>(state.tables().gameVideoRooms.data());
    }
};

// One contact of the picker: avatar, name and a camera.
QWidget* pickRow(AppState& state, const Contact& contact, GameSheet& sheet)
{
    // A tap closes the sheet with the contact's id as its answer, which is what pickContact waits
    // for.
    auto* row = new RoomTile({[](const VeradTokens& t) { return t.surface; }, {}, 0, 16}, QMargins(8, 6, 8, 6),
                             [&sheet, id = contact.id] { sheet.dismiss(QVariant(id)); }, sheet.card);
    row->setObjectName(QStringLiteral("game-video-pick-") + contact.id);
    const QString name = displayContactName(state, contact);
    row->setAccessibleName(name);
    row->row()->addWidget(new UserAvatar(contact.username, 40, kAvatarIconColor, contact.avatarPreset, contact.avatarImage, row));
    row->row()->addWidget(new GameLineText(name, 15, 500, [](const VeradTokens& t) { return t.ink; }, row), 1);
    row->row()->addWidget(new GameGlyph(VeradGlyph::video, 22, gameInkSecondary, row));
    return row;
}

// Shows the sheet and suspends until it closes. The players are taken by value so that the
// coroutine holds its own list to match the answer against after the wait.
QCoro::Task<std::optional<Contact>> pickContact(QWidget* context, AppState& state, GameVideoPlayers players)
{
    auto* sheet = new GameSheet(QStringLiteral("game-video-picker"), GameSheet::Place::bottom, 0.8);
    sheet->column->addWidget(gameSheetText(gameVideoText(state, QStringLiteral("pick")), 18, 600,
                                           [](const VeradTokens& t) { return t.ink; }, Qt::AlignLeading, sheet->card));
    for (const Contact& contact : players.contacts)
        sheet->column->addWidget(pickRow(state, contact, *sheet));
    // Seated people who are not contacts get no row, only this one line saying why they are
    // missing.
    if (players.others > 0)
        sheet->column->addWidget(gameSheetText(gameVideoText(state, QStringLiteral("needsContact")), 12, 400, gameInkSecondary,
                                               Qt::AlignLeading, sheet->card));
    auto shown = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result answer = co_await std::move(shown);
    // Closing the sheet without choosing a row leaves no usable answer, which counts as no choice.
    if (!answer || !answer->canConvert<QString>())
        co_return std::nullopt;
    const QString id = answer->toString();
    for (const Contact& contact : players.contacts)
        if (contact.id == id)
            co_return contact;
    co_return std::nullopt;
}

// True only when the active call's peer is one of the seated contacts. With contacts a and b
// seated, a call with c gives false, so the button stays unlit and a press reports busy.
bool inCallWith(const GameCallPort& calls, const GameVideoPlayers& players)
{
    if (!calls.callActive())
        return false;
    const std::optional<QString> peer = calls.peerId();
    return peer && std::any_of(players.contacts.begin(), players.contacts.end(),
                               [&](const Contact& c) { return c.id == *peer; });
}

// Runs one press to its end. The wait for the picker or the call can outlast the button, hence the
// guarded pointer to it and the shared port, which the coroutine keeps alive by itself.
QCoro::Task<void> pressVideo(QPointer<QWidget> button, AppState& state, std::shared_ptr<GameCallPort> port, GameVideoPlayers players)
{
    GameCallPort& calls = *port;
    KavoFeedback::tap(state.devices());
    // A running call is never replaced: one with a seated player is minimised, any other only
    // brings up the busy notice.
    if (calls.callActive()) {
        if (inCallWith(calls, players))
            calls.setCallMinimised(true);
        else
            showRoomNotice(button, state, gameVideoText(state, QStringLiteral("busy")));
        co_return;
    }
    if (players.contacts.isEmpty()) {
        showRoomNotice(button, state, gameVideoText(state, QStringLiteral("needsContact")));
        co_return;
    }
    std::optional<Contact> chosen;
    // With a single contact there is nothing to choose, so the picker is skipped.
    if (players.contacts.size() == 1) {
        chosen = players.contacts.front();
    } else {
        auto picked = pickContact(button, state, players);
        chosen = co_await std::move(picked);
    }
    // Checked again because the picker may have been open for a while: the button can be gone by
    // now, or another call can have begun.
    if (!chosen || !button || calls.callActive())
        co_return;
    calls.setCallMinimised(true);
    std::optional<QString> failure;
    try {
        auto started = calls.startCall(*chosen, true);
        co_await std::move(started);
    } catch (const SafetyKeyChangedException&) {
        failure = gameVideoText(state, QStringLiteral("safety"));
    } catch (const std::exception& error) {
        failure = state.t().error(error);
    }
    // The minimised flag was set before the call started, so a failure has to take it back. The
    // error feedback is given even when the button is gone; the notice needs the button.
    if (failure) {
        calls.setCallMinimised(false);
        KavoFeedback::error(state.devices());
        if (button)
            showRoomNotice(button, state, *failure);
    }
    // Also covers a start that returned without an exception but left no call active.
    if (!calls.callActive())
        calls.setCallMinimised(false);
}

class VideoButton final : public QWidget {
public:
    VideoButton(AppState& state, GameVideoPlayers players, QWidget* parent)
        : QWidget(parent), state_(state), calls_(gameCallPortOf(state)), players_(std::move(players))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // The colour callback holds the shared flag rather than the widget, and reads it anew each
        // time it is asked for a colour.
        auto calling = calling_;
        button_ = new GameIconButton(
            VeradGlyph::video, gameVideoText(state, QStringLiteral("button")),
            [calling](const VeradTokens& t) { return *calling ? t.accent : t.inkSecondary; },
            [this] { pressVideo(QPointer<QWidget>(this), state_, calls_, players_); }, this);
        button_->setObjectName(QStringLiteral("game-video"));
        row->addWidget(button_);
        connect(calls_.get(), &GameCallPort::changed, this, [this] { follow(); });
        // The signal reports later changes only, so a call already running is picked up here.
        follow();
    }

private:
    // Brings the button in line with the port. A minimised flag left over after a call ended is
    // cleared first, then the lit state is worked out again.
    void follow()
    {
        if (!calls_->callActive() && calls_->callMinimised())
            calls_->setCallMinimised(false);
        *calling_ = inCallWith(*calls_, players_);
        button_->setProperty("inCall", *calling_);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        button_->setLook({0, *calling_ ? gameAccent(tokens) : gameInkSecondary(tokens), 40, 22, {}, tokens.fillSubtle});
    }

    AppState& state_;
    // The port the button was made with; kept alive while it shows.
    std::shared_ptr<GameCallPort> calls_;
    GameVideoPlayers players_;
    std::shared_ptr<bool> calling_ = std::make_shared<bool>(false);
    GameIconButton* button_;
};

} // namespace

// Sorts the seats into callable contacts and a count of the rest, in seat order. Entries without
// text, repeats, the user's own id and bots are dropped. For the user me with only a as a contact,
// the seats me, a, a, bot:1, x give the contact a and one other.
GameVideoPlayers gameVideoPlayers(const AppState& state, const Json& seats)
{
    GameVideoPlayers players;
    if (!seats.is_array())
        return players;
    const std::optional<QString> me =
        state.session().user ? std::optional<QString>(state.session().user->id) : std::nullopt;
    QSet<QString> seen;
    for (const Json& seat : seats) {
        const std::optional<QString> entry = jsonString(seat);
        if (!entry || entry->isEmpty() || seen.contains(*entry))
            continue;
        seen.insert(*entry);
        if ((me && *entry == *me) || entry->startsWith(QStringLiteral("bot:")))
            continue;
        const auto& contacts = state.contacts().contacts;
        const auto found = std::find_if(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == *entry; });
        if (found != contacts.end())
            players.contacts.append(*found);
        else
            ++players.others;
    }
    return players;
}

// Creates the registry on first use and replaces the token's earlier set as a whole.
void GameVideoRooms::show(AppState& state, const void* token, QSet<QString> contactIds)
{
    VideoRoomRegistry* registry = VideoRoomRegistry::find(state);
    if (registry == nullptr)
        registry = new VideoRoomRegistry(state);
    registry->rooms[token] = std::move(contactIds);
}

void GameVideoRooms::hide(AppState& state, const void* token)
{
    if (VideoRoomRegistry* registry = VideoRoomRegistry::find(state))
        registry->rooms.erase(token);
}

// One matching room is enough. An empty id matches nobody.
bool GameVideoRooms::gameRoomShowsCallWith(const AppState& state, const QString& userId)
{
    const VideoRoomRegistry* registry = VideoRoomRegistry::find(state);
    if (registry == nullptr || userId.isEmpty())
        return false;
    return std::any_of(registry->rooms.begin(), registry->rooms.end(),
                       [&](const auto& room) { return room.second.contains(userId); });
}

GameVideoRoom::GameVideoRoom(AppState& state, Json seats, QWidget* child, QWidget* parent)
    : QWidget(parent), state_(state), seats_(std::move(seats)), child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child_->setParent(this);
    layout->addWidget(child_);
    // Has to exist before rebuild(), which hands it the button's builder.
    extras_ = new GameTopBarExtras(this, nullptr);
    rebuild();
}

// The key is this object's address, so the entry must go with the object, or its contacts would
// still count as shown.
GameVideoRoom::~GameVideoRoom() { GameVideoRooms::hide(state_, this); }

// Equal seats change nothing, so repeated snapshots do not replace the top bar's button.
void GameVideoRoom::setSeats(Json seats)
{
    if (seats == seats_)
        return;
    seats_ = std::move(seats);
    rebuild();
}

void GameVideoRoom::rebuild()
{
    players_ = gameVideoPlayers(state_, seats_);
    // The button is left out only when no other person is seated. Non-contacts alone still get
    // one, and pressing it explains that a contact is needed.
    if (players_.contacts.isEmpty() && players_.others == 0) {
        extras_->setExtras(nullptr);
    } else {
        AppState* state = &state_;
        GameVideoPlayers players = players_;
        // The builder captures the state's address and a copy of the players, not the room, so
        // each button it makes keeps the list of this rebuild.
        extras_->setExtras(std::make_shared<const std::vector<GameElementBuilder>>(std::vector<GameElementBuilder>{
            [state, players](QWidget* parent) -> QWidget* { return gameVideoButton(*state, players, parent); }}));
    }
    registerRoom();
}

void GameVideoRoom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followNavigator();
    registerRoom();
}

// Moves the route subscription to the navigator the widget now sits under. The old connection is
// cut first, so a former navigator no longer triggers registration.
void GameVideoRoom::followNavigator()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator == navigator_)
        return;
    disconnect(routes_);
    navigator_ = navigator;
    if (navigator != nullptr)
        routes_ = connect(navigator, &VeradNavigator::routesChanged, this, [this] { registerRoom(); });
}

// Run after each rebuild, show and route change, so the entry follows both the seats and the
// visibility. A room without contacts is entered with an empty set, which matches no user.
void GameVideoRoom::registerRoom()
{
    if (veradRouteIsCovered(this)) {
        GameVideoRooms::hide(state_, this);
        return;
    }
    QSet<QString> ids;
    for (const Contact& contact : players_.contacts)
        ids.insert(contact.id);
    GameVideoRooms::show(state_, this, std::move(ids));
}

QWidget* gameVideoButton(AppState& state, GameVideoPlayers players, QWidget* parent)
{
    return new VideoButton(state, std::move(players), parent);
}

} // namespace kavo
