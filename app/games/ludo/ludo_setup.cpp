// The ludo mode sheet, the room setup and the seat fill.
#include "games/ludo/ludo_setup.h"

#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_state.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numbers>

namespace kavo::ludo {
namespace {

// Runs the choices before a ludo game: a sheet offers the rules, the computer or friends, the
// friends path leads to a second sheet that composes a room, and a seat panel shows who sits where
// and lets the host add or remove computers. Both sheets return a string when dismissed, and the
// waiting coroutine acts on it after the sheet is gone. In a room's seat list null is an open seat
// and a string starting with "bot:" is a computer. Rule and seat count together decide the
// colours, so the seat panel and ludoComputerSeat derive them through the same helper.
QString setupWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return ludoText(context, QString::fromLatin1(key), args);
}

QString numbered(const QWidget* context, const char* key, int n)
{
    return setupWord(context, key, {{QStringLiteral("n"), QString::number(n)}});
}

// The colour name each of a room's seats plays, in seat order.
std::vector<QString> seatColourNames(const std::string& rule, int count)
{
    // Any rule other than "ludo" takes the flight names, including the empty string that roomRule
    // returns for a room without a rule.
    const auto& names = ludoColourNames(rule == "ludo" ? "ludo" : "flight");
    std::vector<QString> shown;
    // The values are indexes into the colour names, not seat numbers; their order is the seat
    // order, so shown[0] belongs to seat 0.
    for (int colour : ludoSeatColours(count)) {
        const std::string_view name = names[std::size_t(colour)];
        // A string_view need not end in a zero byte, so the length is passed along.
        shown.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    return shown;
}

// The room's "rule" option ("ludo" or the flying chess default), as its seat fill reads it.
std::string roomRule(const Json& room)
{
    // Every missing or wrongly shaped level ends in an empty string instead of an exception, and
    // the callers then get the flight colours.
    if (!room.is_object()) return {};
    const auto options = room.find("options");
    if (options == room.end() || !options->is_object()) return {};
    const auto found = options->find("rule");
    if (found == options->end()) return {};
    // A rule that is not a string is kept as its JSON text, since get would throw on it; the
    // number 3 becomes "3" and counts as flight.
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// The tiles of the seat fill, wrapped with 8 between tiles and between rows.
class SeatFillFlow final : public QWidget {
public:
    using QWidget::QWidget;
    // Records the tile without adopting or placing it: the caller has to make it a child of this
    // widget, and its position comes with the next resize.
    void add(QWidget* tile) { tiles_.push_back(tile); }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return flow(width, false); }
    // Prefers two tiles and their gap, 308 wide; four tiles of 150 by 56 then need two rows, 56 +
    // 8 + 56 = 120 high.
    [[nodiscard]] QSize sizeHint() const override { return {2 * 150 + 8, flow(2 * 150 + 8, false)}; }

protected:
    void resizeEvent(QResizeEvent*) override { flow(width(), true); }

private:
    // One walk both measures and places, so the height promised to the layout matches the rows
    // really used. With width 308 the second tile ends at exactly 158 + 150 = 308 and stays in the
    // first row; at 307 it wraps. Without place no tile is touched, which lets the const size
    // queries call it at any width. An empty list gives 0.
    int flow(int width, bool place) const
    {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget* tile : tiles_) {
            const QSize size = tile->sizeHint();
            // The test on x keeps the first tile of a row where it is even when it is wider than
            // the whole width; otherwise an empty row would open above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + 8;
                rowHeight = 0;
            }
            if (place) tile->setGeometry(x, y, size.width(), size.height());
            x += size.width() + 8;
            // The tallest tile sets the row's height, so the next row clears it even if the tiles
            // differ.
            rowHeight = std::max(rowHeight, size.height());
        }
        return y + rowHeight;
    }

    std::vector<QWidget*> tiles_;
};

