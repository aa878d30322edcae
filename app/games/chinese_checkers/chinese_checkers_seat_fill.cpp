// The Chinese checkers seat fill and invitation sheet.
#include "games/chinese_checkers/chinese_checkers_seat_fill.h"

#include "games/cards/cards_seat_fill.h"
#include "games/chinese_checkers/chinese_checkers_ai_setup.h"
#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kavo::chinese_checkers {
namespace {

// Builds the panel shown before a room's game starts, the sheet that asks for the table size, and
// the computer seats' look. The panel turns the room's seat list into tiles: a null entry is an
// open seat, a computer entry gets a bot face, and anything else is looked up as a person. Its
// buttons carry JSON actions into send(), which awaits the room's callback while a busy flag
// shared through CcSeatFillState disables every button. The code here does not edit the seat list
// after an action. The sheet ends in room options, or in nothing when it is dismissed.
constexpr int kPicture = 48;
constexpr int kActionLine = 32;
constexpr int kTileGap = 8;
constexpr int kLineGap = 10;
constexpr int kPadding = 14;
// kFilled makes a styled push button; the other two make a CcTileButton with or without its soft
// fill.
enum ButtonKind { kFilled, kTonal, kText };

// The open seat's picture: a raised circle with a line border around a person-add glyph.
class CcOpenSeatPicture final : public QWidget {
public:
    explicit CcOpenSeatPicture(QWidget* parent) : QWidget(parent) { setFixedSize(kPicture, kPicture); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Runs before the painter below exists: this call gets the widget itself, and a widget can
        // have only one active painter at a time.
        cards::paintOpenSeat(this, 0.75);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the 24 pixel glyph in the 48 pixel picture: (48 - 24) / 2 = 12.
        painter.translate(12, 12);
        paintVeradGlyph(painter, VeradGlyph::addFriend, QSizeF(24, 24), gameTokens(this).inkMuted, devicePixelRatioF());
    }
};

// The seat tiles in rows that wrap: 8 between tiles, 10 between rows.
class CcSeatTiles final : public QWidget {
public:
    CcSeatTiles(int tileWidth, QWidget* parent) : QWidget(parent), tileWidth_(tileWidth)
    {
        // The flag in the size policy makes a parent layout ask heightForWidth(), so the area
        // grows when a narrow panel wraps the tiles onto more rows.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Only records the tile, which must already be a child of this area. Places are given out in
    // resizeEvent(), so tiles are added before the area gets its size.
    void add(QWidget* tile) { tiles_.push_back(tile); }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        if (tiles_.empty()) return 0;
        // Rounds the row count up. Six tiles with three to a row give (6 + 3 - 1) / 3 = 2 rows,
        // and so two tile heights plus one gap of 10.
        const int lines = (int(tiles_.size()) + perLine(width) - 1) / perLine(width);
        return lines * tileHeight() + (lines - 1) * kLineGap;
    }
    // Asks for three tiles side by side: 3 * 84 + 2 * 8 = 268 for the narrow tiles.
    [[nodiscard]] QSize sizeHint() const override { return {3 * tileWidth_ + 2 * kTileGap, heightForWidth(3 * tileWidth_ + 2 * kTileGap)}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {tileWidth_, tileHeight()}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int each = perLine(width());
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            const int line = int(i) / each;
            const int place = int(i) % each;
            tiles_[i]->setGeometry(place * (tileWidth_ + kTileGap), line * (tileHeight() + kLineGap), tileWidth_, tileHeight());
        }
    }

private:
    // The last tile in a row needs no gap, so one gap is added to the width first: (268 + 8) / (84
    // + 8) = 3. At least one tile is counted, which also keeps the divisions by this result valid
    // in a very narrow area.
    [[nodiscard]] int perLine(int width) const { return std::max(1, (width + kTileGap) / (tileWidth_ + kTileGap)); }
    // The first tile's height stands for all, so tiles must be built equally tall whatever they
    // show.
    [[nodiscard]] int tileHeight() const { return tiles_.empty() ? 0 : tiles_.front()->sizeHint().height(); }

    int tileWidth_;
    std::vector<QWidget*> tiles_;
};

