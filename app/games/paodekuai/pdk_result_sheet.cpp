/*
 * Turns a finished hand into its result sheet in two steps. PdkResultModel::of reduces the room's
 * view, the viewer's seat and the seat names to plain texts, flags and rows, and the
 * PdkResultSheet constructor lays that model out without looking at the view again. Scores and
 * totals come straight from the view, while the chips that explain them come from a local
 * settlement and drop their point figures when the two disagree. showPdkResult ties this to the
 * live room by handing the overlay a builder that reads the current view on every call.
 */
#include "games/paodekuai/pdk_result_sheet.h"

#include "games/cards/cards_hand.h"
#include "games/cards/cards_result_actions.h"
#include "games/cards/cards_result_overlay.h"
#include "games/cards/cards_result_parts.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/pdk_strings.h"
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
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::paodekuai {
namespace {

constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kGainRed = 0xFFE11D48;
constexpr QRgb kLossGreen = 0xFF16A34A;
// Shared by the header labels and the painted numbers of ResultRowView, so both columns change
// width together.
constexpr int kColumn = 64;

QString word(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return pdkText(context, QString::fromLatin1(key), args);
}

// Replaces the alpha and keeps the colour: opacity 0.2 gives lround(51) = 0x33, so 0xFFFFE4E6
// becomes 0x33FFE4E6. The opacity must lie between 0 and 1, since a larger product would lose its
// high bits in the shift.
QRgb withAlpha(QRgb colour, double opacity) { return (colour & 0x00FFFFFF) | (QRgb(std::lround(255 * opacity)) << 24); }

// One chip: 12 px bold on a 9-radius pill in its tone.
class ResultChipView final : public QWidget {
public:
    // The chip is moved into the member first, so the body reads chip_ and not the emptied
    // parameter. The size is measured once here, 8 px of padding on either side of the text, and
    // ResultRowView::arrange relies on it for wrapping.
    ResultChipView(PdkResultChip chip, QWidget* parent) : QWidget(parent), chip_(std::move(chip))
    {
        setObjectName(QStringLiteral("pdk-result-chip"));
        setAccessibleName(chip_.text);
        setFixedSize(QSizeF(QFontMetricsF(chipFont()).horizontalAdvance(chip_.text) + 16, 22).toSize());
    }
    [[nodiscard]] const PdkResultChip& chip() const { return chip_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QRgb back = t.surface;
        QRgb ink = t.inkSecondary;
        if (chip_.hot) {
            back = t.isDark() ? cards::cardsOver(withAlpha(0xFFFFE4E6, 0.2), t.surface) : 0xFFFFE4E6;
            ink = kGainRed;
        } else if (chip_.good) {
            back = t.isDark() ? cards::cardsOver(withAlpha(0xFFDCFCE7, 0.18), t.surface) : 0xFFDCFCE7;
            ink = t.isDark() ? 0xFF4ADE80 : 0xFF15803D;
        }
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(back), 9);
        painter.setFont(chipFont());
        painter.setPen(QColor::fromRgba(ink));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, chip_.text);
    }

private:
    // Used for measuring in the constructor and for painting; a different font in either place
    // would make the text overflow or sit loosely in the fixed width.
    QFont chipFont() const
    {
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Bold);
        return f;
    }
    PdkResultChip chip_;
};