// One seat's tile: the raised surface, a border in the hue when taken; the circle behind the avatar.
class SeatTile final : public QWidget {
public:
    SeatTile(QRgb hue, bool taken, QWidget* parent) : QWidget(parent), hue_(hue), taken_(taken)
    {
        setFixedWidth(150);
        veradWatchScopes(this);
    }
    [[nodiscard]] QSize sizeHint() const override { return {150, 56}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The tokens are read at paint time, not stored, so a repaint after a theme change takes
        // the new colours.
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double border = taken_ ? 1.5 : 1.0;
        // The pen is centred on the outline, so the box shrinks by half the border (0.75 for a
        // taken seat) to keep the stroke inside the widget.
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.setPen(QPen(QColor::fromRgba(taken_ ? hue_ : t.line), border));
        painter.setBrush(QColor::fromRgba(t.surfaceRaised));
        painter.drawRoundedRect(box, 16, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(taken_ ? hue_ : t.line));
        // The 36 wide circle starts at 10 and the 32 wide avatar holder at the row's left margin
        // of 12, which leaves a rim of 2 around the avatar. Change this together with the margins
        // in LudoSeatFill::tile.
        painter.drawEllipse(QRectF(10, (height() - 36) / 2.0, 36, 36));
    }

private:
    QRgb hue_;
    bool taken_;
};

} // namespace

// The bots key is present only for a positive number: "flight", 4 and 0 give just rule and
// players.
Json ludoRoomOptions(const std::string& rule, int players, int bots)
{
    Json options = Json::object();
    options["rule"] = rule;
    options["players"] = players;
    if (bots > 0) options["bots"] = bots;
    return options;
}

bool ludoIsBotSeat(const Json& entry)
{
    // The type test has to come first, because get_ref throws on a null or an object; those
    // entries simply count as no computer.
    return entry.is_string() && entry.get_ref<const std::string&>().starts_with("bot:");
}

LudoModeTile::LudoModeTile(VeradGlyph glyph, QString title, QString subtitle, bool primary, QWidget* parent)
    : VeradPaintedButton(parent, 0.98), glyph_(glyph), title_(std::move(title)), subtitle_(std::move(subtitle)), primary_(primary)
{
    // Title and subtitle are painted, not held by child labels, so a screen reader learns them
    // only from here.
    setAccessibleName(title_);
    setAccessibleDescription(subtitle_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The width follows the sheet while the height stays at the size hint's 76.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

QSize LudoModeTile::sizeHint() const
{
    return {360, 76};
}

void LudoModeTile::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 18, 18);
    painter.fillPath(shape, QColor::fromRgba(primary_ ? t.accentFill : t.surfaceRaised));
    const QRgb white = 0xFFFFFFFFu;
    const double ratio = devicePixelRatioF();
    // The glyph is painted from the origin, so the painter moves to its top left corner, half its
    // size (13 of 26) above the middle. The restore matters: the chevron and the texts below use
    // the tile's own coordinates.
    painter.save();
    painter.translate(box.left() + 16, box.center().y() - 13);
    paintVeradGlyph(painter, glyph_, QSizeF(26, 26), primary_ ? white : t.accent, ratio);
    painter.restore();
    painter.save();
    painter.translate(box.right() - 16 - 18, box.center().y() - 9);
    paintVeradGlyph(painter, VeradGlyph::chevron, QSizeF(18, 18), primary_ ? white : t.inkMuted, ratio);
    painter.restore();
    // The 56 on the left clears the 16 margin and the 26 glyph with 14 to spare, and the 46 on the
    // right clears the 18 chevron and its margin with 12. At the hinted width of 360 the box is
    // 358 wide and the text gets 256.
    const QRectF text(box.left() + 56, box.top() + 14, box.width() - 56 - 46, box.height() - 28);
    painter.setFont(veradPlainFont(16, 700));
    painter.setPen(QColor::fromRgba(primary_ ? white : t.ink));
    painter.drawText(text, Qt::AlignLeading | Qt::AlignTop, title_);
    QColor sub = QColor::fromRgba(primary_ ? white : t.inkSecondary);
    if (primary_) sub.setAlphaF(0.85);
    painter.setFont(veradPlainFont(13, 500));
    painter.setPen(sub);
    painter.drawText(text.adjusted(0, 24, 0, 0), Qt::AlignLeading | Qt::AlignTop, subtitle_);
    paintFocusRing(painter, shape);
}