// A tile's button: a small pill that fits the tile, tonal (the accent's soft fill) or text only.
class CcTileButton final : public VeradPaintedButton {
public:
    CcTileButton(const QString& label, bool tonal, int maxWidth, QWidget* parent) : VeradPaintedButton(parent), tonal_(tonal), maxWidth_(maxWidth)
    {
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        veradWatchScopes(this, [this] { update(); });
    }
    // The label plus 20 pixels of room, capped at the tile's width; a longer label is cut with an
    // ellipsis when painted. The height of 28 fits inside the 32 pixel action line.
    [[nodiscard]] QSize sizeHint() const override
    {
        return {std::min(maxWidth_, QFontMetrics(labelFont()).horizontalAdvance(text()) + 20), 28};
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = gameTokens(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        if (tonal_) painter.fillPath(shape, QColor::fromRgba(tokens.accentSoftOpaque()));
        painter.setFont(labelFont());
        painter.setPen(QColor::fromRgba(tokens.accent));
        const QString shown = QFontMetrics(labelFont()).elidedText(text(), Qt::ElideRight, int(box.width()) - 8);
        painter.drawText(box, Qt::AlignCenter, shown);
        // Full opacity returns before the focus ring, so the ring is not dimmed with a disabled
        // button.
        painter.setOpacity(1.0);
        paintFocusRing(painter, shape);
    }

private:
    // Used for both measuring and painting, so the width asked for matches the text drawn.
    [[nodiscard]] QFont labelFont() const
    {
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Bold);
        return font;
    }

    bool tonal_;
    int maxWidth_;
};

} // namespace

// tile() also asks this about open seats when the viewer is the host, so a null entry has to be
// accepted.
bool ccIsBotSeat(const Json& entry) { return cards::CardsSeatFill::computerSeat(entry); }

// Leaves out the bots key when there are none, and otherwise keeps at least one seat for a person:
// 4 players with 9 bots become 3 bots. The inner max keeps the upper bound from dropping below 0,
// which std::clamp does not allow.
Json ccRoomOptions(int players, int bots)
{
    Json options = Json::object();
    options["players"] = players;
    if (bots > 0) options["bots"] = std::clamp(bots, 0, std::max(players - 1, 0));
    return options;
}

// The colour is the camp the seat starts from. Seat counts other than 3, 4 and 6 use the camps of
// a two-player table.
int ccSeatFillColor(int seatCount, int seat)
{
    const int size = seatCount == 3 || seatCount == 4 || seatCount == 6 ? seatCount : 2;
    const std::vector<int>& camps = ccSeatCamps(size);
    // Wraps the seat into the list, negative ones included: with two camps, seat -1 gives (-1 + 2)
    // % 2 = 1.
    return camps[std::size_t(((seat % int(camps.size())) + int(camps.size())) % int(camps.size()))];
}

// Turns the room's avatar widget into a still picture, so later changes of that widget do not
// show. Without an avatar, the person kind is used with the label.
CcAvatar ccAvatarOf(const GameSeatInfo& info, int color)
{
    if (!info.avatar) return CcAvatar{CcAvatar::Kind::person, color, {}, info.label};
    // Made without a parent, so the smart pointer is the one to delete it once the picture is
    // taken.
    std::unique_ptr<QWidget> made(info.avatar(nullptr));
    if (!made) return CcAvatar{CcAvatar::Kind::person, color, {}, info.label};
    made->resize(kPicture, kPicture);
    // Has 96 pixels for a 48 pixel picture and a device ratio of 2, so it stays sharp on dense
    // screens. The ratio must be set before rendering, or the avatar would fill only a quarter of
    // the image.
    QImage picture(kPicture * 2, kPicture * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    made->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return CcAvatar{CcAvatar::Kind::picture, color, picture};
}

// Signals real changes only; every panel that shares this state then updates its buttons.
void CcSeatFillState::setBusy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    emit changed();
}

// A seat list that is not an array becomes an empty one, and without a shared state the panel
// makes its own. The arguments are moved into members, so the body must use the members.
CcSeatFill::CcSeatFill(Json seats, bool isHost, Action onAction, SeatInfo seatInfo, Services services,
                       std::shared_ptr<CcSeatFillState> state, QWidget* parent)
    : QWidget(parent), seats_(seats.is_array() ? std::move(seats) : Json::array()), isHost_(isHost), onAction_(std::move(onAction)),
      seatInfo_(std::move(seatInfo)), services_(services), state_(state ? std::move(state) : std::make_shared<CcSeatFillState>())
{
    setObjectName(QStringLiteral("cc-seat-fill"));
    connect(state_.get(), &CcSeatFillState::changed, this, [this] { syncBusy(); });
    veradWatchScopes(this, [this] { update(); });
    build();
}

