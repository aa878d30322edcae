// The riichi result sheet and the overlay that follows the table's live value.
#include "games/riichi/riichi_result_sheet.h"

#include "games/cards/cards_result_box.h"
#include "games/cards/cards_result_overlay.h"
#include "games/riichi/riichi_online_state.h"
#include "games/riichi/riichi_river.h"
#include "games/riichi/riichi_strings.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/riichi/riichi_tiles.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheet_scroll.h"
#include "games/shell/game_texts.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace kavo::riichi {
namespace {

// Builds the sheet that tells how a hand or a whole game ended, from one snapshot of the table.
// The constructor chooses between the final standings and the last hand, puts that page in a
// scrolling body and sets the buttons for the current phase below it. A hand's page is a header, a
// win or draw body, and the payments. Nothing in a built sheet is edited later except the
// countdown on the next button. The chosen winner and page live outside the sheet, in a record
// shared with the overlay's callbacks, so a change there is followed by a rebuild.
constexpr QRgb kRsAmber = 0xFFF59E0B;
constexpr QRgb kRsWarm = 0xFFFFE7A8;
constexpr QRgb kRsOrange = 0xFFE59A00;
constexpr QRgb kRsRed = 0xFFD7263D;
constexpr QRgb kRsPlus = 0xFF16A34A;
constexpr QRgb kRsMinus = 0xFFDC2626;
constexpr QRgb kRsTeal = 0xFF0E9384;
constexpr QRgb kRsTealFill = 0x2914B8A6; // #14B8A6 at 16 %
constexpr QRgb kRsLimitInk = 0xFF3A1C00;
// Indexed by place minus one, so first place is entry 0. The standings check for a place from 1 to
// 4 before they index, and use the last colour otherwise.
constexpr QRgb kRsPlaces[] = {0xFFF5B301, 0xFFA7B1C2, 0xFFCD7F32, 0xFF7C8596};

// Wraps a fixed colour as a role that ignores the theme's tokens, so it looks the same in light
// and dark.
GameLineText::Role rsRole(QRgb colour)
{
    return [colour](const VeradTokens&) { return colour; };
}

// Zero takes the theme's muted ink rather than a fixed colour. The explicit Role around it gives
// both arms of the conditional the same type.
GameLineText::Role rsSignedRole(std::int64_t value)
{
    return value > 0 ? rsRole(kRsPlus) : value < 0 ? rsRole(kRsMinus) : GameLineText::Role(gameInkMuted);
}

QString rsText(const std::string& text) { return QString::fromStdString(text); }

// An absent text stays absent instead of turning into an empty string, so the name helpers that
// take it can still tell the two apart.
std::optional<QString> rsTextOpt(const std::optional<std::string>& text)
{
    return text ? std::optional<QString>(rsText(*text)) : std::nullopt;
}

QStringList rsTiles(const std::vector<std::string>& codes)
{
    QStringList list;
    for (const std::string& code : codes) list << rsText(code);
    return list;
}

// A round badge with a short text: the wind letter of a seat or a place.
class RsBadge final : public QWidget {
public:
    // The size is cut to whole pixels and used for both sides, so the ellipse painted into the
    // full rectangle is a circle.
    RsBadge(QString text, double size, GameLineText::Role fill, GameLineText::Role ink, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), fill_(std::move(fill)), ink_(std::move(ink))
    {
        setFixedSize(int(size), int(size));
        setAccessibleName(text_);
    }

protected:
    // The roles are asked for their colours at each paint, so a theme change needs only a repaint.
    // The letter is half the badge's height but at least 9 px: a 22 px badge gets 11, a 30 px one
    // gets 15.
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill_(t)));
        painter.drawEllipse(QRectF(rect()));
        QFont font = this->font();
        font.setPixelSize(std::max(9, height() * 11 / 22));
        font.setWeight(QFont::Black);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(ink_(t)));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    GameLineText::Role fill_;
    GameLineText::Role ink_;
};

// A seat's avatar cut to a circle.
QWidget* rsFace(const GameSeatInfo& info, int size, QWidget* parent)
{
    // A seat without an avatar maker passes a null avatar on to the round face. The standings and
    // the draw list also come here with a default GameSeatInfo when no seat lookup was given.
    return new GameRoundFace(info.avatar ? info.avatar(parent) : nullptr, size, parent);
}

// A fixed-size piece takes its fixed size, any other its size hint.
QSize rsNatural(const QWidget* item)
{
    // setFixedSize makes the minimum and maximum equal, which is how a fixed piece is recognised.
    // Its size hint cannot be used instead: for a plain widget without a layout, Qt's default hint
    // is invalid.
    return item->minimumSize() == item->maximumSize() ? item->minimumSize() : item->sizeHint();
}