// The buttons do no work themselves: each dismisses the sheet with a word, and the coroutine picks
// the action from that word after the wait. Any of the three callbacks may be empty.
QCoro::Task<void> showLudoModeSheet(QWidget* context, std::function<void()> onComputer,
                                    std::function<void(Json options)> onFriends, std::function<void()> onRules)
{
    // The widget may be destroyed while a sheet is open, so after a wait only this pointer is
    // used, not context.
    const QPointer<QWidget> caller(context);
    auto* sheet = new GameSheet(QStringLiteral("ludo-mode-sheet"), GameSheet::Place::bottom);
    sheet->column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* title = new GameLineText(setupWord(context, "ludo"), 21, 800, gameInk, sheet->card);
    title->setObjectName(QStringLiteral("ludo-mode-title"));
    header->addWidget(title, 1);
    QPushButton* rules = gameSheetButton(gameText(context, QStringLiteral("rules")), QStringLiteral("ludo-mode-rules"), false, sheet->card);
    rules->setFlat(true);
    rules->setIcon(veradGlyphButtonIcon(VeradGlyph::info, 18, gameTokens(context).accent, context->devicePixelRatioF()));
    rules->setAccessibleName(rules->text());
    rules->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(rules);
    sheet->column->addLayout(header);
    QObject::connect(rules, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(QStringLiteral("rules")); });
    auto* computer = new LudoModeTile(VeradGlyph::device, gameText(context, QStringLiteral("vs_ai")), setupWord(context, "mode_ai_sub"), true,
                                      sheet->card);
    computer->setObjectName(QStringLiteral("ludo-mode-ai"));
    QObject::connect(computer, &QAbstractButton::clicked, sheet, [sheet] { sheet->dismiss(QStringLiteral("ai")); });
    sheet->column->addWidget(computer);
    auto* friends = new LudoModeTile(VeradGlyph::addFriend, setupWord(context, "invite_title"), setupWord(context, "mode_friends_sub"), false,
                                     sheet->card);
    friends->setObjectName(QStringLiteral("ludo-mode-friends"));
    QObject::connect(friends, &QAbstractButton::clicked, sheet, [sheet] { sheet->dismiss(QStringLiteral("friends")); });
    sheet->column->addWidget(friends);
    // The rules button, the computer tile and the friends tile are reached by Tab in the order
    // they are seen.
    QWidget::setTabOrder(rules, computer);
    QWidget::setTabOrder(computer, friends);
    auto choosing = veradResultText(VeradOverlayHost::of(context)->open(sheet));
    const std::optional<QString> chosen = co_await std::move(choosing);
    // The sheet has closed before any action runs.
    if (!chosen || !caller) co_return;
    if (*chosen == u"rules") {
        if (onRules) onRules();
    } else if (*chosen == u"ai") {
        if (onComputer) onComputer();
    } else if (*chosen == u"friends") {
        // The friends choice opens a second sheet and waits again; closing that one without
        // creating a room gives no options, and onFriends is not called.
        auto asking = showLudoRoomSetup(caller);
        const std::optional<Json> options = co_await std::move(asking);
        // The caller is tested once more, since it can disappear during this second wait too.
        if (options && caller && onFriends) onFriends(*options);
    }
}