// Tells a send() still waiting on its action that the panel is gone, so it stops before touching
// members.
CcSeatFill::~CcSeatFill() { life_.end(); }

// Computer seats count as taken; only null entries are open.
int CcSeatFill::taken() const
{
    return int(std::count_if(seats_.begin(), seats_.end(), [](const Json& entry) { return !entry.is_null(); }));
}

int CcSeatFill::tileWidth() const { return seats_.size() > 3 ? 84 : 96; }

QString CcSeatFill::headerText() const
{
    return ccText(this, QStringLiteral("title")) + QStringLiteral(" · ") +
           ccText(this, QStringLiteral("seats_title"), {GameTextArg(QStringLiteral("taken"), taken()), GameTextArg(QStringLiteral("n"), int(seats_.size()))});
}

QString CcSeatFill::hintText() const { return ccText(this, isHost_ ? QStringLiteral("seat_fill_hint") : QStringLiteral("host_only_bots")); }

std::vector<int> CcSeatFill::colors() const
{
    std::vector<int> made;
    for (int i = 0; i < int(seats_.size()); ++i) made.push_back(ccSeatFillColor(int(seats_.size()), i));
    return made;
}

// Makes a button that sends a fixed action. It takes the current busy state at once, because a
// panel rebuilt during an action gets no signal for it, and it joins buttons_ so that syncBusy()
// reaches it later.
QAbstractButton* CcSeatFill::button(const QString& label, const QString& key, int kind, Json action, QWidget* parent)
{
    QAbstractButton* made = nullptr;
    if (kind == kFilled) {
        auto* filled = new QPushButton(label, parent);
        VeradStyle::applyTo(filled);
        filled->setDefault(true);
        filled->setAccessibleName(label);
        filled->setFocusPolicy(Qt::StrongFocus);
        made = filled;
    } else {
        made = new CcTileButton(label, kind == kTonal, tileWidth(), parent);
    }
    made->setObjectName(key);
    made->setEnabled(!busy());
    // The action is kept in the handler and copied for each click, so a refused one can be sent
    // again. The dropped task still runs to its end, as QCoro tasks start at once and do not
    // depend on the handle.
    connect(made, &QAbstractButton::clicked, this, [this, action = std::move(action)] { (void)send(action); });
    buttons_.push_back(made);
    return made;
}

// Builds one seat from top to bottom: face with marble, name, action line. The parent is
// tileArea_, which must therefore be set before the first call.
QWidget* CcSeatFill::tile(int seat)
{
    const Json& entry = seats_[std::size_t(seat)];
    const int color = ccSeatFillColor(int(seats_.size()), seat);
    auto* made = new QWidget(tileArea_);
    made->setObjectName(QStringLiteral("cc-seat-%1").arg(seat));
    made->setFixedWidth(tileWidth());
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* picture = new QWidget(made);
    picture->setFixedSize(kPicture + 6, kPicture + 4);
    QWidget* face = nullptr;
    QString label;
    bool open = false;
    if (entry.is_null()) {
        face = new CcOpenSeatPicture(picture);
        label = ccText(this, QStringLiteral("seat_empty"));
        open = true;
    } else if (ccIsBotSeat(entry)) {
        face = new CcBotAvatar(color, picture);
        label = ccText(this, QStringLiteral("bot_n"), {GameTextArg(QStringLiteral("n"), seat + 1)});
    } else {
        // Without a lookup function the seat gets an empty info.
        const GameSeatInfo info = seatInfo_ ? seatInfo_(seat) : GameSeatInfo{};
        face = new CcAvatarView(ccAvatarOf(info, color), picture);
        label = info.label;
    }
    face->setGeometry(3, 0, kPicture, kPicture);
    // Created after the face, so it is stacked above it and covers its lower right corner.
    auto* marble = new CcMarbleIcon(color, 18, gameTokens(this).isDark(), picture);
    marble->setGeometry(3 + kPicture - 14, kPicture - 14, 18, 18);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* name = new GameLineText(label, 13, 700, open ? gameInkMuted : gameInk, made);
    name->setAlignment(Qt::AlignHCenter);
    name->setObjectName(QStringLiteral("cc-seat-label-%1").arg(seat));
    column->addWidget(name);
    auto* action = new QWidget(made);
    // The line keeps its height even without a button, so all tiles stay equally tall, as the tile
    // area expects.
    action->setFixedHeight(kActionLine);
    auto* line = new QHBoxLayout(action);
    line->setContentsMargins(0, 0, 0, 0);
    // Only the first open seat offers a bot, since the add action names no seat. With the host in
    // seat 0 and seats 1 and 2 open, the button appears on seat 1 alone.
    const std::optional<int> firstOpen = cards::CardsSeatFill::firstOpenSeat(seats_, int(seats_.size()));
    if (isHost_ && ccIsBotSeat(entry)) {
        line->addWidget(button(ccText(this, QStringLiteral("remove_bot")), QStringLiteral("cc-remove-bot-%1").arg(seat), kText,
                               Json{{"type", "remove_bot"}, {"seat", seat}}, action), 0, Qt::AlignHCenter);
    } else if (isHost_ && firstOpen == seat) {
        line->addWidget(button(ccText(this, QStringLiteral("add_bot")), QStringLiteral("cc-add-bot"), kTonal, Json{{"type", "add_bot"}}, action), 0,
                       Qt::AlignHCenter);
    }
    column->addWidget(action);
    made->setAccessibleName(label);
    return made;
}

