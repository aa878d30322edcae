/*
 * Turns a finished hand's DdzView into two sheets, the result and the multiplier breakdown.
 * DdzResultModel::of settles the texts, colours, rows and buttons first, and the DdzResultSheet
 * constructor then lays that model out from top to bottom. The header measures the numeric columns
 * before any ResultRow is made, so the painted cells line up under it. showDdzResult builds its
 * sheet from a live view inside an overlay, while showDdzMultiplier lists the lines of
 * ddzMultiplierLines from its own copy of the view. Both are coroutines that finish when their
 * overlay's task does.
 */
#include "games/doudizhu/ddz_result_sheet.h"

#include "games/cards/cards_hand.h"
#include "games/cards/cards_result_actions.h"
#include "games/cards/cards_result_overlay.h"
#include "games/cards/cards_result_parts.h"
#include "games/cards/cards_table_widgets.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/doudizhu/ddz_table.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::doudizhu {
namespace {

// Positive hand scores are red and negative ones green, so red is no sign of a loss here. The red
// also inks the value of a hot chip, and the amber marks a won or decided title.
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kGainRed = 0xFFE11D48;
constexpr QRgb kLossGreen = 0xFF16A34A;

// Keys are plain Latin-1 literals, which lets the callers choose between two keys with a ternary
// and no QStringLiteral around each.
QString sheetText(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return ddzText(context, QString::fromLatin1(key), args);
}

// Wraps a constant colour as a role that ignores the tokens it is given, so the text keeps the
// same colour in the light and the dark theme.
GameLineText::Role fixedRole(QRgb colour)
{
    return [colour](const VeradTokens&) { return colour; };
}

// A chip of the result sheet: the label in secondary ink and the value in bold.
class ResultChip final : public QWidget {
public:
    // The chip is stored before the size is asked for, because sizeHint measures the stored texts.
    // The size is then fixed, so the chip does not follow a later font change.
    ResultChip(DdzResultChip chip, QWidget* parent) : QWidget(parent), chip_(std::move(chip))
    {
        setObjectName(QStringLiteral("ddz-result-chip"));
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        // Padding 10, label, gap 6, value, padding 10: a label 30 wide and a value 20 wide make
        // 76. paintEvent places the texts with the same 10 and 6, so the two must change together.
        const double w = 10 + QFontMetricsF(labelFont()).horizontalAdvance(chip_.label) + 6 +
                         QFontMetricsF(valueFont()).horizontalAdvance(chip_.value) + 10;
        return QSizeF(w, 28).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QRgb back = t.surfaceRaised;
        QRgb value = t.ink;
        // Strong wins over hot when a chip carries both flags; a chip with neither keeps the
        // raised surface and the normal ink.
        if (chip_.strong) {
            back = cards::cardsOver(t.accentSoft, t.surface);
            value = t.accent;
        } else if (chip_.hot) {
            // The dark theme lays a thin tint over the surface, alpha 0x2E or about 18 percent;
            // the light theme takes the same pink at full opacity.
            back = t.isDark() ? cards::cardsOver(0x2EFFE4E6, t.surface) : 0xFFFFE4E6;
            value = kGainRed;
        }
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(back), 9);
        painter.setFont(labelFont());
        painter.setPen(QColor::fromRgba(t.inkSecondary));
        const double lw = QFontMetricsF(labelFont()).horizontalAdvance(chip_.label);
        painter.drawText(QRectF(10, 0, lw + 1, height()), Qt::AlignVCenter, chip_.label);
        painter.setFont(valueFont());
        painter.setPen(QColor::fromRgba(value));
        painter.drawText(QRectF(10 + lw + 6, 0, width(), height()), Qt::AlignVCenter, chip_.value);
    }

private:
    QFont labelFont() const
    {
        QFont f = font();
        f.setPixelSize(12);
        return f;
    }
    QFont valueFont() const
    {
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        return f;
    }
    DdzResultChip chip_;
};

