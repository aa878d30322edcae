/*
 * Builds the page of a game room from one set of inputs: the seats, the connection line, the
 * buttons and invitations, the stage and the error text. New inputs, or a change of size, throw
 * the built content away and build it again. The classic stage and the keyboard focus are carried
 * over by hand: the stage is parked on the page while the old content is deleted, and the focus is
 * found again by object name. Presses go out through callbacks copied from the inputs, and the
 * page changes when new inputs come back.
 */
#include "games/room_page/waiting_room.h"

#include "games/room/room_numbers.h"
#include "games/room_page/room_seats.h"
#include "games/room_page/room_tile.h"
#include "games/room_page/room_wrap_row.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheet.h"
#include "games/shell/hall_texts.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "social/social_items.h"
#include "verad/verad_board_bounds.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
namespace {

// Gives an empty string when the member is absent or jsonString finds no string in it, so callers
// compare the result directly. Where empty could match empty, as with ids, they must rule that out
// first.
QString text(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value != nullptr ? jsonString(*value).value_or(QString()) : QString();
}

// The id of the room's game, empty when the room names none.
QString gameIdOf(const Json& room)
{
    const Json* game = jsonMember(room, "game");
    return game != nullptr ? text(*game, "id") : QString();
}

bool truth(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

enum class ButtonKind { filled, outlined, text };

// The key becomes the object name, and rebuild() looks it up to give the focus back, so it has to
// stay the same from one build to the next and differ between the controls of a page.
QPushButton* roomButton(const QString& label, const QString& key, ButtonKind kind, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    VeradStyle::applyTo(button);
    button->setObjectName(key);
    button->setDefault(kind == ButtonKind::filled);
    button->setFlat(kind == ButtonKind::text);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Fire and forget: the page follows the session's changes, not the answer.
void post(const std::function<QCoro::Task<bool>(Json)>& action, Json body)
{
    if (!action)
        return;
    // The task is handed to the coroutine as a parameter, which moves it into the coroutine's own
    // frame. A capture would live in the lambda object, and that is gone at the end of this
    // statement while the task may still be running. The bool it yields is dropped.
    [](QCoro::Task<bool> running) -> QCoro::Task<void> { co_await std::move(running); }(action(std::move(body)));
}

// A box in the surface colour with rounded corners (and the faint shadow of the light theme).
class SurfaceBox : public QWidget {
public:
    SurfaceBox(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The bottom edge is pulled in by 1.5 so that the shadow, the same shape moved one pixel
        // down, still fits the widget: in a box 100 high the surface ends at 98.5 and the shadow
        // at 99.5.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), radius_, radius_);
        if (qGray(tokens.canvas) > 128)
            p.fillPath(shape.translated(0, 1), QColor(0, 0, 0, 14));
        p.fillPath(shape, QColor::fromRgba(tokens.surface));
    }

private:
    double radius_;
};

// The open seat's picture: a raised circle with the add-friend glyph.
class OpenSeatPicture final : public QWidget {
public:
    explicit OpenSeatPicture(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(32, 32);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(7, 7, 7, 7);
        layout->addWidget(new GameGlyph(VeradGlyph::addFriend, 18, gameInkSecondary, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).surfaceRaised));
        p.drawEllipse(QRectF(rect()));
    }
};

// The seat cells in rows of the panel's column count, recounted when the width changes.
class PlayersPanel final : public SurfaceBox {
public:
    PlayersPanel(int seats, QWidget* parent) : SurfaceBox(24, parent), seats_(seats)
    {
        setObjectName(QStringLiteral("game-room-players"));
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(10, 10, 10, 10);
        grid_->setSpacing(8);
    }
    // A cell added here is not in the grid yet. place() puts the cells in, and it does nothing
    // while the column count stays the same, so add every cell before the first call.
    void addCell(QWidget* cell) { cells_.push_back(cell); }
    [[nodiscard]] int columns() const { return columns_; }
    void place(int width)
    {
        // The 20 are the grid's left and right margins. Without seats the answer is 0, equal to
        // the starting columns_, so the method returns before it divides by the count.
        const int columns = waitingRoomColumns(seats_, std::max(0, width - 20));
        if (columns == columns_)
            return;
        columns_ = columns;
        for (QWidget* cell : cells_)
            grid_->removeWidget(cell);
        // A grid keeps its column count after its items are taken out. Going from 3 columns to 2
        // without this reset would leave the third one stretched and empty beside the cells.
        for (int c = 0; c < grid_->columnCount(); ++c)
            grid_->setColumnStretch(c, 0);
        for (std::size_t i = 0; i < cells_.size(); ++i)
            grid_->addWidget(cells_[i], int(i) / columns, int(i) % columns);
        for (int c = 0; c < columns; ++c)
            grid_->setColumnStretch(c, 1);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        SurfaceBox::resizeEvent(event);
        place(event->size().width());
    }

private:
    int seats_;
    int columns_ = 0;
    QGridLayout* grid_;
    std::vector<QWidget*> cells_;
};

// A column that scrolls, its children stretched to the width.
QScrollArea* scrolling(QWidget* content, const QString& key, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(key);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

// Four seats make two rows of two whatever the width. Other counts start as one row and lose a
// column until each cell has at least 110 pixels, with 8 between cells as in the grid, but the
// loop stops at two. Six seats in 360 give 53, 66, 84 and then 115 pixels, so 3 columns; in 300
// even 3 columns leave only 95, so 2.
int waitingRoomColumns(int seats, double width)
{
    if (seats <= 0)
        return 0;
    int n = seats == 4 ? 2 : seats;
    while (n >= 3 && (width - (n - 1) * 8.0) / n < 110)
        --n;
    return n;
}

// Wide enough and clearly wider than tall: 600 by 500 just splits, since 1.2 * 500 is 600, while
// 700 by 600 would need a width of 720 and stays one column.
bool waitingRoomSplit(QSizeF size) { return size.width() >= 600 && size.width() >= 1.2 * size.height(); }

double waitingRoomSideWidth(double width) { return std::min(0.42 * width, 320.0); }

WaitingRoomBody::WaitingRoomBody(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("game-room-body"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WaitingRoomBody::setInputs(WaitingRoomInputs inputs)
{
    inputs_ = std::move(inputs);
    rebuild();
}

// Sizes that arrive before the first build are ignored. rebuild() notes the size it built for, so
// a resize to that same size costs nothing.
void WaitingRoomBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout, the players' columns and the art follow the size.
    if (built_ && event->size() != builtSize_)
        rebuild();
}

QString WaitingRoomBody::phase() const { return text(inputs_.room, "phase"); }
int WaitingRoomBody::mySeat() const { return roomSeat(inputs_.room); }

// An account without an id is never the host: a room without host_id reads as an empty string too,
// and the two would otherwise match.
bool WaitingRoomBody::isHost() const
{
    const std::optional<UserAccount>& user = state_.session().user;
    return user && !user->id.isEmpty() && text(inputs_.room, "host_id") == user->id;
}

// Says whether the room has something to put on the stage. stage() can still return null, for a
// puzzle without tiles, so the callers check its result as well.
bool WaitingRoomBody::hasStage() const
{
    const Json* position = jsonMember(inputs_.room, "position");
    return (position != nullptr && position->is_object()) || phase() == u"waiting";
}

// Throws the old content away and builds the new one. The order matters: the focus key is read
// while the focused widget still exists, the classic stage is parked on the page before the
// content that holds it is deleted, and the focus is given back last, once the new controls are in
// place.
void WaitingRoomBody::rebuild()
{
    built_ = true;
    builtSize_ = size();
    // Where the focus stood, found again by its key after the rebuild.
    QWidget* focus = focusWidget();
    const QString focusKey = focus != nullptr && isAncestorOf(focus) ? focus->objectName() : QString();
    // A classic stage lives on through the rebuild: out of the content before it goes.
    if (content_ != nullptr && keptStage_ && content_->isAncestorOf(keptStage_)) {
        keptStage_->hide();
        // Being a direct child of the page marks the stage as parked. classicStage() takes it back
        // by that mark, and if that does not happen, it is deleted further down.
        keptStage_->setParent(this);
    }
    delete std::exchange(content_, nullptr);
    split_ = waitingRoomSplit(QSizeF(size())) && hasStage();
    // A window lower than 480 gets the smaller margin of 8; a height of 0 gets 16 like a tall
    // window.
    const double V = inputs_.windowHeight >= 480 || inputs_.windowHeight == 0 ? 16 : 8;
    const double B = inputs_.bottomInset;
    if (split_) {
        content_ = new QWidget(this);
        content_->setObjectName(QStringLiteral("game-room-split"));
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const double W = width();
        const double H = height();
        const double S = waitingRoomSideWidth(W);
        auto* side = new QWidget(content_);
        auto* sideColumn = new QVBoxLayout(side);
        sideColumn->setContentsMargins(0, 16, 16, int(B + 16));
        sideColumn->setSpacing(0);
        addSideItems(sideColumn, side);
        addTailItems(sideColumn, side);
        sideColumn->addStretch(1);
        QScrollArea* sideScroll = scrolling(side, QStringLiteral("game-room-side"), content_);
        sideScroll->setFixedWidth(int(std::round(S)));
        auto* stageArea = new QWidget(content_);
        // The room left for the board, matching the margins of the stage column below: 16 on each
        // side, V above, V + B under it. With W = 1000, H = 700, B = 0 and V = 16, S is 320 and
        // the bounds are 648 by 668.
        new VeradBoardBounds(stageArea, QSizeF(std::max(W - S - 32, 0.0), std::max(H - 2 * V - B, 0.0)));
        auto* stageColumn = new QWidget(stageArea);
        auto* stageLayout = new QVBoxLayout(stageColumn);
        stageLayout->setContentsMargins(16, int(V), 16, int(V + B));
        stageLayout->addStretch(1);
        if (QWidget* shown = stage(stageColumn))
            stageLayout->addWidget(shown, 0, Qt::AlignHCenter);
        stageLayout->addStretch(1);
        auto* stageBox = new QVBoxLayout(stageArea);
        stageBox->setContentsMargins(0, 0, 0, 0);
        stageBox->addWidget(scrolling(stageColumn, QStringLiteral("game-room-stage"), stageArea));
        // The side column is made first, so the keyboard reaches it before the stage.
        row->addWidget(stageArea, 1);
        row->addWidget(sideScroll);
    } else {
        auto* column = new QWidget(this);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 12, 16, int(16 + B));
        layout->setSpacing(0);
        addSideItems(layout, column);
        if (hasStage()) {
            if (QWidget* shown = stage(column)) {
                layout->addSpacing(16);
                layout->addWidget(shown, 0, Qt::AlignHCenter);
            }
        }
        addTailItems(layout, column);
        layout->addStretch(1);
        content_ = scrolling(column, QStringLiteral("game-room-column"), this);
    }
    layout()->addWidget(content_);
    // Under a page already on screen a new child starts hidden, so it has to be shown explicitly.
    content_->show();
    // A kept stage that no build took again goes now.
    if (keptStage_ && keptStage_->parentWidget() == this) {
        // Still being a child of the page means that stage() did not reuse it, as when the room
        // goes back to waiting with no position.
        delete keptStage_.data();
        keptFamily_.clear();
    }
    // A control that is gone or disabled now, such as a button while the page is busy, does not
    // get the focus back.
    if (!focusKey.isEmpty())
        if (auto* again = content_->findChild<QWidget*>(focusKey); again != nullptr && again->isEnabled())
            again->setFocus(Qt::OtherFocusReason);
}

QWidget* WaitingRoomBody::stage(QWidget* parent)
{
    const Json* shown = jsonMember(inputs_.room, "position");
    if (shown != nullptr && shown->is_object()) {
        QWidget* made = position(*shown, parent);
        if (made != nullptr)
            made->setObjectName(made->objectName().isEmpty() ? QStringLiteral("game-stage") : made->objectName());
        return made;
    }
    if (phase() == u"waiting")
        return waitingArt(parent, split_);
    return nullptr;
}

// Sizes the cover art at a ratio of 30 to 19, as large as three limits allow: 480 wide, the free
// width, and the board extent taken as the height. In a single column 360 wide 328 are free; with
// an extent of 320, which allows 505, the art becomes 328 by 208. An extent of 200 would allow 316
// and give 316 by 200.
QWidget* WaitingRoomBody::waitingArt(QWidget* parent, bool bounded)
{
    VeradViewInsets view;
    view.viewHeight = inputs_.windowHeight > 0 ? inputs_.windowHeight : (window() != nullptr ? window()->height() : 0);
    view.safeBottom = inputs_.bottomInset;
    VeradBoardOptions options;
    options.minExtent = 0;
    options.maxExtent = 320;
    options.reserved = bounded ? 0 : 160;
    const double extent = bounded ? veradBoardExtent(parent, view, options) : veradBoardExtent(std::nullopt, view, options);
    constexpr double aspect = 30.0 / 19.0;
    // The 32 are the side margins of 16 around the stage, in both layouts.
    const double available = bounded ? std::max(0.0, width() - waitingRoomSideWidth(width()) - 32) : std::max(0.0, width() - 32.0);
    const double artWidth = std::min({480.0, available, extent * aspect});
    const Json* game = jsonMember(inputs_.room, "game");
    QWidget* art = veradGameArtFor(gameCoverArtsOf(state_), parent, game != nullptr ? *game : Json::object(), nullptr, artWidth / aspect, 24, parent);
    art->setObjectName(QStringLiteral("game-room-art"));
    art->setFixedSize(int(std::round(artWidth)), int(std::round(artWidth / aspect)));
    return art;
}

// Turns a position into its stage. Only the families match and puzzle, and only with a registered
// stage, are drawn; any other position gets the notice to update. A null result means a puzzle
// with no tiles to show.
QWidget* WaitingRoomBody::position(const Json& shown, QWidget* parent)
{
    const QString family = text(shown, "family");
    const GameServices* games = gameServicesOf(state_);
    const GameClassicStage* stage = games != nullptr ? games->classicStages.find(family) : nullptr;
    if (stage != nullptr && (family == u"match" || family == u"puzzle")) {
        GameClassicStageInputs in;
        in.state = &state_;
        in.room = inputs_.room;
        in.position = shown;
        in.mySeat = mySeat();
        in.busy = inputs_.busy;
        in.sound = inputs_.sound;
        in.onAction = inputs_.action;
        in.selectedCell = inputs_.selectedCell;
        auto again = inputs_.again;
        if (family == u"match") {
            // Enabled only when active is set, busy is not and no action is pending. The puzzle
            // below does not look at busy here, so its stage stays enabled meanwhile.
            in.enabled = inputs_.active && !inputs_.busy && !inputs_.pendingAction;
            if (!inputs_.busy && again)
                in.onPlayAgain = [again] { again(std::nullopt); };
            auto* column = new QWidget(parent);
            column->setObjectName(QStringLiteral("game-stage"));
            auto* layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(soundControl(column), 0, Qt::AlignRight);
            layout->addWidget(classicStage(*stage, in, family, column));
            return column;
        }
        const Json* tiles = jsonMember(shown, "tiles");
        // The page's own tiles, when given, take the place of those in the position, even when
        // they are an empty list. Without them the position must hold a non-empty array.
        if (!inputs_.tiles && (tiles == nullptr || !tiles->is_array() || tiles->empty()))
            return nullptr;
        if (inputs_.tiles) {
            in.tiles = Json::array();
            for (int tile : *inputs_.tiles) in.tiles.push_back(tile);
        } else {
            in.tiles = *tiles;
        }
        in.enabled = mySeat() >= 0 && !inputs_.pendingAction;
        in.onCell = inputs_.cell;
        // Playing again is offered once the status is anything but playing; a missing status reads
        // as empty and counts as over.
        if (text(shown, "status") != u"playing" && !inputs_.busy && again)
            in.onPlayAgain = [again] { again(std::nullopt); };
        QWidget* made = classicStage(*stage, in, family, parent);
        made->setObjectName(QStringLiteral("game-stage"));
        return made;
    }
    // The notice that the app needs an update.
    auto* notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("game-update-required"));
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(20, 24, 20, 24);
    layout->setSpacing(12);
    layout->addWidget(new GameGlyph(VeradGlyph::download, 32, gameInkSecondary, notice), 0, Qt::AlignHCenter);
    auto* words = gameSheetText(veradGameText(state_, QStringLiteral("updateToPlay")), 14, 400, gameInk, Qt::AlignHCenter, notice);
    layout->addWidget(words);
    return notice;
}

// Reuses the parked stage when the family is the same, so whatever the view holds survives the
// rebuild and it merely gets the new inputs. When a match gives way to a puzzle, the parked view
// is deleted and a new one made.
QWidget* WaitingRoomBody::classicStage(const GameClassicStage& make, const GameClassicStageInputs& inputs,
                                       const QString& family, QWidget* parent)
{
    if (keptStage_ && keptFamily_ == family && keptStage_->parentWidget() == this) {
        keptStage_->setParent(parent);
        keptStage_->setInputs(inputs);
        keptStage_->show();
        return keptStage_;
    }
    if (keptStage_ && keptStage_->parentWidget() == this) delete keptStage_.data();
    QWidget* made = make(inputs, parent);
    // Only a GameClassicStageView can be given new inputs. For any other widget the cast gives
    // null, nothing is kept and the next rebuild makes a fresh one.
    keptStage_ = dynamic_cast<GameClassicStageView*>(made);
    keptFamily_ = keptStage_ ? family : QString();
    return made;
}

// The icon and label show the state of this build; a press only calls toggleSound, and they change
// when new inputs arrive. Without a callback the button is there but does nothing.
QWidget* WaitingRoomBody::soundControl(QWidget* parent)
{
    const bool on = inputs_.sound;
    auto toggle = inputs_.toggleSound;
    auto* button = new GameIconButton(on ? VeradGlyph::music : VeradGlyph::block,
                                      gameQualityText(state_, on ? QStringLiteral("sound_on") : QStringLiteral("sound_off")),
                                      gameInkSecondary, [toggle] { if (toggle) toggle(); }, parent);
    button->setObjectName(QStringLiteral("game-sound"));
    return button;
}

QWidget* WaitingRoomBody::playersPanel(QWidget* parent)
{
    const int seats = roomSeatCount(inputs_.room);
    if (seats == 0)
        return nullptr;
    auto* panel = new PlayersPanel(seats, parent);
    const Json* readyList = jsonMember(inputs_.room, "ready");
    const Json* position = jsonMember(inputs_.room, "position");
    const Json* turn = position != nullptr ? jsonMember(*position, "turn") : nullptr;
    const std::optional<std::int64_t> onTurn = turn != nullptr ? jsonInt64(*turn) : std::nullopt;
    const bool playing = phase() == u"playing";
    const GameServices* games = gameServicesOf(state_);
    const GameComputerSeat* gameComputer = games != nullptr ? games->piecesOf(gameIdOf(inputs_.room)).computerSeat : nullptr;
    for (int i = 0; i < seats; ++i) {
        const std::optional<QString> entry = roomSeatEntry(inputs_.room, i);
        // The viewer's own seat is never shown as open, even if the room has no entry for it.
        const bool open = !entry && mySeat() != i;
        const bool ready = readyList != nullptr && readyList->is_array() && std::size_t(i) < readyList->size() &&
                           (*readyList)[std::size_t(i)].is_boolean() && (*readyList)[std::size_t(i)].get<bool>();
        // The turn is a seat index and counts only in the playing phase, so a turn left over in a
        // closed room highlights nobody.
        const bool highlighted = playing && onTurn && *onTurn == i;
        // A computer is named and pictured as its game's table shows it, else as the room names computers.
        const bool computer = !open && i != mySeat() && computerSeat(entry);
        const GameSeatInfo computerInfo = !computer ? GameSeatInfo{}
                                          : gameComputer != nullptr ? (*gameComputer)(parent, inputs_.room, i)
                                                                    : roomSeatInfo(state_, inputs_.room, i);
        // The first that fits gives the name: an open seat, the viewer's account, the computer's
        // label, a contact, and else the seat text with a number from 1, so seat index 2 ends in
        // 3.
        QString name;
        if (open)
            name = gameQualityText(state_, QStringLiteral("empty_seat"));
        else if (i == mySeat())
            name = state_.session().user ? state_.session().user->name() : QString();
        else if (computer)
            name = computerInfo.label;
        else if (const std::optional<Contact> contact = roomSeatContact(state_, inputs_.room, i))
            name = contact->name();
        else
            name = gameQualityText(state_, QStringLiteral("seat")) + QLatin1Char(' ') + QString::number(i + 1);
        RoomTileLook look;
        if (highlighted)
            look = {[](const VeradTokens& t) { return t.accentSoftOpaque(); }, [](const VeradTokens& t) { return t.accent; }, 1.5, 18};
        else
            look = {[](const VeradTokens& t) { return t.canvas; }, {}, 0, 18};
        auto* cell = new RoomTile(look, QMargins(6, 6, 6, 6), {}, panel);
        cell->setObjectName(QStringLiteral("game-seat-%1").arg(i));
        // The cells of a row are as tall as its tallest, where a name took a second line.
        cell->setSizePolicy(cell->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        cell->setProperty("highlighted", highlighted);
        cell->setAccessibleName(ready ? name + QStringLiteral(", ") + communityActivityText(state_, QStringLiteral("ready"))
                                      : name);
        if (open) {
            cell->row()->addWidget(new OpenSeatPicture(cell));
        } else if (computer) {
            QWidget* face = gameSeatFace(computerInfo, cell);
            face->setFixedSize(32, 32);
            cell->row()->addWidget(face);
        } else {
            // Someone who is neither the viewer nor a contact gets a preset by seat, which repeats
            // after eight: seat indexes 1 and 9 share preset 1.
            std::optional<int> preset = i % 8;
            std::optional<QString> image;
            if (i == mySeat() && state_.session().user) {
                preset = state_.session().user->avatarPreset;
                image = state_.session().user->avatarImage;
            } else if (const std::optional<Contact> contact = roomSeatContact(state_, inputs_.room, i)) {
                preset = contact->avatarPreset;
                image = contact->avatarImage;
            }
            cell->row()->addWidget(new UserAvatar(name, 32, VeradThemeScope::tokensOf(parent).accentFill, preset, image, cell));
        }
        auto* words = new QWidget(cell);
        auto* lines = new QVBoxLayout(words);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* shownName = new GameLineText(name, 13, 600, open ? GameLineText::Role(gameInkSecondary) : GameLineText::Role(gameInk), words);
        // Two or three seats share the side column: a name wraps its words onto a second line, then draws
        // a little smaller, before it is cut.
        shownName->setLeastSize(10);
        shownName->setMaxLines(2);
        lines->addWidget(shownName);
        if (ready) {
            // Two lambdas have two different types, so each is wrapped in a Role to let the ?:
            // choose between them.
            auto* mark = new GameGlyph(VeradGlyph::check, 14,
                                       highlighted ? GameLineText::Role([](const VeradTokens& t) { return t.accent; })
                                                   : GameLineText::Role([](const VeradTokens& t) { return t.positive; }),
                                       words);
            mark->setObjectName(QStringLiteral("game-seat-ready"));
            lines->addWidget(mark);
        }
        cell->row()->addWidget(words, 1);
        panel->addCell(cell);
    }
    // This first call puts the cells into the grid, using the parent's width of the moment, which
    // may be from before any layout. The panel's own resize counts again with the real width.
    panel->place(parent != nullptr ? parent->width() : 360);
    return panel;
}

// Adds what stands above the stage in the single column and at the top of the side column in the
// split. Much of it depends on the phase: a room that is playing shows just the seats and, in
// realtime, the connection.
void WaitingRoomBody::addSideItems(QVBoxLayout* column, QWidget* parent)
{
    if (QWidget* panel = playersPanel(parent))
        column->addWidget(panel);
    if (inputs_.realtime) {
        column->addSpacing(8);
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("game-room-connection"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const bool live = inputs_.eventsExist && inputs_.connected;
        auto* dot = new RoomTile({live ? RoomTileLook{[](const VeradTokens& t) { return t.positive; }, {}, 0, 4}
                                       : RoomTileLook{[](const VeradTokens& t) { return t.inkMuted; }, {}, 0, 4}},
                                 QMargins(), {}, row);
        dot->setFocusPolicy(Qt::NoFocus);
        dot->setFixedSize(8, 8);
        line->addWidget(dot);
        line->addWidget(new GameLineText(gameQualityText(state_, live ? QStringLiteral("live") : QStringLiteral("reconnecting")),
                                         13, 400, gameInkSecondary, row), 1);
        column->addWidget(row);
    }
    column->addSpacing(12);
    const QString now = phase();
    if (now == u"waiting" || now == u"closed") {
        auto* words = new GameLineText(communityActivityText(state_, now), 14, 400, gameInkSecondary, parent);
        words->setObjectName(QStringLiteral("game-room-phase"));
        column->addWidget(words);
    }
    if (now == u"waiting") {
        const QString game = gameIdOf(inputs_.room);
        const Json* options = jsonMember(inputs_.room, "options");
        const bool optionsObject = options != nullptr && options->is_object();
        // The panel is made only when the options it needs are there: ludo needs a rule,
        // chinese_checkers needs players, mahjong_riichi and guandan need an options object with
        // any content. A ludo room with empty options therefore gets no panel; every other game
        // passes without options.
        const bool wanted = game == u"ludo"               ? optionsObject && options->contains("rule")
                            : game == u"chinese_checkers" ? optionsObject && options->contains("players")
                            : game == u"mahjong_riichi" || game == u"guandan" ? optionsObject
                                                                             : true;
        const GameServices* games = gameServicesOf(state_);
        const GamePreStartPanel* panel = wanted && games != nullptr ? games->piecesOf(game).preStartPanel : nullptr;
        if (panel != nullptr) {
            GamePreStartInputs in;
            in.room = inputs_.room;
            if (const Json* seats = jsonMember(inputs_.room, "seats"); seats != nullptr && seats->is_array())
                in.seats = *seats;
            in.mySeat = mySeat();
            in.isHost = isHost();
            in.onAction = inputs_.action;
            in.seatInfo = inputs_.seatInfo;
            column->addSpacing(8);
            QWidget* made = (*panel)(in, parent);
            made->setObjectName(made->objectName().isEmpty() ? QStringLiteral("game-prestart") : made->objectName());
            column->addWidget(made);
        }
    }
    // This takes the game from the room's game_id, not from the id inside game as the panel above
    // does. The button is for a seated player of a closed ludo room.
    if (text(inputs_.room, "game_id") == u"ludo" && now == u"closed" && mySeat() >= 0) {
        auto* again = roomButton(gameQualityText(state_, QStringLiteral("again")), QStringLiteral("ludo-closed-again"),
                                 ButtonKind::filled, parent);
        again->setEnabled(!inputs_.busy);
        auto rematch = inputs_.again;
        connect(again, &QPushButton::clicked, this, [rematch] { if (rematch) rematch(std::nullopt); });
        column->addWidget(again, 0, Qt::AlignLeading);
    }
    if (now == u"waiting") {
        column->addSpacing(8);
        column->addWidget(buttonRow(parent));
        if (QWidget* pending = invitations(parent))
            column->addWidget(pending);
    }
}

// Picks the buttons by seat: without one, join and, if invited, decline; with one, ready or
// unready and invite. The start button depends on can_start alone, not on the seat or on being
// host. All of them are disabled while busy.
QWidget* WaitingRoomBody::buttonRow(QWidget* parent)
{
    auto* row = new RoomWrapRow(12, 8, parent);
    row->setObjectName(QStringLiteral("game-room-buttons"));
    RoomWrapRow* layout = row;
    const bool seated = mySeat() >= 0;
    const auto add = [&](QPushButton* button, std::function<void()> press) {
        button->setEnabled(!inputs_.busy);
        connect(button, &QPushButton::clicked, this, std::move(press));
        layout->addWidget(button);
    };
    auto action = inputs_.action;
    if (!seated) {
        add(roomButton(communityActivityText(state_, QStringLiteral("join")), QStringLiteral("game-join"), ButtonKind::filled, row),
            [action] { post(action, Json{{"type", "join"}}); });
        if (truth(inputs_.room, "invited")) {
            auto decline = inputs_.decline;
            add(roomButton(gameQualityText(state_, QStringLiteral("decline")), QStringLiteral("game-decline-invite"),
                           ButtonKind::outlined, row),
                [decline] { if (decline) decline(); });
        }
    } else {
        const Json* readyList = jsonMember(inputs_.room, "ready");
        const std::size_t seat = std::size_t(mySeat());
        const bool ready = readyList != nullptr && readyList->is_array() && seat < readyList->size() &&
                           (*readyList)[seat].is_boolean() && (*readyList)[seat].get<bool>();
        // The press sends the opposite of the state at build time: a ready player posts ready as
        // false. The label turns when the changed room comes in through setInputs().
        add(roomButton(communityActivityText(state_, ready ? QStringLiteral("unready") : QStringLiteral("ready")),
                       QStringLiteral("game-ready"), ButtonKind::filled, row),
            [action, ready] { post(action, Json{{"type", "ready"}, {"ready", !ready}}); });
        auto invite = inputs_.invite;
        add(roomButton(communityActivityText(state_, QStringLiteral("invite")), QStringLiteral("game-invite"),
                       ButtonKind::outlined, row),
            [invite] { if (invite) invite(); });
    }
    if (truth(inputs_.room, "can_start"))
        add(roomButton(communityActivityText(state_, QStringLiteral("start")), QStringLiteral("game-start"), ButtonKind::filled, row),
            [action] { post(action, Json{{"type", "start"}}); });
    return row;
}

QWidget* WaitingRoomBody::invitations(QWidget* parent)
{
    const Json* list = jsonMember(inputs_.room, "pending_invites");
    const std::vector<Json> items = list != nullptr ? socialItems(*list) : std::vector<Json>();
    if (items.empty())
        return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("game-room-invitations"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    const std::optional<UserAccount>& user = state_.session().user;
    auto action = inputs_.action;
    for (const Json& invitation : items) {
        const QString invitee = text(invitation, "user_id");
        // The invitee's own window names them by their account, the others by the contact.
        QString name = gameQualityText(state_, QStringLiteral("seat"));
        if (user && !invitee.isEmpty() && user->id == invitee && !user->name().isEmpty()) name = user->name();
        for (const Contact& contact : state_.contacts().contacts)
            if (contact.id == invitee) {
                name = contact.name();
                break;
            }
        auto* row = new RoomTile({[](const VeradTokens& t) { return t.surface; }, {}, 0, 20}, QMargins(12, 8, 8, 8), {}, box);
        // The id in this name and in the cancel button's ties them to the invitee, so after a
        // rebuild the focus can return to the same person's button and not to the same place in
        // the list.
        row->setObjectName(QStringLiteral("game-invitation-") + invitee);
        const QString waiting = gameQualityText(state_, QStringLiteral("invite_pending"));
        row->setAccessibleName(name + QStringLiteral(", ") + waiting);
        row->row()->setSpacing(12);
        row->row()->addWidget(new GameGlyph(VeradGlyph::person, 22, gameInkSecondary, row));
        auto* words = new QWidget(row);
        auto* lines = new QVBoxLayout(words);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(new GameLineText(name, 14, 600, gameInk, words));
        lines->addWidget(new GameLineText(waiting, 12, 400, gameInkSecondary, words));
        row->row()->addWidget(words, 1);
        // The host may cancel any invitation, others only those they sent. An empty account id is
        // ruled out first, since a missing inviter_id reads as empty too.
        const bool mayCancel = user && !user->id.isEmpty() && (isHost() || text(invitation, "inviter_id") == user->id);
        if (mayCancel) {
            auto* cancel = new GameIconButton(VeradGlyph::close, gameQualityText(state_, QStringLiteral("cancel_invite")), gameInkSecondary,
                                              [action, invitee] { post(action, Json{{"type", "cancel_invite"}, {"user_id", invitee}}); },
                                              row);
            cancel->setObjectName(QStringLiteral("game-cancel-") + invitee);
            cancel->setEnabled(!inputs_.busy && !inputs_.pendingAction);
            row->row()->addWidget(cancel);
        }
        column->addWidget(row);
    }
    return box;
}

// Adds what follows the stage: the busy strip and the error with its retry button. In the split
// layout both stand at the end of the side column.
void WaitingRoomBody::addTailItems(QVBoxLayout* column, QWidget* parent)
{
    const Json* shown = jsonMember(inputs_.room, "position");
    const bool puzzle = shown != nullptr && text(*shown, "family") == u"puzzle";
    if (!puzzle) {
        column->addSpacing(4);
        auto* strip = new QWidget(parent);
        // The strip keeps its 4 pixels with or without the bar, so nothing below jumps when busy
        // changes.
        strip->setFixedHeight(4);
        auto* line = new QVBoxLayout(strip);
        line->setContentsMargins(0, 0, 0, 0);
        if (inputs_.busy) {
            auto* bar = new QProgressBar(strip);
            bar->setObjectName(QStringLiteral("game-room-busy"));
            bar->setRange(0, 0);
            bar->setTextVisible(false);
            bar->setFixedHeight(4);
            line->addWidget(bar);
        }
        column->addWidget(strip);
    }
    if (inputs_.error) {
        column->addSpacing(12);
        auto* failure = gameSheetText(*inputs_.error, 14, 400, gameDanger, Qt::AlignLeading, parent);
        failure->setObjectName(QStringLiteral("game-room-error"));
        column->addWidget(failure);
        // Retry is offered only while an action is pending; an error without one is just text.
        if (inputs_.pendingAction) {
            auto* retry = roomButton(inputs_.retryLabel, QStringLiteral("game-room-retry"), ButtonKind::text, parent);
            retry->setEnabled(!inputs_.busy);
            auto again = inputs_.retry;
            connect(retry, &QPushButton::clicked, this, [again] { if (again) again(); });
            column->addWidget(retry, 0, Qt::AlignLeading);
        }
    }
}

} // namespace kavo
