// The Chinese checkers set-up sheet and the stored choice.
#include "games/chinese_checkers/chinese_checkers_ai_setup.h"

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_local_game.h"
#include "games/chinese_checkers/chinese_checkers_page_controls.h"
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kavo::chinese_checkers {
namespace {

// Lets the player pick a number of seats and a level, and keeps that choice in the preferences.
// readCcAiChoice supplies the starting values, showCcAiSetup builds the sheet and waits for it,
// and storeCcAiChoice writes the answer back. Inside the sheet the picker holds the seat count and
// a shared integer holds the level; a change to either runs one reload function that renews the
// opponents line and the record. Tiles and rows share a button base that animates the chosen look,
// and they measure their texts with the same fonts and wrapping they paint with.
const QString kPlayersKey = QStringLiteral("games.cc.ai_players");
const QString kLevelKey = QStringLiteral("games.cc.ai_level");
constexpr QRgb kStarOn = 0xFFFFB020;
// The same four counts readCcAiChoice accepts, so a stored choice has a tile to light up.
constexpr int kPlayerCounts[] = {2, 3, 4, 6};

// A five-pointed star in the box.
void paintStar(QPainter& painter, const QRectF& box, QRgb color)
{
    QPolygonF star;
    const QPointF c = box.center();
    const double outer = box.width() / 2;
    const double inner = outer * 0.45;
    for (int k = 0; k < 10; ++k) {
        // Ten points 36 degrees apart, outer and inner by turns. Starting at -90 puts the first
        // one at the top, because y grows downwards; the next, at -54, is an inner one. A box of
        // 15 gives radii of 7.5 and 3.375.
        const double a = (k * 36 - 90) * M_PI / 180;
        const double r = k % 2 == 0 ? outer : inner;
        star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color));
    painter.drawPolygon(star);
}

QString elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// A small text of a tile or row in up to `most` lines of the width, words kept whole; the last line ends in
// "…" only when the text needs more lines than that.
struct CcWrapped {
    QStringList lines;
    // False when the text was cut or a single word is wider than the line.
    bool whole = true;
};

// Lays the text out line by line and stops at the last line allowed, which takes the whole
// remainder and is shortened if need be. An empty text counts as whole.
CcWrapped wrapped(const QString& text, const QFont& font, double width, int most)
{
    CcWrapped out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // True for the last permitted line: with most = 2, once one line is stored. The rest is
        // taken from the source text and not from this layout line, so that what would follow is
        // counted in the elision.
        if (out.lines.size() + 1 == most) {
            const QString rest = text.mid(line.textStart()).trimmed();
            out.lines.append(elided(rest, font, width));
            // Eliding returns the text unchanged when it fits, so equality means nothing was cut.
            out.whole = out.lines.back() == rest;
            break;
        }
        // Word wrap does not split a word, so a long one can stick out of its line; that counts as
        // not whole. The half pixel allows for rounding.
        out.whole = out.whole && line.naturalTextWidth() <= width + 0.5;
        out.lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

// The lines centred on the box's middle, each aligned in the box's width as asked.
void drawWrapped(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const CcWrapped& text)
{
    const double step = QFontMetricsF(painter.font()).lineSpacing();
    // Centres the block of lines, not each line: two lines of 16 in a box 46 high start at (46 -
    // 32) / 2 = 7.
    double y = box.top() + (box.height() - step * double(text.lines.size())) / 2;
    for (const QString& line : text.lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), step), alignment | Qt::AlignVCenter, line);
        y += step;
    }
}

// The layout's name of a tile and the line of a level row take up to two lines.
constexpr int kSmallLines = 2;

// These fonts are functions so that showsTextsWhole() and the painting use the same ones; a size
// changed in one place alone would make the check wrong.
QFont tileTitleFont() { return veradPlainFont(13, 700); }
QFont tileLayoutFont() { return veradPlainFont(11, 500); }
QFont rowNameFont() { return veradPlainFont(14, 700); }
QFont rowLineFont() { return veradPlainFont(12, 500); }

} // namespace