// The numeric columns' widths: at least the table's own, and as wide as a column's header needs.
struct ResultColumns {
    // These are minimums. The sheet's header may raise them before the rows get their copy, and a
    // row keeps that copy for its lifetime.
    int multiplier = 58;
    int hand = 62;
    int total = 62;
};

// One seat's row: avatar, name with role, the multiplier, hand and total cells, and the cards left.
class ResultRow final : public QWidget {
public:
    // A row without cards is 50 high. With cards it grows by their height and 8 below them, so a
    // card row 37 high makes 95. The painted texts all stay in the top 50, which leaves the space
    // beneath to the cards.
    ResultRow(const DdzResultRow& row, bool totals, ResultColumns columns, const GameSeatInfo& seat, QWidget* parent)
        : QWidget(parent), row_(row), totals_(totals), columns_(columns)
    {
        setObjectName(QStringLiteral("ddz-result-row-%1").arg(row.seat));
        cards::cardsResultFace(this, seat);
        double h = 50;
        if (!row.cards.empty()) {
            auto* cards = new cards::DdzCardRow(row.cards, 26, 0.42, 20, cards::DdzRowAlign::start, this);
            cards->move(10 + 42, 50);
            h += cards->height() + 8;
        }
        setMinimumHeight(int(h));
        setMinimumWidth(300);
    }

    [[nodiscard]] const DdzResultRow& row() const { return row_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The own row is tinted with the accent and opaque, while the others let the sheet show
        // through at 60 percent.
        QColor back = QColor::fromRgba(row_.own ? cards::cardsOver(t.accentSoft, t.surface) : t.surfaceRaised);
        if (!row_.own) back.setAlphaF(0.6);
        painter.setBrush(back);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        const double right = width() - 10;
        // The cells are laid from the right edge leftwards: x is the right edge of the next cell,
        // and what remains to its left belongs to the name. The 10 at the edge equals the header's
        // right margin, without which the cells would shift against their titles.
        double x = right;
        QFont heavy = font();
        heavy.setPixelSize(15);
        heavy.setWeight(QFont::Black);
        QFont plain = font();
        plain.setPixelSize(14);
        // The total takes room only when there is one. The header shows its total column under the
        // same condition, the view having totals, so both sides drop the column together.
        if (row_.total) {
            painter.setFont(plain);
            painter.setPen(QColor::fromRgba(t.ink));
            painter.drawText(QRectF(x - columns_.total, 8, columns_.total, 34), Qt::AlignRight | Qt::AlignVCenter, *row_.total);
            x -= columns_.total;
        }
        painter.setFont(heavy);
        // A colour of 0 means none was chosen, as for a score of zero or a hand without scores,
        // and falls back to the secondary ink.
        painter.setPen(QColor::fromRgba(row_.handColor ? row_.handColor : t.inkSecondary));
        painter.drawText(QRectF(x - columns_.hand, 8, columns_.hand, 34), Qt::AlignRight | Qt::AlignVCenter, row_.hand);
        x -= columns_.hand;
        painter.setFont(plain);
        painter.setPen(QColor::fromRgba(t.inkSecondary));
        painter.drawText(QRectF(x - columns_.multiplier, 8, columns_.multiplier, 34), Qt::AlignRight | Qt::AlignVCenter, row_.multiplier);
        x -= columns_.multiplier;
        const double left = 10 + 34 + 10;
        QFont name = font();
        name.setPixelSize(14);
        name.setWeight(QFont::DemiBold);
        painter.setFont(name);
        painter.setPen(QColor::fromRgba(t.ink));
        // With the default widths and a total, a row 300 wide leaves x at 290 - 62 - 62 - 58 =
        // 108, so the name gets 108 - 54 - 4 = 50 before it is elided. The max keeps the width
        // from going negative when the columns are wider still.
        const QString label = QFontMetricsF(name).elidedText(row_.label, Qt::ElideRight, std::max(0.0, x - left - 4));
        painter.drawText(QRectF(left, 6, x - left, 20), Qt::AlignLeft | Qt::AlignVCenter, label);
        // The second line flows to the right from y2x, each drawn part moving it past itself. A
        // role text 24 wide moves it from 54 to 74 for the hat, then to 104, where the doubling
        // tag starts.
        double y2x = left;
        // The test asks whether the role is known, not whether it is the landlord's; the value
        // inside decides that. Without a landlord in the view neither hat nor role text is drawn.
        if (row_.landlord) {
            painter.save();
            painter.translate(y2x, 28);
            cards::DdzHatPainter{*row_.landlord ? DdzHat::landlord : DdzHat::farmer}.paint(painter, QSizeF(16, 14.4));
            painter.restore();
            y2x += 20;
            QFont role = font();
            role.setPixelSize(12);
            painter.setFont(role);
            painter.setPen(QColor::fromRgba(t.inkSecondary));
            const QString text = ddzText(this, *row_.landlord ? QStringLiteral("landlord") : QStringLiteral("farmer"));
            painter.drawText(QRectF(y2x, 26, 120, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
            y2x += QFontMetricsF(role).horizontalAdvance(text) + 6;
        }
        if (row_.doubled) {
            cards::DdzTag::paintTag(painter, QPointF(y2x, 27), QStringLiteral("×2"), 0xFFE11D48, 0xFFFFFFFF);
            y2x += cards::DdzTag::sizeOf(QStringLiteral("×2")).width() + 6;
        }
        if (row_.forfeited) {
            // The seat that ran away.
            painter.save();
            painter.translate(y2x, 27);
            paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::leave), 15, t.danger, {}, QSizeF(16, 16), devicePixelRatioF());
            painter.restore();
        }
    }

private:
    DdzResultRow row_;
    bool totals_;
    ResultColumns columns_;
};

} // namespace