// The number of computers is held to 0..players - 1, so one seat stays for a person: 4 players and
// 5 bots become 3. The inner max keeps the upper bound from falling below 0, as clamp requires
// ordered bounds.
LudoRoomSetup::LudoRoomSetup(std::string rule, int players, int bots, QWidget* parent)
    : QWidget(parent), rule_(std::move(rule)), players_(players), bots_(std::clamp(bots, 0, std::max(0, players - 1)))
{
    setObjectName(QStringLiteral("ludo-room-setup"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    const auto label = [this](const char* key) {
        auto* text = new GameLineText(setupWord(this, key), 14, 600, gameInkSecondary, this);
        column_->addWidget(text);
    };
    label("rule");
    auto* rules = new QWidget(this);
    auto* ruleRow = new QHBoxLayout(rules);
    ruleRow->setContentsMargins(0, 0, 0, 0);
    ruleRow->setSpacing(10);
    for (const char* each : {"flight", "ludo"}) {
        // The callback keeps the pointer each by value; it points to a string literal, which lives
        // as long as the program.
        auto* card = new LudoRuleCard(each, rule_ == each, [this, each] { setRule(each); }, rules);
        ruleRow->addWidget(card, 1);
        cards_.push_back(card);
    }
    column_->addWidget(rules);
    label("players");
    playerChips_ = new GameLevelChips(2, 4, players_, [this](int n) { return numbered(this, "players_n", n); }, this);
    for (int n = 2; n <= 4; ++n) playerChips_->chip(n)->setObjectName(QStringLiteral("ludo-players-%1").arg(n));
    connect(playerChips_, &GameLevelChips::chosenChanged, this, [this](int n) { setPlayers(n); });
    column_->addWidget(playerChips_);
    label("bots");
    // The first call appends the chips at the end of the column, so it has to stand between the
    // label above and the hint below.
    rebuildBots();
    auto* hint = new GameLineText(setupWord(this, "bots_hint"), 12.5, 500, gameInkMuted, this);
    hint->setObjectName(QStringLiteral("ludo-bots-hint"));
    column_->addWidget(hint);
}

void LudoRoomSetup::setRule(const std::string& rule)
{
    rule_ = rule;
    // Each card is compared with the new rule, so the old choice is cleared in the same pass.
    for (LudoRuleCard* card : cards_) card->setSelected(card->rule() == rule_);
}

// Also the handler of the player chips. Order matters: the bots are cut to the new limit before
// the chips are rebuilt, because the new row takes bots_ as its chosen value. Going from 4 players
// with 3 bots to 2 players leaves 1 bot.
void LudoRoomSetup::setPlayers(int players)
{
    players_ = std::clamp(players, 2, 4);
    // The chips are told only when they show another number, so a change that came from them is
    // not sent back.
    if (playerChips_->chosen() != players_) playerChips_->choose(players_);
    bots_ = std::clamp(bots_, 0, players_ - 1);
    rebuildBots();
}

void LudoRoomSetup::setBots(int bots)
{
    // The limit follows the current players_, so a caller that sets both values sets the players
    // first.
    bots_ = std::clamp(bots, 0, players_ - 1);
    if (botChips_->chosen() != bots_) botChips_->choose(bots_);
}

// Replaces the bot chips by a row running from 0 to players_ - 1. It deletes the old row at once,
// so it must not be reached from that row's own signal; setBots, which handles the signal, leaves
// the row in place.
void LudoRoomSetup::rebuildBots()
{
    // The position is read before the delete, while the old row is still in the layout; the new
    // row then takes the same place between label and hint.
    const int at = botChips_ != nullptr ? column_->indexOf(botChips_) : column_->count();
    QWidget* before = botChips_ != nullptr ? botChips_->previousInFocusChain() : nullptr;
    if (botChips_ != nullptr) delete botChips_;
    botChips_ = new GameLevelChips(0, players_ - 1, bots_, [this](int n) {
        return n == 0 ? setupWord(this, "bots_none") : numbered(this, "bots_n", n);
    }, this);
    for (int n = 0; n < players_; ++n) botChips_->chip(n)->setObjectName(QStringLiteral("ludo-bots-%1").arg(n));
    connect(botChips_, &GameLevelChips::chosenChanged, this, [this](int n) { setBots(n); });
    column_->insertWidget(at, botChips_);
    // A new widget joins the end of the focus chain, so a rebuilt row is moved back behind the
    // last player chip. On the first build before is null and the order of creation already fits.
    if (before != nullptr) QWidget::setTabOrder(playerChips_->chip(4), botChips_->chip(0));
}

QCoro::Task<std::optional<Json>> showLudoRoomSetup(QWidget* context)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("ludo-room-setup-sheet"));
    sheet->addTitle(setupWord(context, "ludo") + QStringLiteral(" · ") + setupWord(context, "invite_title"));
    // The sheet starts with flight, 4 players and no computers.
    auto* setup = new LudoRoomSetup("flight", 4, 0, sheet->card);
    sheet->column->addWidget(setup);
    QPushButton* create = sheet->addStartButton(setupWord(context, "create_invite"));
    create->setObjectName(QStringLiteral("ludo-room-create"));
    create->setFixedHeight(50);
    create->setAccessibleName(create->text());
    QObject::connect(create, &QPushButton::clicked, sheet, [sheet, setup] {
        // The sheet's result is a string, so the options travel as JSON text, read from the setup
        // at the moment of the click.
        sheet->dismiss(QString::fromStdString(setup->options().dump()));
    });
    auto answering = veradResultText(VeradOverlayHost::of(context)->open(sheet));
    const std::optional<QString> answer = co_await std::move(answering);
    if (!answer) co_return std::nullopt;
    // With exceptions switched off, unreadable text would give a discarded value instead of
    // throwing; here the text comes from dump above.
    co_return Json::parse(answer->toStdString(), nullptr, false);
}