// One seat's row: avatar, name with its marks, this hand's score and the running total, then the chips
// and the cards the seat kept.
class ResultRowView final : public QWidget {
public:
    // Creates the chips and the card row but gives them no position; that happens in resizeEvent,
    // once the width is known. Without cards, cards_ stays null and the row ends below the chips.
    ResultRowView(const PdkResultRow& row, const GameSeatInfo& seat, QWidget* parent) : QWidget(parent), row_(row)
    {
        setObjectName(QStringLiteral("pdk-result-row-%1").arg(row.seat));
        setAccessibleName(row.name + QStringLiteral(", ") + row.score);
        cards::cardsResultFace(this, seat);
        for (const PdkResultChip& chip : row.chips) chips_.push_back(new ResultChipView(chip, this));
        if (!row.cards.empty()) cards_ = new cards::DdzCardRow(row.cards, 26, 0.42, 20, cards::DdzRowAlign::start, this);
        // The chips wrap, so a narrower row is taller. Without this flag the layout would go by
        // the height hint for 400 px and could cut off the lower lines.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(300);
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // A layout may ask for several widths before it settles on one, so measuring passes false and
    // leaves the children where they are.
    [[nodiscard]] int heightForWidth(int width) const override { return arrange(width, false); }
    [[nodiscard]] QSize sizeHint() const override { return {400, arrange(400, false)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(row_.own ? cards::cardsOver(t.accentSoft, t.surface) : withAlpha(t.surfaceRaised, 0.6)), 16);
        // The columns are laid out from the right edge and the name takes what remains. At width
        // 400, right is 390: the total spans 326 to 390, the score 262 to 326 and the name 54 to
        // 258.
        const double right = width() - 10;
        QFont total = font();
        total.setPixelSize(15);
        total.setWeight(QFont::Bold);
        painter.setFont(total);
        painter.setPen(QColor::fromRgba(t.ink));
        painter.drawText(QRectF(right - kColumn, 8, kColumn, 34), Qt::AlignRight | Qt::AlignVCenter, row_.total);
        QFont score = font();
        score.setPixelSize(18);
        score.setWeight(QFont::Black);
        painter.setFont(score);
        // A scoreColor of 0 can stand for "none" because the real colours carry a full alpha and
        // are never 0.
        painter.setPen(QColor::fromRgba(row_.scoreColor ? row_.scoreColor : t.inkSecondary));
        painter.drawText(QRectF(right - 2 * kColumn, 8, kColumn, 34), Qt::AlignRight | Qt::AlignVCenter, row_.score);
        const double left = 10 + 34 + 10;
        const double end = right - 2 * kColumn - 4;
        QFont name = font();
        name.setPixelSize(14);
        name.setWeight(QFont::Bold);
        const QFontMetricsF metrics(name);
        const bool mark = row_.winner || row_.forfeited;
        // A marked row gives up 20 px, the 4 px gap and the 16 px icon, so the mark cannot run
        // into the score. In the 400 px example the name then gets 184 px instead of 204. The
        // lower bound of 0 covers a row too narrow for any name.
        const QString shown = metrics.elidedText(row_.name, Qt::ElideRight, std::max(0.0, end - left - (mark ? 20 : 0)));
        painter.setFont(name);
        painter.setPen(QColor::fromRgba(t.ink));
        painter.drawText(QRectF(left, 8, end - left, 34), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (mark) {
            painter.save();
            // Placed after the elided text, not the full name, so the icon follows what is really
            // visible. The y of 17 centres 16 px in the 34 px line that starts at 8.
            painter.translate(left + metrics.horizontalAdvance(shown) + 4, 17);
            // The winner's crown, the leaver's door.
            paintGemIcon(painter, GemIconData::fromGlyph(row_.winner ? VeradGlyph::crown : VeradGlyph::leave), 16,
                         row_.winner ? kAmber : t.danger, {}, QSizeF(16, 16), devicePixelRatioF());
            painter.restore();
        }
    }

    // The one place where the children are moved; it uses the same arithmetic as heightForWidth,
    // so the contents end where the layout was told they would.
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    // The chips wrap under the name, 5 apart and 4 between lines, then the cards; answers the height.
    int arrange(int width, bool move) const
    {
        // Example at width 300, so left is 52 and right 290, with chips 100, 90 and 60 wide: the
        // first two start at 52 and 157, the third would reach from 252 to 312 and wraps to x 52,
        // y 48 + 22 + 4 = 74. The height is then 74 + 22 + 8 = 104, or 56 for a row with neither
        // chips nor cards.
        const int left = 10 + 42;
        const int right = std::max(left + 80, width - 10);
        int x = left;
        int y = 48;
        int lineH = 0;
        for (ResultChipView* chip : chips_) {
            // The x > left test keeps a chip that is wider than the whole line on the line it
            // starts, instead of wrapping it again and leaving an empty line above.
            if (x > left && x + chip->width() > right) {
                x = left;
                y += lineH + 4;
                lineH = 0;
            }
            if (move) chip->move(x, y);
            x += chip->width() + 5;
            lineH = std::max(lineH, chip->height());
        }
        int h = y + lineH + 8;
        if (cards_) {
            if (move) cards_->move(left, h);
            h += cards_->height() + 8;
        }
        return h;
    }

    PdkResultRow row_;
    std::vector<ResultChipView*> chips_;
    cards::DdzCardRow* cards_ = nullptr;
};

} // namespace

std::vector<PdkResultChip> PdkResultModel::chipsOf(const QWidget* context, const PdkView& v, int seat,
                                                   const PdkSeatSettlement& s, bool matches)
{
    // The order of the pushes is the order on screen. A hand without a winner compares unequal to
    // every seat, so each seat then shows its cards left.
    std::vector<PdkResultChip> chips;
    if (v.winner == seat) chips.push_back({word(context, "winner"), true, false});
    else chips.push_back({word(context, "left_n", {{QStringLiteral("n"), s.left}}), false, false});
    // Points come from the local settlement and would contradict the score beside them if it did
    // not match, hence the matches test; zero is left out as saying nothing. A negative value
    // stays neutral here, whereas bomb and forfeit points turn rose below zero.
    if (matches && s.cardPoints != 0)
        chips.push_back({word(context, "card_points") + u' ' + cards::cardsSignedText(s.cardPoints), s.cardPoints > 0, false});
    if (s.shut) chips.push_back({word(context, "shut_double"), false, true});
    if (s.oneFree) chips.push_back({word(context, "one_free"), true, false});
    if (matches && s.bombPoints != 0)
        chips.push_back({word(context, "bomb_points") + u' ' + cards::cardsSignedText(s.bombPoints), s.bombPoints > 0, s.bombPoints < 0});
    if (matches && s.forfeitPoints != 0)
        chips.push_back({word(context, "forfeit_points") + u' ' + cards::cardsSignedText(s.forfeitPoints), s.forfeitPoints > 0, s.forfeitPoints < 0});
    return chips;
}

PdkResultModel PdkResultModel::of(const QWidget* context, const PdkView& v, int mySeat,
                                  const std::function<GameSeatInfo(int)>& seatInfo)
{
    PdkResultModel m;
    // Feeds the chips and the matches flag; the score and total of a row are never taken from it.
    const PdkSettlement settlement = pdkSettle(v);
    m.matches = settlement.matches;
    // Seats run from 0 to 2, and any other value means a spectator. The flag also guards the
    // lookups by mySeat below, which would otherwise read outside the arrays.
    m.spectator = mySeat < 0 || mySeat > 2;
    const bool forfeit = v.reason == std::optional<std::string>("forfeit");
    // Without server scores this is 0, which the forfeit case below counts as not losing.
    const int myScore = !m.spectator && v.scores ? (*v.scores)[std::size_t(mySeat)] : 0;
    // After a forfeit the winner field is not consulted: a player has won if someone else left and
    // their own score is not negative, so 0 still counts as won. In an ordinary hand only the seat
    // that went out wins.
    if (m.spectator) m.won = false;
    else if (forfeit) m.won = v.forfeitSeat != mySeat && myScore >= 0;
    else m.won = v.winner == mySeat;
    // The spectator test must come first, as it keeps a seat of -1 from being used as an index.
    m.shutMe = !m.spectator && v.spring[std::size_t(mySeat)];
    const auto nameOf = [&](int seat) { return cards::cardsResultSeat(seatInfo, seat).label; };
    if (m.spectator) {
        m.title = v.winner ? word(context, "seat_wins", {{QStringLiteral("name"), nameOf(*v.winner)}}) : word(context, "hand_over");
        m.titleAmber = v.winner.has_value();
    } else {
        // Being shut out replaces the plain win or loss title, while the colour still follows won.
        m.title = m.shutMe ? word(context, "you_shut") : gameText(context, m.won ? QStringLiteral("you_won") : QStringLiteral("you_lost"));
        m.titleAmber = m.won;
    }
    // A forfeit with a known seat takes precedence over a winner. If neither is known, reason
    // stays empty and the sheet leaves the line out.
    if (forfeit && v.forfeitSeat) {
        m.reason = word(context, "reason_forfeit", {{QStringLiteral("name"), nameOf(*v.forfeitSeat)}});
    } else if (v.winner) {
        m.reason = *v.winner == mySeat ? word(context, "reason_out_you")
                                       : word(context, "reason_out", {{QStringLiteral("name"), nameOf(*v.winner)}});
    }
    m.spring = std::any_of(v.spring.begin(), v.spring.end(), [](bool shut) { return shut; });
    for (const int s : cards::cardsResultOrder(mySeat, 3)) {
        PdkResultRow row;
        row.seat = s;
        row.own = s == mySeat;
        row.name = nameOf(s);
        if (row.own) row.name += QStringLiteral(" (") + gameText(context, QStringLiteral("you")) + u')';
        row.winner = v.winner == s;
        row.forfeited = v.forfeitSeat == s;
        // Without scores the row shows a dash and scoreColor keeps its 0, so the dash is drawn in
        // the secondary ink.
        if (v.scores) {
            const int score = (*v.scores)[std::size_t(s)];
            row.score = cards::cardsSignedText(score);
            row.scoreColor = score > 0 ? kGainRed : score < 0 ? kLossGreen : 0;
        } else {
            row.score = QStringLiteral("—");
        }
        row.total = cards::cardsSignedText(v.totals[std::size_t(s)]);
        row.chips = chipsOf(context, v, s, settlement.seats[std::size_t(s)], m.matches);
        // Once the hands are revealed every row shows its own. Until then only the viewer's hand
        // is available, and a spectator, having no own row, sees no cards.
        if (v.revealed) row.cards = (*v.revealed)[std::size_t(s)];
        else if (row.own) row.cards = v.hand;
        m.rows.push_back(std::move(row));
    }
    const bool player = !m.spectator;
    const cards::CardsRematchProgress rematch = cards::cardsRematchProgress(v.rematch, v.bots, mySeat);
    const bool iReady = rematch.ownReady;
    // A player gets either the rematch progress or, after a forfeit, the note in its place. A
    // spectator gets neither, but the watch button.
    if (player && !forfeit)
        m.rematchLine = rematch.line([context](const char* key, const GameTextArgs& args) { return word(context, key, args); }, nameOf);
    if (player && forfeit) m.forfeitNote = word(context, "rematch_forfeit");
    m.watchButton = m.spectator;
    m.rematchButton = player && !forfeit;
    m.rematchLabel = iReady ? word(context, "rematch_ready") : gameText(context, QStringLiteral("rematch"));
    // Once the player is ready the button stays visible with its changed label but can't be
    // pressed again.
    m.rematchEnabled = m.rematchButton && !iReady;
    return m;
}

// The model is built in the base initialiser, before this widget exists, so its texts are looked
// up through parent. seatInfo is passed there without being moved because the rows need it again
// for the avatars.
PdkResultSheet::PdkResultSheet(const PdkView& view, int mySeat, std::function<GameSeatInfo(int)> seatInfo,
                               std::function<void()> onRematch, std::function<void()> onClose, std::function<void()> onLeave,
                               QWidget* parent)
    : CardsResultSheetOf(QStringLiteral("pdk-result-sheet"), PdkResultModel::of(parent, view, mySeat, seatInfo), parent)
{
    QVBoxLayout* column = bandedColumn(130, QColor::fromRgba(withAlpha(0xFFFFE7A8, 0.22)));
    // The card carries the column, so the widgets below are created as its children rather than
    // the sheet's.
    QWidget* card = column->parentWidget();
    const bool amber = model_.titleAmber;
    const GameLineText::Role titleRole = amber ? GameLineText::Role([](const VeradTokens&) { return kAmber; })
                                               : GameLineText::Role(gameInkSecondary);
    // Shape and colour are decided separately: a spectator gets the crown even when nobody has
    // won, but then in the secondary ink, because titleAmber is false.
    auto* icon = new GemIcon(GemIconData::fromGlyph(model_.won || model_.spectator ? VeradGlyph::crown : VeradGlyph::flag), card);
    icon->setIconSize(34);
    icon->setColor(amber ? kAmber : gameTokens(parent).inkSecondary);
    icon->setFixedSize(40, 40);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new GameLineText(model_.title, 28, 900, titleRole, card);
    title->setObjectName(QStringLiteral("pdk-result-title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    if (model_.reason) {
        auto* reason = gameSheetText(*model_.reason, 14.5, 600, gameInk, Qt::AlignCenter, card);
        reason->setObjectName(QStringLiteral("pdk-result-reason"));
        column->addWidget(reason);
    }
    if (model_.spring) {
        auto* spring = new QHBoxLayout;
        spring->addWidget(new cards::DdzTag(word(this, "fx_spring"), 0xFFFF4D8D, 0xFFFFFFFF, card));
        spring->addWidget(gameSheetText(word(this, "spring_desc"), 12.5, 400, gameInkSecondary, Qt::AlignLeft, card), 1);
        column->addLayout(spring);
    }
    auto* head = new QHBoxLayout;
    // The side margins match the 10 px inset ResultRowView paints with, so the last heading ends
    // above the totals.
    head->setContentsMargins(10, 4, 10, 0);
    // A width of 0 marks the player column, which stretches and keeps its default alignment; the
    // number columns are fixed and right-aligned like the figures below them.
    const auto header = [card](const QString& text, int width) {
        auto* label = new GameLineText(text, 11, 600, gameInkMuted, card);
        if (width > 0) {
            label->setFixedWidth(width);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return label;
    };
    head->addWidget(header(word(this, "col_player"), 0), 1);
    head->addWidget(header(word(this, "col_hand"), kColumn));
    head->addWidget(header(word(this, "col_total"), kColumn));
    column->addLayout(head);
    for (const PdkResultRow& row : model_.rows)
        column->addWidget(new ResultRowView(row, cards::cardsResultSeat(seatInfo, row.seat), card));
    if (model_.rematchLine) {
        auto* line = new GameLineText(*model_.rematchLine, 14, 700, gameAccent, card);
        line->setObjectName(QStringLiteral("pdk-result-status"));
        line->setAlignment(Qt::AlignCenter);
        column->addWidget(line);
    }
    if (model_.forfeitNote) {
        auto* note = gameSheetText(*model_.forfeitNote, 13, 400, gameInkSecondary, Qt::AlignCenter, card);
        note->setObjectName(QStringLiteral("pdk-result-forfeit"));
        column->addWidget(note);
    }
    cards::CardsResultActions actions{QStringLiteral("pdk-result-"), std::nullopt, gameText(this, QStringLiteral("back"))};
    // An unset watch or rematch means no such button. The model fills rematchLabel in every case,
    // so the flag and not the label has to decide.
    if (model_.watchButton) actions.watch = word(this, "keep_watching");
    if (model_.rematchButton) actions.rematch = model_.rematchLabel;
    actions.rematchEnabled = model_.rematchEnabled;
    actions.tall = true;
    // The three callbacks share one type, and the order here (close, leave, rematch) differs from
    // the constructor's (rematch, close, leave). A swap would compile and wire the buttons
    // wrongly.
    column->addLayout(cards::cardsResultActions(actions, onClose, onLeave, onRematch, card));
}

QCoro::Task<void> showPdkResult(QWidget* context, int mySeat, std::function<void()> onLeave, std::function<void()> onRematch,
                                std::function<GameSeatInfo(int)> seatInfo, PdkLiveView* live)
{
    // The builder may run again for each new state, so it copies onRematch, onLeave and seatInfo
    // into the sheet and moves only close, which belongs to that call. It holds live as a plain
    // pointer, which must therefore stay valid as long as sheets can be built; mySeat stays what
    // it was on opening.
    auto* overlay = new cards::CardsResultOverlay(
        QStringLiteral("pdk-result"), live,
        [live, mySeat, onLeave = std::move(onLeave), onRematch = std::move(onRematch), seatInfo = std::move(seatInfo)](
            std::function<void()> close, QWidget*, QWidget* card) -> QWidget* {
            return new PdkResultSheet(live->view(), mySeat, seatInfo, onRematch, std::move(close), onLeave, card);
        });
    // The context is needed just to find the host; nothing after the wait touches it, so it may be
    // gone when the sheet closes.
    auto task = VeradOverlayHost::of(context)->open(overlay);
    (void)co_await std::move(task);
}

} // namespace kavo::paodekuai