// Works from the view alone and keeps no reference to it, so the model stays valid after the view
// changes. The context serves only to look up texts.
DdzResultModel DdzResultModel::of(const QWidget* context, const DdzView& v, int mySeat,
                                  const std::function<GameSeatInfo(int)>& seatInfo)
{
    DdzResultModel m;
    // Any seat outside 0 to 2 is a spectator, who never counts as winner and gets neither a
    // rematch button nor a forfeit note.
    m.spectator = mySeat < 0 || mySeat > 2;
    const auto inWinners = [&v](int seat) { return std::find(v.winners.begin(), v.winners.end(), seat) != v.winners.end(); };
    m.won = !m.spectator && inWinners(mySeat);
    // Stays empty when the winning side is neither of the two, and a spectator then reads the
    // neutral title in plain ink.
    std::optional<QString> sideText;
    if (v.winnerSide == "landlord") sideText = sheetText(context, "win_landlord");
    else if (v.winnerSide == "farmers") sideText = sheetText(context, "win_farmers");
    // A rematch needs a seat, a view of version 2 or later and a hand that did not end by forfeit.
    // The button, the status line and the forfeit note all follow from this one condition.
    const bool canRematch = !m.spectator && v.version >= 2 && v.reason != std::optional<std::string>("forfeit");
    const cards::CardsRematchProgress rematch = cards::cardsRematchProgress(v.rematch, v.bots, mySeat);

    // An optional bool with three outcomes: empty shows no hat, true the landlord's and false the
    // farmer's. A player sees the hat of the own role whether won or lost; a spectator sees the
    // winners' hat, the landlord's unless the farmers won.
    if (v.landlord) {
        if (m.spectator) m.landlordHat = v.winnerSide != std::optional<std::string>("farmers");
        else m.landlordHat = *v.landlord == mySeat;
    }
    if (m.spectator) {
        m.title = sideText.value_or(sheetText(context, "hand_over"));
        m.titleAmber = sideText.has_value();
    } else {
        m.title = gameText(context, m.won ? QStringLiteral("you_won") : QStringLiteral("you_lost"));
        m.titleAmber = m.won;
        m.side = sideText;
    }
    // Both the reason and the seat are needed here, because the seat's name goes into the text.
    // Without a landlord the hand ended during the bidding and has its own wording.
    if (v.reason == std::optional<std::string>("forfeit") && v.forfeit) {
        m.reason = sheetText(context, v.landlord ? "reason_forfeit" : "reason_forfeit_bidding",
                             {{QStringLiteral("name"), cards::cardsResultSeat(seatInfo, *v.forfeit).label}});
    } else {
        // The first seat with no cards left is the one that went out. If every seat still holds
        // cards, the reason stays empty and the sheet leaves the line out.
        for (int s = 0; s < 3; ++s) {
            if (v.handCounts[std::size_t(s)] != 0) continue;
            const QString name = s == mySeat ? gameText(context, QStringLiteral("you")) : cards::cardsResultSeat(seatInfo, s).label;
            m.reason = sheetText(context, "reason_out", {{QStringLiteral("name"), name}});
            break;
        }
    }
    // Any value other than anti_spring counts as a spring. Tag and text are set together, and the
    // sheet relies on it: it tests only the tag before it reads both.
    if (v.spring) {
        const bool anti = *v.spring == "anti_spring";
        m.springTag = sheetText(context, anti ? "fx_anti_spring" : "fx_spring");
        m.springColor = anti ? 0xFF3A86FF : 0xFFFF4D8D;
        m.springText = sheetText(context, anti ? "anti_spring_desc" : "spring_desc");
    }
    // Base, bid and common factor always get a chip once there is a multiplier; bombs, rocket and
    // spring only when they occurred, so a quiet hand shows three chips and the fullest one six.
    if (v.multiplier) {
        const DdzMultiplier& x = *v.multiplier;
        m.chips.push_back({sheetText(context, "m_base"), QString::number(v.base)});
        m.chips.push_back({sheetText(context, "m_bid"), QStringLiteral("×%1").arg(x.bid)});
        if (x.bombs > 0)
            m.chips.push_back({sheetText(context, "m_bombs"), QStringLiteral("×%1").arg(qint64(1) << std::min(x.bombs, 62)), true});
        if (x.rocket > 0) m.chips.push_back({sheetText(context, "m_rocket"), QStringLiteral("×2"), true});
        if (x.spring > 0) m.chips.push_back({sheetText(context, "m_spring"), QStringLiteral("×2"), true});
        m.chips.push_back({sheetText(context, "m_common"), QStringLiteral("×%1").arg(x.common), false, true});
    }
    m.totals = v.totals.has_value();
    // The order comes from the helper, so a row's place says nothing about its seat; row.seat
    // carries it to the sheet, which uses it to fetch the seat's info.
    for (const int s : cards::cardsResultOrder(mySeat, 3)) {
        DdzResultRow row;
        row.seat = s;
        row.own = s == mySeat;
        row.label = cards::cardsResultSeat(seatInfo, s).label;
        if (row.own) row.label += QStringLiteral(" (") + gameText(context, QStringLiteral("you")) + u')';
        if (v.landlord) row.landlord = *v.landlord == s;
        // A seat that has not answered the doubling counts as not doubled.
        row.doubled = v.doubles[std::size_t(s)].value_or(false);
        // Compares an optional with a seat: an empty one equals no seat, so no row is marked
        // unless someone forfeited.
        row.forfeited = v.forfeit == s;
        row.multiplier = v.multiplier ? QStringLiteral("×%1").arg(v.multiplier->seats[std::size_t(s)]) : QStringLiteral("—");
        // The size check covers a score list shorter than three. A seat without a score gets a
        // tick if it is among the winners and a dash otherwise, and no colour.
        if (v.scores && std::size_t(s) < v.scores->size()) {
            const int score = (*v.scores)[std::size_t(s)];
            row.hand = cards::cardsSignedText(score);
            row.handColor = score > 0 ? kGainRed : score < 0 ? kLossGreen : 0;
        } else {
            row.hand = inWinners(s) ? QStringLiteral("✓") : QStringLiteral("—");
        }
        if (v.totals) row.total = cards::cardsSignedText((*v.totals)[std::size_t(s)]);
        // Once the hands are revealed each row shows its seat's cards. Before that only the own
        // hand is known, and the other rows stay without cards at their smaller height.
        if (v.revealed) row.cards = (*v.revealed)[std::size_t(s)];
        else if (row.own) row.cards = v.hand;
        m.rows.push_back(std::move(row));
    }
    if (canRematch)
        m.rematchStatus = rematch.line([context](const char* key, const GameTextArgs& args) { return sheetText(context, key, args); },
                                       [&seatInfo](int seat) { return cards::cardsResultSeat(seatInfo, seat).label; });
    // With a seat and version 2 or later, the only condition of canRematch left to fail is the
    // forfeit, so the note appears for that reason alone. Older views get neither a button nor a
    // note.
    if (!canRematch && v.version >= 2 && !m.spectator) m.forfeitNote = sheetText(context, "rematch_forfeit");
    m.watchButton = m.spectator;
    m.rematchButton = canRematch;
    // After the own agreement the button stays visible but changes its label and is disabled, so
    // the rematch cannot be asked for twice from this sheet.
    m.rematchLabel = rematch.ownReady ? sheetText(context, "rematch_ready") : gameText(context, QStringLiteral("rematch"));
    m.rematchEnabled = canRematch && !rematch.ownReady;
    return m;
}