// A seats value that is not an array is replaced by an empty one, so the other methods can count
// and index without checking. The build runs last, as it reads all the members set before it.
LudoSeatFill::LudoSeatFill(Json seats, bool isHost, std::string rule, Action onAction, SeatInfo seatInfo, GameFeedback* feedback,
                           QWidget* parent)
    : QWidget(parent), seats_(seats.is_array() ? std::move(seats) : Json::array()), isHost_(isHost), rule_(std::move(rule)),
      onAction_(std::move(onAction)), seatInfo_(std::move(seatInfo)), feedback_(feedback)
{
    setObjectName(QStringLiteral("ludo-seat-fill"));
    build();
}

int LudoSeatFill::count() const
{
    // Two to four tiles are shown whatever the list's length: an empty list gives 2, six entries
    // give 4.
    return std::clamp(int(seats_.size()), 2, 4);
}

bool LudoSeatFill::canAddBot() const
{
    const auto open = std::count_if(seats_.begin(), seats_.end(), [](const Json& entry) { return entry.is_null(); });
    const auto computers = std::count_if(seats_.begin(), seats_.end(), [](const Json& entry) { return ludoIsBotSeat(entry); });
    // One seat is always kept from the computers: with four seats the host may add while there are
    // fewer than 3, so three computers and one open seat give false.
    return isHost_ && open > 0 && computers < count() - 1;
}

std::vector<QString> LudoSeatFill::colourNames() const { return seatColourNames(rule_, count()); }

// Makes one seat's tile in one of three forms: a dimmed plane for an open seat, a robot for a
// computer, or the face and label that seatInfo_ supplies for a person.
QWidget* LudoSeatFill::tile(int seat, const QString& colour)
{
    // A seat beyond the end of the list reads as null and is drawn as open.
    const Json entry = seat < int(seats_.size()) ? seats_[std::size_t(seat)] : Json();
    const LudoHue& hue = ludoHue(colour);
    const bool open = entry.is_null();
    const bool computer = ludoIsBotSeat(entry);
    auto* tile = new SeatTile(hue.base, !open, this);
    tile->setObjectName(QStringLiteral("ludo-fill-%1").arg(seat));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);
    QString label = setupWord(this, "seat_open");
    QWidget* picture = nullptr;
    if (open) {
        picture = ludoPlaneIcon(hue, 24, std::numbers::pi / 4, true, tile);
    } else if (computer) {
        // The number is the seat's index, the same as in ludoComputerSeat, so a computer has one
        // name in both places.
        label = numbered(this, "bot_n", seat);
        picture = new LudoBotAvatar(hue, tile);
    } else if (seatInfo_) {
        GameSeatInfo info = seatInfo_(seat);
        label = info.label;
        // A person's seat shows their picture, else their initials: never the computer's robot or nothing.
        picture = gameSeatFace(info, tile);
    }
    auto* holder = new QWidget(tile);
    holder->setFixedSize(32, 32);
    if (picture != nullptr && open) {
        picture->setParent(holder);
        // The 24 plane sits in the middle of the 32 holder, 4 from each edge; the other pictures
        // fill the holder as a round face.
        picture->setGeometry(4, 4, 24, 24);
    } else if (picture != nullptr) {
        new GameRoundFace(picture, 32, holder);
    }
    row->addWidget(holder);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new GameLineText(label, 13.5, 700, open ? gameInkMuted : gameInk, tile);
    name->setObjectName(QStringLiteral("ludo-fill-label-%1").arg(seat));
    texts->addWidget(name);
    // The colour is copied so that the lambda, which the label keeps, does not depend on the hue
    // reference.
    const QRgb base = hue.base;
    texts->addWidget(new GameLineText(ludoColourName(this, colour), 12, 800, [base](const VeradTokens&) { return base; }, tile));
    row->addLayout(texts, 1);
    tile->setAccessibleName(label + QStringLiteral(", ") + ludoColourName(this, colour));
    if (computer && isHost_) {
        auto* remove = new VeradCircleButton(VeradGlyph::close, setupWord(this, "remove_bot"), VeradCircleButton::Kind::quiet, tile);
        remove->setObjectName(QStringLiteral("ludo-remove-bot-%1").arg(seat));
        remove->setFixedSize(30, 30);
        // The seat goes in by value, as the click comes long after this call. Dropping the
        // returned task does not stop the coroutine; send watches for the widget's end itself.
        connect(remove, &QAbstractButton::clicked, this, [this, seat] { (void)send(Json{{"type", "remove_bot"}, {"seat", seat}}); });
        row->addWidget(remove);
        buttons_.push_back(remove);
    }
    return tile;
}