// A row of widgets that wraps onto more lines when the width runs out, each line aligned at the bottom.
class RsFlow final : public QWidget {
public:
    RsFlow(double across, double down, QWidget* parent) : QWidget(parent), across_(across), down_(down) {}
    // Takes the item as a child, so callers may create it without a parent. Positions are given
    // out only in resizeEvent, so items belong in the row before it gets its size, as winBody does
    // it.
    void add(QWidget* item)
    {
        item->setParent(this);
        items_.push_back(item);
        updateGeometry();
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // A dry run of the same routine that places the items, so the measured height and the real
    // layout cannot drift apart.
    [[nodiscard]] int heightForWidth(int width) const override { return place(width, false); }
    [[nodiscard]] QSize sizeHint() const override
    {
        int w = 0;
        for (QWidget* item : items_) w += rsNatural(item).width() + int(across_);
        // The width drops the gap after the last item: widths 30 and 50 with a gap of 18 add up to
        // 116 and give 98. The height is measured at the undropped 116, and that slack absorbs the
        // fractions that int() cut from the gaps, so the preferred height is that of a single
        // line. An empty row gives zero for both.
        return QSize(std::max(0, w - int(across_)), place(std::max(w, 1), false));
    }
    // At least one line; the height at a width comes from heightForWidth. (The lines at the current width
    // went stale while the row was still narrow and made its sheet scroll with room to spare.)
    [[nodiscard]] QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Walks the items once and returns the total height; `move` false only measures. With a width
    // of 100, a gap of 10 and three items 40 wide, the second ends at 90 and fits, and the third
    // would end at 140 and wraps. If the first line is 30 high, the next 20 and `down_` 8, the
    // result is 58.
    int place(int width, bool move) const
    {
        double x = 0, y = 0, lineHeight = 0;
        std::vector<QWidget*> line;
        // Bottom alignment needs the height of the finished line, so the vertical position is set
        // here, once the line is complete. The horizontal one was already set in the loop and is
        // read back from the item.
        const auto flush = [&] {
            for (QWidget* item : line) {
                const QSize s = rsNatural(item);
                if (move) item->setGeometry(item->x(), int(y + lineHeight - s.height()), s.width(), s.height());
            }
            line.clear();
        };
        for (QWidget* item : items_) {
            const QSize s = rsNatural(item);
            // The test on x keeps the first item of a line where it is, even when it is wider than
            // the row. Without it such an item would leave an empty line above itself.
            if (x > 0 && x + s.width() > width) {
                flush();
                y += lineHeight + down_;
                x = 0;
                lineHeight = 0;
            }
            if (move) item->move(int(x), item->y());
            line.push_back(item);
            x += s.width() + across_;
            lineHeight = std::max(lineHeight, double(s.height()));
        }
        // The last line never meets the wrap test, so it has to be placed here.
        flush();
        return int(std::ceil(y + lineHeight));
    }

    double across_;
    double down_;
    std::vector<QWidget*> items_;
};

// A fixed-size stand-in for a placed view, so that the flow lays it out at its natural size.
QWidget* rsSized(QWidget* item, QSizeF size)
{
    // Rounds up so that a fractional tile width is not clipped: 22.58 becomes 23. The fixed size
    // is also what rsNatural looks for.
    item->setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    return item;
}

// The accessible name is the label given here and stays so when the text changes, as it does each
// second on the next button with its countdown.
QPushButton* rsButton(const QString& label, const QString& key, bool filled, QWidget* parent, int height)
{
    QPushButton* button = gameSheetButton(label, key, filled, parent);
    button->setMinimumHeight(height);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::StrongFocus);
    if (!filled) button->setFlat(true);
    return button;
}

} // namespace

// A negative number brings its own minus sign, so only positive ones need a prefix: 3900 gives
// "+3900", -3900 gives "-3900".
QString riichiSigned(std::int64_t value)
{
    if (value == 0) return QStringLiteral("±0");
    return value > 0 ? QStringLiteral("+") + QString::number(value) : QString::number(value);
}

// One decimal is kept, so 12.34 gives "+12.3". A small negative such as -0.04 rounds to "-0.0",
// and the last case drops that minus sign.
QString riichiSignedPt(double value)
{
    const QString text = QString::number(value, 'f', 1);
    return value > 0 ? QStringLiteral("+") + text : (text == QStringLiteral("-0.0") ? QStringLiteral("0.0") : text);
}

// Builds all the content at once; later changes of the table need a new sheet. The ticker and the
// tile painter are borrowed, not owned, and must outlive it. The width that tile sizes are worked
// out from is the given one if positive, else that of the parent's window, else 420.
RiichiResultSheet::RiichiResultSheet(const RiichiView& view, std::optional<RiichiCountdown> countdown, int mySeat,
                                     std::function<GameSeatInfo(int)> seatInfo, RiichiResultChoice choice,
                                     RiichiResultActions actions, RiichiTicker& ticker, RiichiTilePainter* tiles, QWidget* parent,
                                     double screenWidth)
    : CardsResultSheetOf(QStringLiteral("riichi-result-sheet"), view, parent), countdown_(countdown), mySeat_(mySeat), seatInfo_(std::move(seatInfo)), choice_(choice),
      actions_(std::move(actions)), ticker_(ticker), tiles_(tiles),
      screenWidth_(screenWidth > 0 ? screenWidth : (parent && parent->window() ? parent->window()->width() : 420))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The card grows to its content up to the sheet's height share; the body scrolls only beyond it.
    auto* scroll = new GameSheetScroll(QMargins(0, 0, 0, 8), 10, this);
    QVBoxLayout* column = scroll->column();
    QWidget* body = scroll->widget();
    // Must be set before buttons() runs, which reads it to label the toggle. A finished game
    // without final standings still shows its last hand, because standings() reads them without a
    // check.
    standings_ = model_.finished() && model_.finalStandings && !choice_.showLastHand;
    if (standings_) {
        QWidget* shown = standings();
        shown->setParent(body);
        column->addWidget(shown);
    } else {
        QWidget* shown = round();
        shown->setParent(body);
        column->addWidget(shown);
    }
    // Takes up the spare height, so that short content stays at the top of the body.
    column->addStretch(1);
    outer->addWidget(scroll, 1);
    // The buttons go into the outer layout, not the scrolling column, so they stay in view however
    // long the content is.
    buttons(outer);
}

// The spectator test comes first, so that somebody who only watches is never called "you". Without
// a seat lookup the other names are empty.
QString RiichiResultSheet::name(int seat) const
{
    if (!spectator() && seat == mySeat_) return gameText(this, QStringLiteral("you"));
    return seatInfo_ ? seatInfo_(seat).label : QString();
}