void CcSeatFill::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    header_ = new GameLineText(headerText(), 15, 800, gameInk, this);
    header_->setObjectName(QStringLiteral("cc-seat-fill-title"));
    heading->addWidget(header_, 1);
    perMove_ = new GameLineText(ccText(this, QStringLiteral("per_move"), {GameTextArg(QStringLiteral("n"), kCcSecondsPerMove)}), 13, 500,
                                gameInkMuted, this);
    heading->addWidget(perMove_);
    column->addLayout(heading);
    auto* area = new CcSeatTiles(tileWidth(), this);
    // Set before the loop because tile() uses it as the parent of each tile.
    tileArea_ = area;
    for (int i = 0; i < int(seats_.size()); ++i) {
        tiles_.push_back(tile(i));
        area->add(tiles_.back());
    }
    column->addWidget(tileArea_);
    hint_ = new GameLineText(hintText(), 13, 500, gameInkSecondary, this);
    hint_->setObjectName(QStringLiteral("cc-seat-fill-hint"));
    column->addWidget(hint_);
    // Only the host gets the start button, and only while a seat is still open; a full table shows
    // none.
    if (isHost_ && taken() < int(seats_.size())) {
        QAbstractButton* start = button(ccText(this, QStringLiteral("start_now")), QStringLiteral("cc-start-now"), kFilled, Json{{"type", "start"}}, this);
        column->addWidget(start, 0, Qt::AlignLeading);
    }
}

void CcSeatFill::paintEvent(QPaintEvent*) { cards::paintSeatPanel(this, 18); }

void CcSeatFill::syncBusy()
{
    for (QAbstractButton* made : buttons_) made->setEnabled(!busy());
}

// Sends one action at a time. The action is taken by value because the coroutine outlives the
// click that started it.
QCoro::Task<void> CcSeatFill::send(Json action)
{
    if (busy()) co_return;
    // A local share of the state lets the busy flag be cleared even if the panel is destroyed
    // during the wait.
    const std::shared_ptr<CcSeatFillState> state = state_;
    state->setBusy(true);
    if (services_.feedback != nullptr) services_.feedback->play(GameCue::select);
    const LifeGuard::Watch alive = life_.watch();
    bool accepted = false;
    try {
        accepted = onAction_ ? co_await onAction_(std::move(action)) : false;
    } catch (...) {
        // A failed action is only a refused one here; the room page reports failures itself.
        accepted = false;
    }
    // Cleared before the check for a living panel: a replacement panel may share the flag and
    // would otherwise keep its buttons disabled.
    state->setBusy(false);
    // From here on members are used, which is allowed only while the panel still exists.
    if (!alive.alive()) co_return;
    if (accepted) co_return;
    if (services_.feedback != nullptr) services_.feedback->play(GameCue::illegal);
    (void)showVeradSnackBar(this, ccText(this, QStringLiteral("action_failed")), QString(),
                            services_.clock != nullptr ? *services_.clock : systemClock());
}