// The model is made in the base's initialiser, so its texts are looked up through the parent; this
// widget is not built yet at that point. seatInfo is only lent to it and is used again for the
// rows below.
DdzResultSheet::DdzResultSheet(const DdzView& view, int mySeat, std::function<GameSeatInfo(int)> seatInfo,
                               std::function<void()> onRematch, std::function<void()> onClose,
                               std::function<void()> onLeave, QWidget* parent)
    : CardsResultSheetOf(QStringLiteral("ddz-result-sheet"), DdzResultModel::of(parent, view, mySeat, seatInfo), parent)
{
    QColor darkWarm = QColor::fromRgba(0xFFFFE7A8);
    darkWarm.setAlphaF(0.22);
    QVBoxLayout* column = bandedColumn(120, darkWarm);
    // Every widget of the sheet takes the card as its parent, so Qt deletes them with it.
    QWidget* card = column->parentWidget();

    auto* titleRow = new QHBoxLayout;
    if (model_.landlordHat) titleRow->addWidget(ddzHatIcon(*model_.landlordHat ? DdzHat::landlord : DdzHat::farmer, 40, card));
    auto* title = new GameLineText(model_.title, 28, 900,
                                   model_.titleAmber ? fixedRole(kAmber) : GameLineText::Role(gameInkSecondary), card);
    title->setObjectName(QStringLiteral("ddz-result-title"));
    if (model_.spectator) title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    if (model_.side) column->addWidget(new GameLineText(*model_.side, 15, 600, gameInkSecondary, card));
    if (model_.reason) {
        auto* reason = new GameLineText(*model_.reason, 14, 400, gameInkSecondary, card);
        reason->setObjectName(QStringLiteral("ddz-result-reason"));
        column->addWidget(reason);
    }
    if (model_.springTag) {
        auto* spring = new QHBoxLayout;
        spring->addWidget(new cards::DdzTag(*model_.springTag, model_.springColor, 0xFFFFFFFF, card));
        spring->addWidget(new GameLineText(*model_.springText, 13, 400, gameInkSecondary, card), 1);
        column->addLayout(spring);
    }
    // The chips wrap, centred, three to a line.
    for (std::size_t first = 0; first < model_.chips.size(); first += 3) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        chips->addStretch(1);
        // The min ends the last line at the vector's end: four chips make one line of three and
        // one of a single chip.
        for (std::size_t i = first; i < std::min(first + 3, model_.chips.size()); ++i) chips->addWidget(new ResultChip(model_.chips[i], card));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    auto* head = new QHBoxLayout;
    // Starts at the default widths and is raised by the header calls below. The rows copy it, so
    // they must be made after the header, or their cells would keep the defaults.
    ResultColumns widths;
    // A numeric header widens its column to its whole text and a gap before it; the rows' cells follow.
    const auto header = [card](const QString& text, int* width) {
        auto* label = new GameLineText(text, 11, 600, gameInkMuted, card);
        // A header text 70 wide asks for 78, which widens the multiplier column from 58 to 78; one
        // 40 wide leaves it at 58. The player's header passes null and takes the stretch instead.
        if (width) {
            *width = std::max(*width, label->sizeHint().width() + 8);
            label->setFixedWidth(*width);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return label;
    };
    head->setContentsMargins(10, 4, 10, 0);
    // No spacing between the headers, because the rows paint their cells edge to edge.
    head->setSpacing(0);
    head->addWidget(header(sheetText(this, "col_player"), nullptr), 1);
    head->addWidget(header(sheetText(this, "multiplier"), &widths.multiplier));
    head->addWidget(header(sheetText(this, "col_hand"), &widths.hand));
    if (model_.totals) head->addWidget(header(sheetText(this, "col_total"), &widths.total));
    column->addLayout(head);
    for (const DdzResultRow& row : model_.rows)
        column->addWidget(new ResultRow(row, model_.totals, widths, cards::cardsResultSeat(seatInfo, row.seat), card));
    if (model_.rematchStatus) {
        auto* status = new GameLineText(*model_.rematchStatus, 14, 600, gameAccent, card);
        status->setObjectName(QStringLiteral("ddz-result-status"));
        column->addWidget(status);
    }
    if (model_.forfeitNote) {
        auto* note = new GameLineText(*model_.forfeitNote, 13, 400, gameInkSecondary, card);
        note->setObjectName(QStringLiteral("ddz-result-forfeit"));
        column->addWidget(note);
    }
    // Watching and rematch never come together: the first needs a spectator and the second a
    // seated player. What is not set stays empty.
    cards::CardsResultActions actions{QStringLiteral("ddz-result-"), std::nullopt, gameText(this, QStringLiteral("back"))};
    if (model_.watchButton) actions.watch = sheetText(this, "keep_watching");
    if (model_.rematchButton) actions.rematch = model_.rematchLabel;
    actions.rematchEnabled = model_.rematchEnabled;
    // The three callbacks share one type, so a swapped order would still compile. Here it is
    // close, leave, rematch, unlike the constructor's rematch, close, leave.
    column->addLayout(cards::cardsResultActions(actions, onClose, onLeave, onRematch, card));
}

// Returns an empty list when the view has no multiplier. Unlike the chips of the result sheet, it
// lists bombs, rocket and spring even when they did not occur, as ×1.
std::vector<DdzMultiplierLine> ddzMultiplierLines(const QWidget* context, const DdzView& view, int mySeat)
{
    std::vector<DdzMultiplierLine> lines;
    if (!view.multiplier) return lines;
    const DdzMultiplier& x = *view.multiplier;
    const auto times = [](std::int64_t n) { return QStringLiteral("×%1").arg(n); };
    lines.push_back({sheetText(context, "m_base"), QString::number(view.base)});
    lines.push_back({sheetText(context, "m_bid"), times(x.bid)});
    // Each bomb doubles: none gives ×1, and two give ×4 (2) with the count behind it. The shift
    // stops at 62, since a 63rd would reach the sign bit of the 64-bit value.
    lines.push_back({sheetText(context, "m_bombs"),
                     x.bombs == 0 ? QStringLiteral("×1") : times(std::int64_t(1) << std::min(x.bombs, 62)) + QStringLiteral(" (%1)").arg(x.bombs)});
    lines.push_back({sheetText(context, "m_rocket"), x.rocket < 1 ? QStringLiteral("×1") : QStringLiteral("×2")});
    lines.push_back({sheetText(context, "m_spring"), x.spring < 1 ? QStringLiteral("×1") : QStringLiteral("×2")});
    // A line without texts whose last flag makes it the divider between the single factors and the
    // results.
    lines.push_back({QString(), QString(), false, true});
    lines.push_back({sheetText(context, "m_common"), times(x.common), true});
    if (x.capped) lines.push_back({sheetText(context, "m_capped"), times(x.cap.value_or(128)), true});
    QStringList doubles;
    for (const int d : x.doubles) doubles << times(d);
    lines.push_back({sheetText(context, "m_doubles"), doubles.join(QStringLiteral(" / "))});
    // A seated player reads only the own multiplier. For a spectator all the seats' multipliers
    // are joined in one line, such as ×4 / ×2 / ×2.
    if (mySeat >= 0 && mySeat < 3) {
        lines.push_back({sheetText(context, "m_yours"), times(x.seats[std::size_t(mySeat)]), true});
    } else {
        QStringList seats;
        for (const int s : x.seats) seats << times(s);
        lines.push_back({sheetText(context, "m_seats"), seats.join(QStringLiteral(" / ")), true});
    }
    return lines;
}

// The overlay's builder keeps the raw live pointer and reads the view when it is called, so live
// must stay valid for as long as the builder can run.
QCoro::Task<void> showDdzResult(QWidget* context, int mySeat, std::function<void()> onLeave,
                                std::function<void()> onRematch, std::function<GameSeatInfo(int)> seatInfo,
                                DdzLiveView* live)
{
    auto* overlay = new cards::CardsResultOverlay(
        QStringLiteral("ddz-result"), live,
        [live, mySeat, onLeave = std::move(onLeave), onRematch = std::move(onRematch), seatInfo = std::move(seatInfo)](
            std::function<void()> close, QWidget*, QWidget* card) -> QWidget* {
            // The callbacks are passed on as copies, so the builder can run again with them
            // intact; only close, which arrives with each call, is moved. The order of the last
            // three matters, as they are all of the same type.
            return new DdzResultSheet(live->view(), mySeat, seatInfo, onRematch, std::move(close), onLeave, card);
        });
    auto task = VeradOverlayHost::of(context)->open(overlay);
    (void)co_await std::move(task);
}

// The view is taken by value, so the coroutine owns it and the sheet shows the numbers of the
// moment it was opened. Without a multiplier only the title and the formula remain.
QCoro::Task<void> showDdzMultiplier(QWidget* context, int mySeat, DdzView view)
{
    auto* sheet = new GameSheet(QStringLiteral("ddz-multiplier"), GameSheet::Place::bottom);
    sheet->column->addWidget(new GameLineText(ddzText(context, QStringLiteral("multiplier_detail")), 20, 800, gameInk, sheet->card));
    for (const DdzMultiplierLine& line : ddzMultiplierLines(context, view, mySeat)) {
        if (line.divider) {
            auto* divider = new QWidget(sheet->card);
            divider->setFixedHeight(1);
            divider->setObjectName(QStringLiteral("ddz-multiplier-divider"));
            // A plain child widget does not fill itself with its palette's window colour by
            // default; without this the divider would be invisible.
            divider->setAutoFillBackground(true);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, QColor::fromRgba(gameTokens(context).line));
            divider->setPalette(palette);
            sheet->column->addWidget(divider);
            continue;
        }
        auto* row = new QHBoxLayout;
        // The label takes the stretch, which pushes the values to the right edge. Strong lines get
        // a bolder label and the accent for their value.
        row->addWidget(new GameLineText(line.label, 14, line.strong ? 700 : 400, line.strong ? gameInk : gameInkSecondary, sheet->card), 1);
        auto* value = new GameLineText(line.value, 14, 700, line.strong ? gameAccent : gameInk, sheet->card);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        sheet->column->addLayout(row);
    }
    sheet->column->addWidget(gameSheetText(ddzText(context, QStringLiteral("m_formula")), 13, 400, gameInkSecondary,
                                           Qt::AlignLeft, sheet->card));
    auto task = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(task);
}

} // namespace kavo::doudizhu