// `warm` marks the viewer's own success: a win of theirs or first place. In a dark theme the band
// keeps its red, green and blue but gets an alpha of 0x38, about 22 %, so the surface behind it
// shows through.
void RiichiResultSheet::header(QLayout* into, const QString& title, const QString& subtitle, VeradGlyph glyph, bool warm)
{
    title_ = title;
    subtitle_ = subtitle;
    // The warm band follows the theme it is shown in: the sheet is made before it joins the page's scope.
    // It tops the card flush, so it takes the card's corners (its foot fades into the surface, where its own
    // rounding cannot be seen).
    auto* box = new cards::CardsResultBox(warm ? GameLineText::Role([](const VeradTokens& t) { return t.isDark() ? (kRsWarm & 0x00FFFFFF) | 0x38000000 : kRsWarm; })
                               : GameLineText::Role([](const VeradTokens& t) { return t.surfaceRaised; }),
                          kGameSheetCardRadius, this, [](const VeradTokens& t) { return t.surface; });
    box->setObjectName(QStringLiteral("riichi-result-header"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 20, 18, 12);
    column->setSpacing(4);
    const GameLineText::Role tone = warm ? rsRole(kRsAmber) : GameLineText::Role(gameInk);
    column->addWidget(new GameGlyph(glyph, 40, tone, box), 0, Qt::AlignHCenter);
    auto* heading = gameSheetText(title, 22, 900, tone, Qt::AlignCenter, box);
    heading->setObjectName(QStringLiteral("riichi-result-title"));
    column->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto* under = gameSheetText(subtitle, 14, 500, gameInkSecondary, Qt::AlignCenter, box);
        under->setObjectName(QStringLiteral("riichi-result-subtitle"));
        column->addWidget(under);
    }
    box->setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(". ") + subtitle);
    into->addWidget(box);
}

// Puts a small heading over content that was built elsewhere and makes the content a child of the
// new box. The 18 px side margins here are part of the width sum in drawBody.
QWidget* RiichiResultSheet::section(const QString& title, QWidget* content)
{
    auto* box = new QWidget(this);
    box->setAccessibleName(title);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(6);
    auto* heading = new GameLineText(title, 12, 900, gameInkMuted, box);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    heading->setFont(font);
    column->addWidget(heading);
    content->setParent(box);
    column->addWidget(content);
    return box;
}

QWidget* RiichiResultSheet::round()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Without a result there is only a blank strip. The return is needed because the code below,
    // and the bodies it calls, read the result without checking it again.
    if (!model_.result) {
        auto* strip = new QWidget(page);
        strip->setFixedHeight(40);
        column->addWidget(strip);
        return page;
    }
    const RiichiRoundResult& r = *model_.result;
    // The test for an empty list also guards the clamp below, whose upper bound would otherwise be
    // -1 and so lie under its lower bound of 0.
    if (r.isWin() && !r.wins.empty()) {
        // The chosen index is kept across rebuilds and may come from a hand with more winners. An
        // index of 2 becomes 0 when only one win is left.
        const int index = std::clamp(choice_.winIndex, 0, int(r.wins.size()) - 1);
        shownWin_ = index;
        const RiichiWin& win = r.wins[std::size_t(index)];
        const bool mine = !spectator() && win.seat == mySeat_;
        const QString winner = name(int(win.seat));
        const QString title = mine ? riichiText(this, QStringLiteral("you_win"))
                                   : riichiText(this, win.from ? QStringLiteral("ron_win") : QStringLiteral("tsumo_win"),
                                                {{QStringLiteral("name"), winner}});
        // A win without `from` has nobody who dealt in, so it gets no subtitle. The same field
        // picks the title and the glyph of the header.
        const QString subtitle = win.from ? riichiText(this, QStringLiteral("dealt_in"), {{QStringLiteral("name"), name(int(*win.from))}}) : QString();
        header(column, title, subtitle, win.from ? VeradGlyph::flame : VeradGlyph::sun, mine);
        if (r.wins.size() > 1) {
            auto* selector = new QWidget(page);
            selector->setObjectName(QStringLiteral("riichi-result-winners"));
            auto* line = new QHBoxLayout(selector);
            line->setContentsMargins(18, 0, 18, 0);
            line->setSpacing(6);
            for (std::size_t each = 0; each < r.wins.size(); ++each) {
                QPushButton* segment = rsButton(name(int(r.wins[each].seat)), QStringLiteral("riichi-result-win-") + QString::number(each),
                                                int(each) == index, selector, 36);
                segment->setCheckable(true);
                segment->setChecked(int(each) == index);
                // `each` is captured by value because the loop goes on changing it. The callback
                // is copied too, so the click does not depend on this sheet's members.
                QObject::connect(segment, &QPushButton::clicked, segment, [choose = actions_.onChooseWin, each] {
                    if (choose) choose(int(each));
                });
                line->addWidget(segment, 1);
            }
            column->addWidget(selector);
        }
        // Only the first win's page gets the line of bonuses, so they are not shown again under
        // each further winner.
        column->addWidget(winBody(win, index == 0));
    } else {
        header(column, riichiText(this, QStringLiteral("draw_title")), riichiDrawName(this, rsTextOpt(r.id), rsTextOpt(r.name)),
               VeradGlyph::people, false);
        column->addWidget(drawBody());
    }
    // The payments belong to the hand as a whole, so they are the same whichever winner is
    // selected.
    column->addWidget(payments());
    return page;
}