// Shows the sheet and waits for its answer, a list of the table size and the number of bots. The
// context is used only before the wait, so it may disappear while the sheet is open.
QCoro::Task<std::optional<Json>> showCcInviteSheet(QWidget* context)
{
    auto* sheet = new GameSheet(QStringLiteral("cc-invite"), GameSheet::Place::bottom);
    QWidget* card = sheet->card;
    auto* title = gameSheetText(ccText(context, QStringLiteral("invite_title")), 20, 800, gameInk, Qt::AlignLeading, card);
    title->setObjectName(QStringLiteral("cc-invite-title"));
    sheet->column->addWidget(title);
    sheet->column->addWidget(gameSheetText(ccText(context, QStringLiteral("invite_sub")), 14, 500, gameInkSecondary, Qt::AlignLeading, card));
    auto* picker = new CcPlayersPicker(2, card);
    picker->setObjectName(QStringLiteral("cc-invite-players"));
    sheet->column->addWidget(picker);
    sheet->column->addWidget(gameSheetText(ccText(context, QStringLiteral("per_move"), {GameTextArg(QStringLiteral("n"), kCcSecondsPerMove)}), 13,
                                           500, gameInkMuted, Qt::AlignLeading, card));
    QPushButton* create = gameSheetButton(ccText(context, QStringLiteral("create_room")), QStringLiteral("cc-create-room"), true, card);
    create->setAccessibleName(create->text());
    create->setFocusPolicy(Qt::StrongFocus);
    create->setFixedHeight(52);
    sheet->column->addWidget(create);
    QPushButton* bots = gameSheetButton(ccText(context, QStringLiteral("bots_now")), QStringLiteral("cc-create-bots"), false, card);
    bots->setFlat(true);
    bots->setAccessibleName(bots->text());
    bots->setFocusPolicy(Qt::StrongFocus);
    bots->setFixedHeight(44);
    sheet->column->addWidget(bots);
    // The bots button is hidden for two players. The direct call below sets the first state, since
    // the signal covers only later changes.
    const auto sync = [bots](int players) { bots->setVisible(players > 2); };
    sync(picker->value());
    QObject::connect(picker, &CcPlayersPicker::changed, bots, sync);
    QObject::connect(create, &QPushButton::clicked, sheet, [sheet, picker] {
        sheet->dismiss(QVariant(QVariantList{picker->value(), 0}));
    });
    QObject::connect(bots, &QPushButton::clicked, sheet, [sheet, picker] {
        // Fills every seat but one with bots: a table of 4 sends 4 and 3.
        sheet->dismiss(QVariant(QVariantList{picker->value(), picker->value() - 1}));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    // A sheet closed without a choice, or with a result of another type, creates no room.
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    co_return ccRoomOptions(values.value(0).toInt(), values.value(1).toInt());
}

// The services are copied into the factory and hold plain pointers to the feedback and the clock,
// so both must outlive the panels made here.
void registerCcSeatFill(GamePreStartPanels& panels, CcSeatFill::Services services)
{
    // One busy flag per room, so a panel the room page builds anew keeps the action in flight.
    auto held = std::make_shared<std::map<std::string, std::shared_ptr<CcSeatFillState>>>();
    panels.add(QStringLiteral("chinese_checkers"), [services, held](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        // The room's id is the key to its busy flag. An id that is not a string is used in its
        // JSON form, so the number 17 becomes "17".
        std::string id;
        if (const auto found = inputs.room.find("id"); inputs.room.is_object() && found != inputs.room.end())
            id = found->is_string() ? found->get<std::string>() : found->dump();
        // The lookup adds an empty entry for a new room, which the next line fills; a later panel
        // of the same room finds that state again.
        std::shared_ptr<CcSeatFillState>& state = (*held)[id];
        if (!state) state = std::make_shared<CcSeatFillState>();
        return new CcSeatFill(inputs.seats, inputs.isHost, inputs.onAction, inputs.seatInfo, services, state, parent);
    });
}

// Gives a computer seat the same name and colour as its tile in the panel. If the room has no seat
// array, the count is 0 and the two-player colours apply.
GameSeatInfo ccComputerSeat(QWidget* context, const Json& room, int seat)
{
    const Json* seats = room.is_object() && room.contains("seats") ? &room["seats"] : nullptr;
    const int color = ccSeatFillColor(seats != nullptr && seats->is_array() ? int(seats->size()) : 0, seat);
    return {ccText(context, QStringLiteral("bot_n"), {GameTextArg(QStringLiteral("n"), seat + 1)}),
            [color](QWidget* at) -> QWidget* { return new CcBotAvatar(color, at); }};
}

void registerCcComputerSeats(GameComputerSeats& seats) { seats.add(QStringLiteral("chinese_checkers"), ccComputerSeat); }

} // namespace kavo::chinese_checkers