void LudoSeatFill::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* flow = new SeatFillFlow(this);
    const std::vector<QString> colours = colourNames();
    for (int seat = 0; seat < count(); ++seat) {
        QWidget* made = tile(seat, colours[std::size_t(seat)]);
        // The tile was made as a child of this panel; the flow places tiles in its own
        // coordinates, so it has to become their parent.
        made->setParent(flow);
        flow->add(made);
        tiles_.push_back(made);
    }
    column->addWidget(flow);
    const bool anyOpen = std::any_of(seats_.begin(), seats_.end(), [](const Json& entry) { return entry.is_null(); });
    // A guest, or a host whose room has no open seat, sees the tiles alone.
    if (!isHost_ || !anyOpen) return;
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // A host with an open seat but the most computers allowed still gets the hint, without the
    // button.
    if (canAddBot()) {
        QPushButton* add = gameSheetButton(setupWord(this, "add_bot"), QStringLiteral("ludo-add-bot"), false, this);
        add->setIcon(veradGlyphButtonIcon(VeradGlyph::games, 18, gameTokens(this).accent, devicePixelRatioF()));
        add->setAccessibleName(add->text());
        add->setFocusPolicy(Qt::StrongFocus);
        connect(add, &QPushButton::clicked, this, [this] { (void)send(Json{{"type", "add_bot"}}); });
        row->addWidget(add);
        // The add button is created after the tiles' remove buttons but goes to the front of the
        // list.
        buttons_.insert(buttons_.begin(), add);
    }
    QLabel* hint = gameSheetText(setupWord(this, "bots_hint"), 12.5, 500, gameInkMuted, Qt::AlignLeading | Qt::AlignVCenter, this);
    hint->setObjectName(QStringLiteral("ludo-fill-hint"));
    row->addWidget(hint, 1);
    column->addLayout(row);
}

void LudoSeatFill::syncBusy()
{
    // Add and remove buttons are all in buttons_, so they are switched together and none can start
    // a second action during a running one.
    for (QAbstractButton* button : buttons_) button->setEnabled(!busy());
}

// Sends one seat action and plays its sounds. A call during a running action ends at once, without
// a sound. The widget can be destroyed while the answer is awaited, so the watch is taken before
// the wait and tested before any member is used again.
QCoro::Task<void> LudoSeatFill::send(Json action)
{
    if (busy()) co_return;
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    const LifeGuard::Watch alive = life_.watch();
    // The gate counts a failed action as a refused one.
    const bool accepted = co_await gate_.act(onAction_, std::move(action));
    if (!alive.alive()) co_return;
    if (!accepted && feedback_ != nullptr) feedback_->play(GameCue::illegal);
}

void registerLudoSeatFill(GamePreStartPanels& panels, GameFeedback* feedback)
{
    // The factory keeps the bare feedback pointer, so the object has to outlive the registered
    // panel; null is allowed and means no sounds.
    panels.add(QStringLiteral("ludo"), [feedback](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        return new LudoSeatFill(inputs.seats, inputs.isHost, roomRule(inputs.room), inputs.onAction, inputs.seatInfo, feedback, parent);
    });
}

GameSeatInfo ludoComputerSeat(QWidget* context, const Json& room, int seat)
{
    // The key is tested first because reading a missing key of a const object with [] is
    // undefined.
    const Json* seats = room.is_object() && room.contains("seats") ? &room["seats"] : nullptr;
    // A room without a seat list counts as 0 and is raised to 2, so there is at least one colour
    // to pick.
    const int count = std::clamp(seats != nullptr && seats->is_array() ? int(seats->size()) : 0, 2, 4);
    const std::vector<QString> colours = seatColourNames(roomRule(room), count);
    // Only the colour lookup is clamped: seat 7 in a room of four takes the last seat's colour,
    // while its label still says 7.
    const QString colour = colours[std::size_t(std::clamp(seat, 0, count - 1))];
    // The avatar maker holds its own copy of the colour name and looks the hue up when called, so
    // it can be used after the room's JSON is gone.
    return {numbered(context, "bot_n", seat), [colour](QWidget* at) -> QWidget* { return new LudoBotAvatar(ludoHue(colour), at); }};
}

void registerLudoComputerSeats(GameComputerSeats& seats) { seats.add(QStringLiteral("ludo"), ludoComputerSeat); }

} // namespace kavo::ludo