QWidget* RiichiResultSheet::winBody(const RiichiWin& win, bool first)
{
    const double screen = screenWidth_;
    // The base tile width, from which the melds and gaps are scaled. A width of 420 gives 350 /
    // 15.5, about 22.6; from 535 on the cap of 30 applies.
    const double x = std::min((screen - 70) / 15.5, 30.0);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(10);

    // The winning hand: the concealed tiles, the calls, and the winning tile under its label.
    auto* hand = new RsFlow(0.4 * x, 8, body);
    hand->setObjectName(QStringLiteral("riichi-result-hand"));
    const QStringList held = rsTiles(riichiSorted(win.hand));
    // sizeOf must get the same codes, width and options as the row itself, since the result
    // becomes the row's fixed size and a mismatch would clip it or leave a gap.
    hand->add(rsSized(new RiichiTileRow(held, x, 1, {}, {}, nullptr, tiles_), RiichiTileRow::sizeOf(held, x, 1, {})));
    for (const std::string& text : win.melds) {
        const RiichiMeld meld = riichiMeldOf(text, int(win.seat));
        hand->add(rsSized(new RiichiMeldView(meld, 0.9 * x, nullptr, {tiles_, nullptr}), riichiMeldSize(meld, 0.9 * x)));
    }
    // Made without a parent, because the flow adopts it in add().
    auto* winning = new QWidget;
    auto* stack = new QVBoxLayout(winning);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(new GameLineText(riichiText(this, QStringLiteral("win_tile")), 10.5, 800, rsRole(kRsOrange), winning), 0, Qt::AlignHCenter);
    RiichiTileLook look;
    look.tile = rsText(win.winTile);
    look.width = x;
    look.glow = QColor::fromRgba(kRiichiGold);
    auto* tile = new RiichiTile(look, winning, tiles_);
    tile->setObjectName(QStringLiteral("riichi-result-win-tile"));
    stack->addWidget(tile, 0, Qt::AlignHCenter);
    // Fixed only after the label and the tile are in, so that the size covers both. The flow then
    // treats the pair as one piece and cannot break a line between them.
    winning->setFixedSize(winning->sizeHint());
    hand->add(winning);
    column->addWidget(hand);

    // The indicators and the dora they name.
    auto* indicators = new RsFlow(18, 6, body);
    // Builds one labelled group: the indicators, an arrow and the dora that follow from them. With
    // no indicators the arrow and the second row are left out. The box's size is fixed last, once
    // its contents are known, so the flow moves each group as a whole.
    const auto group = [&](const QString& label, const std::vector<std::string>& shown, const QString& key) {
        auto* box = new QWidget;
        box->setObjectName(key);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new GameLineText(label, 12, 700, gameInkMuted, box));
        const QStringList codes = rsTiles(shown);
        line->addWidget(rsSized(new RiichiTileRow(codes, 18, 1, {}, {}, box, tiles_), RiichiTileRow::sizeOf(codes, 18, 1, {})));
        if (!shown.empty()) {
            line->addWidget(new GameLineText(QStringLiteral("→"), 13, 700, gameInkMuted, box));
            QStringList named;
            std::set<int> gold;
            for (const std::string& indicator : shown) {
                // The index is taken before the tile is appended, so it is the one the tile is
                // about to get. Two indicators give {0, 1}: each tile of the second row is marked.
                gold.insert(int(named.size()));
                named << rsText(riichiDoraOf(indicator));
            }
            line->addWidget(rsSized(new RiichiTileRow(named, 18, 1, {}, gold, box, tiles_), RiichiTileRow::sizeOf(named, 18, 1, {})));
        }
        box->setFixedSize(box->sizeHint());
        indicators->add(box);
    };
    group(riichiText(this, QStringLiteral("dora_ind")), win.dora, QStringLiteral("riichi-result-dora"));
    // An absent list leaves the whole group out, while a list that is there but empty would still
    // show its label.
    if (win.uraDora) group(riichiText(this, QStringLiteral("ura_ind")), *win.uraDora, QStringLiteral("riichi-result-ura"));
    column->addWidget(indicators);

    // The yaku, the han and fu with the limit badge, the points and the bonuses.
    auto* panel = new cards::CardsResultBox([](const VeradTokens& t) { return t.surfaceRaised; }, 16, body);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(6);
    for (const RiichiYaku& yaku : win.yaku) {
        auto* row = new QWidget(panel);
        // The id is preferred for the object name because it does not depend on the language; the
        // received name stands in when there is none.
        row->setObjectName(QStringLiteral("riichi-yaku-") + rsText(yaku.id.value_or(yaku.name)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // A yaku that riichiYakuName has no name for is shown under the name that came with the
        // result.
        const QString yakuName = riichiYakuName(this, rsTextOpt(yaku.id), rsText(yaku.name)).value_or(rsText(yaku.name));
        // A long yaku name ("Daisangen (Big Three Dragons)") wraps whole beside its value.
        line->addWidget(gameSheetText(yakuName, 14, 600, gameInk, Qt::AlignLeft | Qt::AlignVCenter, row), 1);
        // A `yakuman` of 0 means an ordinary yaku counted in han, with a missing han shown as 0.
        // One has a word of its own, and other values are put into the counted form, so 2 is shown
        // with its number.
        const QString value = yaku.yakuman == 0   ? riichiText(this, QStringLiteral("han_n"), {{QStringLiteral("n"), int(yaku.han.value_or(0))}})
                              : yaku.yakuman == 1 ? riichiText(this, QStringLiteral("yakuman"))
                                                  : riichiText(this, QStringLiteral("yakuman_n"), {{QStringLiteral("n"), int(yaku.yakuman)}});
        line->addWidget(new GameLineText(value, 14, 700, yaku.yakuman == 0 ? GameLineText::Role(gameInkSecondary) : rsRole(kRsRed), row));
        row->setAccessibleName(yakuName + QStringLiteral(": ") + value);
        rows->addWidget(row);
    }
    auto* divider = new cards::CardsResultBox([](const VeradTokens& t) { return t.line; }, 0, panel);
    divider->setFixedHeight(1);
    rows->addWidget(divider);
    auto* total = new QHBoxLayout;
    total->setSpacing(8);
    // Han and fu are shown only for ordinary hands; for a yakuman the label stays empty.
    const QString hanFu = win.yakuman == 0 ? riichiText(this, QStringLiteral("han_fu"), {{QStringLiteral("han"), int(win.han.value_or(0))},
                                                                                         {QStringLiteral("fu"), int(win.fu.value_or(0))}})
                                           : QString();
    total->addWidget(new GameLineText(hanFu, 14, 700, gameInkSecondary, panel));
    // The badge appears only when riichiLimitName finds a name. Absent fu and han are passed on as
    // absent, not as 0, unlike in the text beside it.
    if (const std::optional<QString> limit = riichiLimitName(this, win.fu ? std::optional<int>(int(*win.fu)) : std::nullopt,
                                                             win.han ? std::optional<int>(int(*win.han)) : std::nullopt, int(win.yakuman))) {
        auto* badge = new cards::CardsResultBox(rsRole(0xFFFFC94D), 10, panel, rsRole(0xFFF08A24), false);
        badge->setObjectName(QStringLiteral("riichi-limit"));
        badge->setAccessibleName(*limit);
        auto* inside = new QHBoxLayout(badge);
        inside->setContentsMargins(8, 2, 8, 2);
        inside->addWidget(new GameLineText(*limit, 12, 900, rsRole(kRsLimitInk), badge));
        total->addWidget(badge);
    }
    total->addStretch(1);
    auto* points = new GameLineText(riichiText(this, QStringLiteral("points_n"), {{QStringLiteral("n"), int(win.points)}}), 22, 900,
                                    rsRole(kRsOrange), panel);
    points->setObjectName(QStringLiteral("riichi-points"));
    total->addWidget(points);
    rows->addLayout(total);
    const RiichiRoundResult& r = *model_.result;
    // Each honba counts 300 and each stick 1000, so two honba and one stick show 600 and 1000.
    // Each part appears only when its count is above zero, and the whole line is left out when
    // both are zero.
    if (first && (r.honba > 0 || r.riichiSticks > 0)) {
        auto* bonus = new QHBoxLayout;
        bonus->setSpacing(6);
        if (r.honba > 0) {
            bonus->addWidget(riichiStickIcon(22, true, panel));
            bonus->addWidget(new GameLineText(riichiText(this, QStringLiteral("honba_bonus"), {{QStringLiteral("n"), int(r.honba * 300)}}), 12.5, 600,
                                              gameInkSecondary, panel));
        }
        if (r.riichiSticks > 0) {
            bonus->addWidget(riichiStickIcon(22, false, panel));
            bonus->addWidget(new GameLineText(riichiText(this, QStringLiteral("sticks_bonus"), {{QStringLiteral("n"), int(r.riichiSticks * 1000)}}),
                                              12.5, 600, gameInkSecondary, panel));
        }
        bonus->addStretch(1);
        rows->addLayout(bonus);
    }
    column->addWidget(panel);
    return body;
}

QWidget* RiichiResultSheet::drawBody()
{
    const RiichiRoundResult& r = *model_.result;
    const double screen = screenWidth_;
    // Here the cap of 24 is reached at a width of 418; a width of 360 gives 290 / 14.5 = 20.
    const double a = std::min((screen - 70) / 14.5, 24.0);
    auto* list = new QWidget(this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int seat = 0; seat < 4; ++seat) {
        const auto s = std::size_t(seat);
        auto* entry = new QWidget(list);
        entry->setObjectName(QStringLiteral("riichi-draw-seat-") + QString::number(seat));
        auto* rows = new QVBoxLayout(entry);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(rsFace(seatInfo_ ? seatInfo_(seat) : GameSeatInfo{}, 24, entry));
        auto* label = new GameLineText(name(seat), 14, 600, gameInk, entry);
        // The Ignored policy keeps a long name from widening the sheet: the label takes what the
        // tag leaves over. The other name labels in this sheet use the same policy.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(label, 1);
        const bool tenpai = r.tenpai[s];
        auto* tag = new cards::CardsResultBox(tenpai ? rsRole(kRsTealFill) : GameLineText::Role([](const VeradTokens& t) { return t.surfaceRaised; }), 8, entry);
        auto* inside = new QHBoxLayout(tag);
        inside->setContentsMargins(8, 2, 8, 2);
        const QString word = riichiText(this, tenpai ? QStringLiteral("tenpai") : QStringLiteral("noten"));
        inside->addWidget(new GameLineText(word, 12, 800, tenpai ? rsRole(kRsTeal) : GameLineText::Role(gameInkMuted), tag));
        line->addWidget(tag);
        rows->addLayout(line);
        entry->setAccessibleName(name(seat) + QStringLiteral(": ") + word);
        // Only a seat whose hand is in the result gets a row of tiles; the others keep just the
        // line with their name and tag.
        if (r.hands[s]) {
            const QStringList codes = rsTiles(*r.hands[s]);
            const QSizeF natural = RiichiTileRow::sizeOf(codes, a, 1, {});
            const double room = screen - 24 - 36 - 32;
            // Shrinks a row that is too wide in proportion. At a screen width of 420 the room is
            // 328, so a row that needs 360 at width 24 is drawn at 24 * 328 / 360, about 21.9.
            const double w = natural.width() > room ? a * room / natural.width() : a;
            auto* tiles = new QHBoxLayout;
            // The indent is the 24 px face plus the 8 px spacing of the line above, so the tiles
            // start under the name.
            tiles->setContentsMargins(32, 0, 0, 0);
            tiles->addWidget(rsSized(new RiichiTileRow(codes, w, 1, {}, {}, entry, tiles_), RiichiTileRow::sizeOf(codes, w, 1, {})));
            tiles->addStretch(1);
            rows->addLayout(tiles);
        }
        column->addWidget(entry);
    }
    const bool someTenpai = std::ranges::any_of(r.tenpai, [](bool on) { return on; });
    const bool someNoten = std::ranges::any_of(r.tenpai, [](bool on) { return !on; });
    // Points change hands for noten only after an exhaustive draw in which some are tenpai and
    // some are not. With all four alike nobody pays, so the note is left out. A missing id does
    // not match either.
    if (r.id == std::optional<std::string>("exhaustive") && someTenpai && someNoten) {
        auto* note = new QHBoxLayout;
        note->setSpacing(6);
        note->addWidget(new GameGlyph(VeradGlyph::info, 16, gameInkMuted, list));
        auto* text = new GameLineText(riichiText(this, QStringLiteral("noten_payment")) + QStringLiteral(" 3000"), 12.5, 600, gameInkMuted, list);
        text->setObjectName(QStringLiteral("riichi-noten-line"));
        note->addWidget(text, 1);
        column->addLayout(note);
    }
    return section(riichiText(this, QStringLiteral("draw_hands")), list);
}

QWidget* RiichiResultSheet::payments()
{
    const RiichiRoundResult& r = *model_.result;
    auto* list = new QWidget(this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const int first = spectator() ? 0 : mySeat_;
    for (int i = 0; i < 4; ++i) {
        // Starts with the viewer and goes round the table: for seat 2 the order is 2, 3, 0, 1. A
        // spectator starts at seat 0.
        const int seat = (i + first) % 4;
        const auto s = std::size_t(seat);
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("riichi-pay-") + QString::number(seat));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const bool dealer = std::int64_t(seat) == model_.dealer;
        line->addWidget(new RsBadge(riichiText(this, QStringLiteral("wind_") + QString::number(model_.winds[s])), 22,
                                    dealer ? rsRole(kRsRed) : GameLineText::Role([](const VeradTokens& t) { return t.surfaceRaised; }),
                                    dealer ? rsRole(0xFFFFFFFF) : GameLineText::Role(gameInkSecondary), row));
        auto* label = new GameLineText(name(seat), 14, !spectator() && seat == mySeat_ ? 800 : 500, gameInk, row);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(label, 1);
        line->addWidget(new GameLineText(QString::number(model_.scores[s]), 13, 500, gameInkSecondary, row));
        const std::int64_t paid = r.payments[s];
        auto* delta = new GameLineText(riichiSigned(paid), 14, 800, rsSignedRole(paid), row);
        delta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // One width for all four amounts keeps the scores to their left from shifting with the
        // number of digits.
        delta->setFixedWidth(78);
        line->addWidget(delta);
        row->setAccessibleName(name(seat) + QStringLiteral(": ") + QString::number(model_.scores[s]) + QStringLiteral(", ") + riichiSigned(paid));
        column->addWidget(row);
    }
    return section(riichiText(this, QStringLiteral("score_change")), list);
}

// Expects the final standings to be there; the constructor calls it only after checking that.
QWidget* RiichiResultSheet::standings()
{
    const RiichiFinal& f = *model_.finalStandings;
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    std::array<int, 4> order{0, 1, 2, 3};
    // Sorts the seats by rank rather than the ranks themselves, because the other arrays are
    // indexed by seat. Ranks {2, 1, 4, 3} give the order 1, 0, 3, 2. Being stable, the sort leaves
    // equal ranks in seat order.
    std::ranges::stable_sort(order, [&f](int a, int b) { return f.ranks[std::size_t(a)] < f.ranks[std::size_t(b)]; });
    std::optional<QString> reason;
    if (model_.reason == std::optional<std::string>("bust")) {
        // Names the first seat below zero and stops there. If no seat is below zero, the reason
        // stays empty and the subtitle holds only the number of rounds.
        for (int seat = 0; seat < 4 && !reason; ++seat)
            if (f.points[std::size_t(seat)] < 0) reason = riichiText(this, QStringLiteral("reason_bust"), {{QStringLiteral("name"), name(seat)}});
    } else if (model_.reason == std::optional<std::string>("abandoned")) {
        reason = riichiText(this, QStringLiteral("reason_abandoned"));
    } else {
        // Any other reason, a missing one included, counts as a game played to its end.
        reason = riichiText(this, QStringLiteral("reason_complete"));
    }
    const QString played = riichiText(this, QStringLiteral("rounds_played"), {{QStringLiteral("n"), int(model_.history.size())}});
    // The spectator test has to come before the lookup, since only a player's seat may index the
    // ranks.
    const bool first = !spectator() && f.ranks[std::size_t(mySeat_)] == 1;
    header(column, riichiText(this, QStringLiteral("final_title")), reason ? *reason + QStringLiteral(" · ") + played : played,
           first || spectator() ? VeradGlyph::crown : VeradGlyph::flag, first);
    auto* cards = new QVBoxLayout;
    cards->setContentsMargins(18, 0, 18, 0);
    cards->setSpacing(6);
    for (const int seat : order) {
        const auto s = std::size_t(seat);
        const bool own = !spectator() && seat == mySeat_;
        // The local layout `cards` does not hide the namespace of that name here: in front of `::`
        // the language looks only for namespaces and types.
        auto* card = new cards::CardsResultBox(own ? GameLineText::Role([](const VeradTokens& t) { return t.accentSoftOpaque(); })
                                   : GameLineText::Role([](const VeradTokens& t) { return t.surfaceRaised; }),
                               14, page);
        card->setObjectName(QStringLiteral("riichi-rank-") + QString::number(seat));
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(10, 8, 12, 8);
        line->setSpacing(10);
        const int place = int(f.ranks[s]);
        // A place outside 1 to 4 would index past the colours, so it falls back to the colour of
        // fourth place.
        const QRgb placeColour = place >= 1 && place <= 4 ? kRsPlaces[place - 1] : 0xFF7C8596;
        line->addWidget(new RsBadge(QString::number(place), 30, rsRole(placeColour), rsRole(0xFFFFFFFF), card));
        line->addWidget(rsFace(seatInfo_ ? seatInfo_(seat) : GameSeatInfo{}, 30, card));
        auto* label = new GameLineText(name(seat), 15, 800, gameInk, card);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(label, 1);
        auto* numbers = new QVBoxLayout;
        numbers->setSpacing(0);
        auto* points = new GameLineText(QString::number(f.points[s]), 15, 800, gameInk, card);
        points->setAlignment(Qt::AlignRight);
        numbers->addWidget(points);
        const double pt = f.pt[s];
        auto* ptText = new GameLineText(riichiSignedPt(pt), 12.5, 700, pt > 0 ? rsRole(kRsPlus) : pt < 0 ? rsRole(kRsMinus) : GameLineText::Role(gameInkMuted), card);
        ptText->setAlignment(Qt::AlignRight);
        numbers->addWidget(ptText);
        line->addLayout(numbers);
        card->setAccessibleName(riichiText(this, QStringLiteral("rank_n"), {{QStringLiteral("n"), place}}) + QStringLiteral(" ") + name(seat) +
                                QStringLiteral(": ") + QString::number(f.points[s]));
        cards->addWidget(card);
    }
    column->addLayout(cards);
    if (!model_.history.empty()) {
        auto* list = new QWidget(page);
        list->setObjectName(QStringLiteral("riichi-result-history"));
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        for (const RiichiHistoryEntry& entry : model_.history) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            QString hand = riichiText(this, QStringLiteral("round_name"),
                                      {{QStringLiteral("wind"), riichiText(this, QStringLiteral("wind_name_") + QString::number(entry.round.wind))},
                                       {QStringLiteral("n"), int(entry.round.number)}});
            // A honba count of zero is not worth a mention, so the suffix starts at one.
            if (entry.round.honba >= 1) hand += QStringLiteral(" · ") + riichiText(this, QStringLiteral("honba_n"), {{QStringLiteral("n"), int(entry.round.honba)}});
            auto* handLabel = new GameLineText(hand, 13, 600, gameInk, list);
            // A fixed width makes the next column start at the same place in each line of the
            // history.
            handLabel->setFixedWidth(120);
            line->addWidget(handLabel);
            QString what;
            // A won hand lists its winners, of whom there may be several; a draw shows its name
            // instead.
            if (entry.kind == "win") {
                QStringList names;
                for (const std::int64_t winner : entry.winners) names << name(int(winner));
                what = names.join(QStringLiteral(", "));
            } else {
                what = riichiDrawNameFor(riichiLanguageOf(this), rsTextOpt(entry.id), rsTextOpt(entry.name));
            }
            auto* whatLabel = new GameLineText(what, 13, 500, gameInkSecondary, list);
            whatLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            line->addWidget(whatLabel, 1);
            std::int64_t delta = 0;
            if (spectator()) {
                // A spectator has no seat of their own, so the line shows how much was won in
                // total. Only positive amounts are added, because gains and losses would cancel
                // out: 7700, -7700, 0, 0 gives 7700.
                for (const std::int64_t paid : entry.payments) delta += std::max<std::int64_t>(paid, 0);
            } else {
                delta = entry.payments[std::size_t(mySeat_)];
            }
            auto* deltaLabel = new GameLineText(riichiSigned(delta), 13, 800, rsSignedRole(delta), list);
            deltaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(deltaLabel);
            rows->addLayout(line);
        }
        column->addWidget(section(riichiText(this, QStringLiteral("history")), list));
    }
    return page;
}