CcAiSetupChoice readCcAiChoice(const GameAiRecord::StoreOpener& store)
{
    CcAiSetupChoice choice;
    // Without a store the choice keeps its defaults.
    if (!store) return choice;
    try {
        Preferences& preferences = store();
        const int players = int(preferences.getInt(kPlayersKey).value_or(2));
        // A count the game has no layout for falls back to 2, so a stored 5 gives 2.
        choice.players = players == 3 || players == 4 || players == 6 ? players : 2;
        // Clamped while still 64 bits wide, so a huge stored value becomes 4 and does not wrap
        // when narrowed to int. A missing one gives 2.
        choice.level = int(std::clamp<std::int64_t>(preferences.getInt(kLevelKey).value_or(2), 1, 4));
    } catch (const std::exception&) {
        // What was read so far holds; the rest keeps its default.
    }
    return choice;
}

void storeCcAiChoice(const GameAiRecord::StoreOpener& store, const CcAiSetupChoice& choice)
{
    if (!store) return;
    try {
        Preferences& preferences = store();
        // Written first, so a failure here leaves both old values in place, while a failure on the
        // next line leaves the new count with the old level.
        preferences.setInt(kPlayersKey, choice.players);
        preferences.setInt(kLevelKey, choice.level);
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
    }
}

QString ccLevelName(const QWidget* context, int level)
{
    // The names come from the shared game texts, where the four levels use the odd keys: 1, 2, 3,
    // 4 become level_1, level_3, level_5, level_7.
    return gameText(context, QStringLiteral("level_%1").arg(2 * std::clamp(level, 1, 4) - 1));
}

CcChoiceButton::CcChoiceButton(QWidget* parent) : VeradPaintedButton(parent, 0.97), chosen_(new VeradAnimation(this))
{
    setSelectable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    veradWatchScopes(this);
}

void CcChoiceButton::setChosen(bool chosen)
{
    setSelected(chosen);
    // The selected state changes at once, but the look follows over 100 ms: the value running
    // between 0 and 1 drives both the fill and the border in paintCard().
    chosen_->animateTo(chosen ? 1.0 : 0.0, std::chrono::milliseconds(100), QEasingCurve(QEasingCurve::OutCubic));
}

QRgb CcChoiceButton::fillColor() const
{
    const VeradTokens& t = gameTokens(this);
    // The soft accent is first laid over the surface to get the colour at the chosen end, then the
    // animation mixes it with the plain fill.
    return veradLerp(t.surfaceRaised, veradOver(t.accentSoft, t.surface), chosen_->value());
}

void CcChoiceButton::paintCard(QPainter& painter, double radius)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = 1.5;
    // The pen is centred on the outline, so half its width falls outside the shape; drawing in
    // from the edge keeps the border from being clipped.
    const QRectF box = QRectF(rect()).adjusted(border, border, -border, -border);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, QColor::fromRgba(fillColor()));
    // The border is always drawn, with its opacity tied to the animation, so at 0 it is invisible
    // and the card does not change size when chosen.
    painter.setPen(QPen(QColor::fromRgba(veradWithAlpha(t.accent, chosen_->value())), border));
    painter.drawPath(shape);
    paintFocusRing(painter, shape);
}

CcPlayersTile::CcPlayersTile(int players, QWidget* parent)
    : CcChoiceButton(parent), players_(players), title_(ccText(parent, QStringLiteral("players_n"), {GameTextArg(QStringLiteral("n"), players)})),
      layout_(ccText(parent, QStringLiteral("layout_%1").arg(players)))
{
    setObjectName(QStringLiteral("cc-players-%1").arg(players));
    setAccessibleName(title_ + QStringLiteral(", ") + layout_);
    icon_ = new CcLayoutIcon(players, this);
    veradHideFromAccessibility(icon_);
    // The hinted width is ignored, so the tiles share the row evenly through their equal stretch,
    // whatever their texts need.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize CcPlayersTile::sizeHint() const { return {84, 112}; }

bool CcPlayersTile::showsTextsWhole() const
{
    // The 8 px taken off are the margins of paintButton(), 4 on each side; both places must change
    // together. A tile 84 wide leaves 76 for text.
    return QFontMetricsF(tileTitleFont()).horizontalAdvance(title_) <= width() - 8 &&
           wrapped(layout_, tileLayoutFont(), width() - 8, kSmallLines).whole;
}

void CcPlayersTile::resizeEvent(QResizeEvent*) { icon_->move((width() - icon_->width()) / 2, 10); }

void CcPlayersTile::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    paintCard(painter, 16);
    const QFont bold = tileTitleFont();
    painter.setFont(bold);
    painter.setPen(QColor::fromRgba(isSelected() ? t.accent : t.ink));
    painter.drawText(QRectF(4, 56, width() - 8, 20), Qt::AlignCenter, elided(title_, bold, width() - 8));
    const QFont small = tileLayoutFont();
    painter.setFont(small);
    painter.setPen(QColor::fromRgba(t.inkSecondary));
    const CcWrapped layout = wrapped(layout_, small, width() - 8, kSmallLines);
    // Starts right below the title's band, which ends at 76, and leaves 6 px at the bottom: a tile
    // 112 high gives the layout name 30 px.
    painter.drawText(QRectF(4, 76, width() - 8, height() - 82), Qt::AlignHCenter | Qt::AlignTop, layout.lines.join(u'\n'));
}