// Offers one of three sets: after the game the toggle, the rematch and the way back; between hands
// the next button; otherwise just a button that closes the sheet.
void RiichiResultSheet::buttons(QLayout* into)
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(18, 6, 18, 14);
    column->setSpacing(6);
    const auto add = [&](QPushButton* button, std::function<void()> run) {
        // An empty callback is not connected at all, since calling an empty std::function throws.
        // The button itself is added either way.
        if (run) QObject::connect(button, &QPushButton::clicked, button, [run = std::move(run)] { run(); });
        column->addWidget(button);
    };
    if (model_.finished()) {
        // The toggle needs both pages to exist. Its label names the page it leads to, not the one
        // being shown.
        if (model_.finalStandings && model_.result) {
            add(rsButton(riichiText(this, standings_ ? QStringLiteral("last_hand") : QStringLiteral("final_title")),
                         QStringLiteral("riichi-result-toggle"), false, block, 40),
                actions_.onToggleLastHand);
        }
        // A rematch needs all four seats, so a single player who left rules it out. The note
        // saying so appears only to players of a `v2` table; elsewhere neither the button nor the
        // note is shown.
        const bool canRematch = model_.v2 && std::ranges::none_of(model_.left, [](bool gone) { return gone; });
        if (!spectator() && canRematch) {
            const bool asked = model_.rematch[std::size_t(mySeat_)];
            // Counts the seats that have not agreed yet: {true, false, true, false} gives 2. The
            // number is shown only once the viewer has agreed.
            const int missing = int(std::ranges::count(model_.rematch, false));
            QPushButton* rematch = rsButton(asked ? riichiText(this, QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), missing}})
                                                  : gameText(this, QStringLiteral("rematch")),
                                            QStringLiteral("riichi-result-rematch"), true, block, 50);
            rematch->setEnabled(!asked);
            // After the viewer has asked, the button only reports the wait: it is disabled and
            // gets no callback, so the request cannot be sent twice from here.
            add(rematch, asked ? std::function<void()>() : actions_.onRematch);
        } else if (!spectator() && model_.v2) {
            auto* note = gameSheetText(riichiText(this, QStringLiteral("cant_rematch")), 12.5, 500, gameInkMuted, Qt::AlignCenter, block);
            note->setObjectName(QStringLiteral("riichi-result-cant-rematch"));
            column->addWidget(note);
        }
        add(rsButton(gameText(this, QStringLiteral("back")), QStringLiteral("riichi-result-back"), false, block, 44),
            [close = actions_.onClose, exit = actions_.onExit] {
                // The sheet is closed before the table is left, and either callback may be empty.
                if (close) close();
                if (exit) exit();
            });
    } else if (model_.betweenHands()) {
        // Moving on is possible only for a player whose view holds a "next" action. A player
        // without one sees the waiting label, while a spectator keeps the normal label on a
        // disabled button.
        const bool offered = !spectator() && model_.has("next");
        const QString label = riichiText(this, offered || spectator() ? QStringLiteral("next_round") : QStringLiteral("next_wait"));
        QPushButton* next = rsButton(label, QStringLiteral("riichi-result-next"), true, block, 50);
        next->setEnabled(offered);
        if (countdown_) {
            // The seconds follow the table's clock without a rebuild.
            const RiichiCountdown running = *countdown_;
            // Builds the text from the plain label each time, so the seconds replace each other
            // instead of piling up. The countdown is captured by value, but the ticker by
            // reference, so it has to live as long as the button listens.
            const auto show = [next, running, label, &ticker = ticker_] {
                const int seconds = cards::cardsSecondsShown(running.remaining(ticker.now()));
                next->setText(label + QStringLiteral("  ") + QString::number(seconds));
            };
            // Run once by hand, so that the seconds are there from the start and not only after
            // the ticker's first call.
            show();
            ticker_.listen(next, show);
        }
        add(next, offered ? actions_.onNext : std::function<void()>());
        // The next button is disabled for a spectator, so they get a separate one to close the
        // sheet.
        if (spectator()) add(rsButton(gameText(this, QStringLiteral("done")), QStringLiteral("riichi-result-close"), false, block, 44), actions_.onClose);
    } else {
        add(rsButton(gameText(this, QStringLiteral("done")), QStringLiteral("riichi-result-close"), false, block, 44), actions_.onClose);
    }
    into->addWidget(block);
}