CcPlayersPicker::CcPlayersPicker(int value, QWidget* parent) : QWidget(parent), value_(value)
{
    setObjectName(QStringLiteral("cc-players"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const int players : kPlayerCounts) {
        auto* tile = new CcPlayersTile(players, this);
        tile->setChosen(players == value_);
        connect(tile, &QAbstractButton::clicked, this, [this, players] {
            // The value is set before the signal goes out, because the sheet's reload reads it
            // back from the picker.
            setValue(players);
            emit changed(players);
        });
        row->addWidget(tile, 1);
        tiles_.push_back(tile);
    }
}

// Sends no signal, so setting the value from code does not reach listeners of changed().
void CcPlayersPicker::setValue(int value)
{
    value_ = value;
    for (CcPlayersTile* tile : tiles_) tile->setChosen(tile->players() == value_);
}

CcPlayersTile* CcPlayersPicker::tile(int players) const
{
    for (CcPlayersTile* tile : tiles_) {
        if (tile->players() == players) return tile;
    }
    // Reached for a count without a tile, such as 5, so callers must allow for null.
    return nullptr;
}

CcLevelRow::CcLevelRow(int level, QWidget* parent)
    : CcChoiceButton(parent), level_(level), name_(ccLevelName(parent, level)), line_(ccText(parent, QStringLiteral("level_sub_%1").arg(level)))
{
    setObjectName(QStringLiteral("cc-level-%1").arg(level));
    setAccessibleName(name_ + QStringLiteral(", ") + line_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize CcLevelRow::sizeHint() const { return {320, 46}; }

QRectF CcLevelRow::lineBox() const
{
    // Repeats the steps of paintButton(): margin 14, four stars of 15 + 2, gap 10, then the name
    // with 2 spare and a gap of 12. A name 50 wide gives x = 156, which in a row 320 wide leaves
    // 150 for the line. The two must be kept in step.
    const double x = 14 + 4 * 17 + 10 + QFontMetricsF(rowNameFont()).horizontalAdvance(name_) + 2 + 12;
    // A long name in a narrow row could make the width negative; it is held at 0.
    return {x, 0, std::max(0.0, width() - 14 - x), double(height())};
}

bool CcLevelRow::showsTextsWhole() const { return wrapped(line_, rowLineFont(), lineBox().width(), kSmallLines).whole; }

void CcLevelRow::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    paintCard(painter, 14);
    const double star = 15;
    double x = 14;
    for (int i = 0; i < 4; ++i) {
        // The first level_ stars are lit and the rest take the line colour, so level 2 shows two
        // of four.
        paintStar(painter, QRectF(x, (height() - star) / 2, star, star), i < level_ ? kStarOn : t.line);
        x += star + 2;
    }
    x += 10;
    const QFont bold = rowNameFont();
    painter.setFont(bold);
    painter.setPen(QColor::fromRgba(isSelected() ? t.accent : t.ink));
    const double nameWidth = QFontMetricsF(bold).horizontalAdvance(name_) + 2;
    painter.drawText(QRectF(x, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, name_);
    const QFont small = rowLineFont();
    painter.setFont(small);
    painter.setPen(QColor::fromRgba(t.inkSecondary));
    const QRectF box = lineBox();
    drawWrapped(painter, box, Qt::AlignRight, wrapped(line_, small, box.width(), kSmallLines));
}

QCoro::Task<std::optional<CcAiSetupChoice>> showCcAiSetup(QWidget* context, CcAiSetupChoice initial, GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("cc-ai-setup"));
    QWidget* card = sheet->card;
    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    const bool dark = gameTokens(context).isDark();
    for (const int color : {0, 2, 4}) heading->addWidget(new CcMarbleIcon(color, 24, dark, card));
    heading->addSpacing(6);
    auto* title = gameSheetText(ccText(context, QStringLiteral("title")) + QStringLiteral(" · ") + ccText(context, QStringLiteral("ai_title")), 19,
                                800, gameInk, Qt::AlignLeading | Qt::AlignVCenter, card);
    title->setObjectName(QStringLiteral("cc-ai-setup-title"));
    heading->addWidget(title, 1);
    // The rules button calls back later, when the widget that opened the sheet may be gone.
    const QPointer<QWidget> caller(context);
    auto* rules = new GameIconButton(VeradGlyph::help, gameText(context, QStringLiteral("rules")), gameInkSecondary, [caller] {
        if (caller) (void)showCcRules(caller);
    });
    rules->setObjectName(QStringLiteral("cc-ai-rules"));
    heading->addWidget(rules);
    sheet->column->addLayout(heading);

    auto* playersLine = new QHBoxLayout;
    playersLine->addWidget(gameSheetText(ccText(context, QStringLiteral("players")), 13, 700, gameInkSecondary,
                                         Qt::AlignLeading | Qt::AlignVCenter, card));
    QLabel* versus = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignTrailing | Qt::AlignVCenter, card);
    versus->setObjectName(QStringLiteral("cc-ai-versus"));
    playersLine->addWidget(versus);
    sheet->column->addSpacing(4);
    sheet->column->addLayout(playersLine);
    auto* picker = new CcPlayersPicker(initial.players, card);
    sheet->column->addWidget(picker);

    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    std::vector<CcLevelRow*> rows;
    // Shared, because the row clicks write it while reload and the start button read it; plain
    // captured copies would drift apart.
    auto level = std::make_shared<int>(std::clamp(initial.level, 1, 4));
    for (int l = 1; l <= 4; ++l) {
        auto* row = new CcLevelRow(l, card);
        row->setChosen(l == *level);
        sheet->column->addWidget(row);
        rows.push_back(row);
    }
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, card);
    record->setObjectName(QStringLiteral("cc-ai-record"));
    sheet->column->addSpacing(4);
    sheet->column->addWidget(record);
    // Renews both labels from the current seats and level. The record is kept per pair of the two,
    // so changing either shows other counts. With four seats the opponents line says 3.
    const std::function<void()> reload = [record, versus, picker, level, store] {
        const int players = picker->value();
        versus->setText(players == 2 ? ccText(versus, QStringLiteral("you_vs_1"))
                                     : ccText(versus, QStringLiteral("you_vs_n"), {GameTextArg(QStringLiteral("n"), players - 1)}));
        const CcAiResults counts = CcAiRecord::get(store, players, *level);
        const QString line = counts.played > 0 ? gameText(record, QStringLiteral("games_played"), {GameTextArg(QStringLiteral("n"), counts.played)}) +
                                                         QStringLiteral(" \u00B7 ") +
                                                         ccText(record, QStringLiteral("wins_n"), {GameTextArg(QStringLiteral("n"), counts.wins)})
                                               : ccText(record, QStringLiteral("record_none"));
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") + line);
    };
    // Both labels were made empty, so this first run fills them before the sheet is shown.
    reload();
    // The label is the context object, so the connection ends with it and reload cannot touch a
    // deleted label.
    QObject::connect(picker, &CcPlayersPicker::changed, record, reload);
    for (CcLevelRow* row : rows) {
        QObject::connect(row, &QAbstractButton::clicked, record, [row, rows, level, reload] {
            *level = row->level();
            // The level is already the new one here; each row is set, which clears the old choice
            // as well as marking the new.
            for (CcLevelRow* other : rows) other->setChosen(other == row);
            reload();
        });
    }
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    start->setObjectName(QStringLiteral("cc-ai-start"));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, picker, level] {
        // The order, seats then level, is the contract with the unpacking after the wait.
        sheet->dismiss(QVariant(QVariantList{picker->value(), *level}));
    });
    auto opened = openGameAiSetup(context, sheet);
    const std::optional<QVariantList> values = co_await std::move(opened);
    // No values means the sheet was closed without Start, and the caller then opens nothing.
    if (!values) co_return std::nullopt;
    // Reads just the returned list and not the picker, as the sheet's widgets may be gone by now.
    co_return CcAiSetupChoice{values->value(0).toInt(), values->value(1).toInt()};
}

} // namespace kavo::chinese_checkers