namespace {

// What the sheet keeps while it is open: the chosen win and view, and the tiles its bodies paint with.
struct RiichiResultHold {
    // Becomes null by itself when the overlay is destroyed, which is what the choice callbacks
    // test before they rebuild.
    QPointer<cards::CardsResultOverlay> sheet;
    RiichiResultChoice choice;
    // Kept here so that it survives rebuilds. Each sheet gets only a pointer to it, and the
    // builder that makes the sheets shares ownership of this record.
    RiichiTilePainter tiles;
};

} // namespace

// The task ends when the overlay's own task does. The callbacks are taken by value because the
// coroutine may outlive its caller's arguments, but the ticker is a reference and must outlast the
// overlay.
QCoro::Task<void> showRiichiResult(QWidget* context, RiichiLive* live, int mySeat, std::function<void()> onExit,
                                   std::function<void()> onNext, std::function<void()> onRematch,
                                   std::function<GameSeatInfo(int)> seatInfo, RiichiTicker& ticker)
{
    const QWidget* screen = context->window();
    const double screenWidth = screen ? screen->width() : 420;
    auto hold = std::make_shared<RiichiResultHold>();
    // Turns a small change of the choices into a callback that applies it and rebuilds the sheet.
    // The parameter pack lets one wrapper serve both the winner's index and the toggle, which
    // takes no argument.
    const auto choose = [hold](auto change) {
        return [hold, change](auto... value) {
            if (!hold->sheet) return;
            change(hold->choice, value...);
            hold->sheet->rebuild();
        };
    };
    auto* overlay = new cards::CardsResultOverlay(
        QStringLiteral("riichi-result"), live,
        [hold, live, mySeat, onExit = std::move(onExit), onNext = std::move(onNext), onRematch = std::move(onRematch),
         seatInfo = std::move(seatInfo), ticker = &ticker, screenWidth,
         chooseWin = choose([](RiichiResultChoice& choice, int index) { choice.winIndex = index; }),
         toggleLastHand = choose([](RiichiResultChoice& choice) { choice.showLastHand = !choice.showLastHand; })](
            std::function<void()> close, QWidget*, QWidget* card) -> QWidget* {
            // The builder can run many times, so it copies its captured callbacks and moves only
            // `close`, which it is given afresh on each call.
            RiichiResultActions actions{onNext, onRematch, onExit, std::move(close), chooseWin, toggleLastHand};
            // Null until the overlay has been stored in the record. Once the overlay is visible
            // with a width, a rebuild sizes its tiles by that width; before that the window's
            // width has to do.
            const QWidget* sheet = hold->sheet;
            return new RiichiResultSheet(live->view(), live->countdown(), mySeat, seatInfo, hold->choice, std::move(actions), *ticker,
                                         &hold->tiles, card, sheet && sheet->isVisible() && sheet->width() > 0 ? sheet->width() : screenWidth);
        },
        cards::CardsResultShape{600, 0.9, true});
    // Can only follow the construction, because the builder passed to the overlay already holds
    // the record. Until this line the choice callbacks do nothing.
    hold->sheet = overlay;
    // The table went: so does its clock, which the sheet's seconds listen to.
    if (live)
        QObject::connect(live, &QObject::destroyed, overlay, [overlay] {
            overlay->rebuild();
            overlay->dismiss();
        });
    // `context` is used for the last time here, before the wait, so it need not outlive the open
    // sheet for this function's sake.
    auto task = VeradOverlayHost::of(context)->open(overlay);
    (void)co_await std::move(task);
}

} // namespace kavo::riichi
