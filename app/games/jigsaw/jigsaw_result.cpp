// The result sheet.
#include "games/jigsaw/jigsaw_result.h"

#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_seat_chip.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::jigsaw {

namespace {

// Builds and shows the sheet that ends a puzzle: picture, headline, message, figures, optional
// rows per player and two buttons. The coroutine at the end collects its arguments into the card's
// inputs, opens the sheet and waits. The card's constructor stacks the parts from top to bottom in
// one column, and the helpers for figures and rows append to that same column, so call order is
// screen order. Buttons only dismiss the sheet with a word, and the matching action runs after the
// wait.
constexpr int kPictureMaxHeight = 210;

// Has the shape of a colour role, so the winner's crown can take it the way other glyphs take
// gameInkMuted.
QRgb resultWarning(const VeradTokens& t) { return t.warningFill; }

// An 8 px bar on the line colour, filled to a share in the row's colour.
class ResultBar final : public QWidget {
public:
    ResultBar(double share, QRgb colour, QWidget* parent) : QWidget(parent), share_(share), colour_(colour)
    {
        setObjectName(QStringLiteral("jigsaw-result-bar"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(8);
    }
    [[nodiscard]] double share() const { return share_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(gameTokens(this).line));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // A row with nothing placed shows the bare track.
        if (share_ <= 0) return;
        p.setBrush(QColor::fromRgba(colour_));
        // Shares above 1 are cut to the full width. At 200 px, a share of 0.25 fills 50 px and a
        // share of 1.2 fills 200.
        p.drawRoundedRect(QRectF(0, 0, width() * std::min(1.0, share_), height()), 4, 4);
    }

private:
    double share_;
    QRgb colour_;
};

// The seat's avatar clipped to a circle inside a 1.5 px ring of the row's colour. The avatar view stays
// hidden; its picture is drawn through an antialiased circle.
class ResultAvatar final : public QWidget {
public:
    ResultAvatar(const GameSeatInfo& seat, QRgb colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setFixedSize(30, 30);
        // The seat's picture, else its initials: never an empty ring.
        face_ = gameSeatFace(seat, this);
        // The hidden view gets the same 24 px size as the area it is painted into below.
        face_->resize(24, 24);
        face_->hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The 24 px face is centred in the 30 px widget: (30 - 24) / 2 = 3 on each side.
        if (face_) paintJigsawFace(p, *face_, QRectF(3, 3, 24, 24));
        p.setPen(QPen(QColor::fromRgba(colour_), 1.5));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so insetting by half of 1.5 px keeps the whole ring inside
        // the widget. The ring ends 1.5 px from the edge, which leaves a 1.5 px gap before the
        // face.
        p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    QRgb colour_;
    QWidget* face_ = nullptr;
};

// A puzzle piece: a rounded square with a knob on top and one on the right, filled or outlined.
class ResultPieceIcon final : public QWidget {
public:
    ResultPieceIcon(double size, bool filled, GameLineText::Role role, QWidget* parent)
        : QWidget(parent), filled_(filled), role_(std::move(role))
    {
        // Rounded up so that a fractional size never shrinks the icon.
        setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // All shape measures are fractions of the width. At 30 px the body spans 3 to 21 across
        // and 9 to 27 down. The top knob reaches down to 9.9 and the right one starts at 20.1, so
        // both overlap the body by 0.9 px.
        const double s = width();
        QPainterPath body;
        body.addRoundedRect(QRectF(0.1 * s, 0.3 * s, 0.6 * s, 0.6 * s), 0.08 * s, 0.08 * s);
        QPainterPath knobs;
        knobs.addEllipse(QPointF(0.4 * s, 0.2 * s), 0.13 * s, 0.13 * s);
        knobs.addEllipse(QPointF(0.8 * s, 0.6 * s), 0.13 * s, 0.13 * s);
        // Uniting the overlapping shapes leaves a single outline. Stroking them separately would
        // draw lines where the knobs enter the body.
        const QPainterPath piece = body.united(knobs);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink = QColor::fromRgba(role_(gameTokens(this)));
        // The outline is a twelfth of the size but at least 1.5 px: a 20 px icon gets about 1.67,
        // and the minimum takes over below 18 px.
        if (filled_) p.fillPath(piece, ink);
        else p.strokePath(piece, QPen(ink, std::max(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

private:
    bool filled_;
    GameLineText::Role role_;
};

struct Headline {
    QString text;
    std::optional<VeradGlyph> glyph; // none: the puzzle piece
    GameLineText::Role role;
};

// Only a win or a loss against others has its own words and glyph. Solo and team results share the
// "solved" headline, whose empty glyph makes the card draw the puzzle piece.
Headline headlineOf(const QWidget* context, JigsawOutcome outcome)
{
    switch (outcome) {
    case JigsawOutcome::won: return {gameText(context, QStringLiteral("you_won")), VeradGlyph::crown, gamePositive};
    case JigsawOutcome::lost: return {gameText(context, QStringLiteral("you_lost")), VeradGlyph::flag, gameInkSecondary};
    case JigsawOutcome::solo:
    case JigsawOutcome::team: break;
    }
    return {jigsawText(context, QStringLiteral("solved")), std::nullopt, gamePositive};
}

} // namespace

// In a team the bars compare the players with each other, so the row with the most pieces is full.
// Otherwise they show the part of the whole puzzle. With 30 and 15 pieces placed of 60, a team
// gets 1.0 and 0.5, and other outcomes get 0.5 and 0.25.
double jigsawResultShare(JigsawOutcome outcome, const std::vector<JigsawResultRow>& rows, const JigsawResultRow& row, int total)
{
    int divisor = total;
    if (outcome == JigsawOutcome::team) {
        divisor = 0;
        for (const JigsawResultRow& r : rows) divisor = std::max(divisor, r.placed);
    }
    // The minimum of 1 avoids a division by zero when nobody in the team placed a piece; each
    // share is then 0.
    return double(row.placed) / std::max(1, divisor);
}

JigsawResultPicture::JigsawResultPicture(std::shared_ptr<JigsawSprites> sprites, QWidget* parent)
    : QWidget(parent), sprites_(std::move(sprites))
{
    setObjectName(QStringLiteral("jigsaw-result-picture"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag the layout would not ask heightForWidth() and would give the picture the
    // fixed height of its size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int JigsawResultPicture::heightForWidth(int width) const
{
    const JigsawCut& cut = sprites_->cut();
    const double aspect = double(cut.cols()) / std::max(1, cut.rows());
    // A cut of 12 columns by 8 rows has an aspect of 1.5: 300 px of width gives 200 px of height,
    // while 480 px would give 320 and is capped at 210.
    return std::min(kPictureMaxHeight, int(width / aspect));
}

QSize JigsawResultPicture::sizeHint() const { return {480, heightForWidth(480)}; }

void JigsawResultPicture::paintEvent(QPaintEvent*)
{
    // The sprites are shared and may be disposed of while the card is still on screen. Nothing is
    // drawn then, and the widget keeps its place.
    if (sprites_->disposed()) return;
    const JigsawCut& cut = sprites_->cut();
    const double aspect = double(cut.cols()) / std::max(1, cut.rows());
    // As wide as the aspect allows at this height, centred.
    const double w = std::min<double>(width(), height() * aspect);
    // When the height was capped, the picture is narrower than the widget. At 480 by 210 with an
    // aspect of 1.5 it is 315 px wide and starts at 82.5.
    const QRectF box((width() - w) / 2, 0, w, height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath round;
    round.addRoundedRect(box, 16, 16);
    p.setClipPath(round);
    // The clip is set before the origin moves, because the box is in widget coordinates while the
    // picture is painted from its own top left corner.
    p.translate(box.topLeft());
    paintJigsawPicture(p, *sprites_, box.size());
}

JigsawResultCard::JigsawResultCard(Inputs in, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jigsaw-result"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Missing or already disposed sprites leave the picture out, and the card then starts with the
    // spacing and the headline.
    if (in.sprites && !in.sprites->disposed()) column->addWidget(new JigsawResultPicture(in.sprites, this));
    column->addSpacing(14);

    const Headline head = headlineOf(this, in.outcome);
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(8);
    headRow->addStretch(1);
    // The cast gives both branches the common type QWidget*, which the conditional expression
    // needs.
    QWidget* icon = head.glyph ? static_cast<QWidget*>(new GameGlyph(*head.glyph, 30, head.role, this))
                               : new ResultPieceIcon(30, true, head.role, this);
    icon->setObjectName(QStringLiteral("jigsaw-result-icon"));
    headRow->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel* title = gameSheetText(head.text, 24, 800, gameInk, Qt::AlignCenter, this);
    title->setObjectName(QStringLiteral("jigsaw-result-headline"));
    headRow->addWidget(title, 0, Qt::AlignVCenter);
    headRow->addStretch(1);
    column->addLayout(headRow);

    column->addSpacing(4);
    QLabel* message = gameSheetText(in.message, 14.5, 400, gameInkSecondary, Qt::AlignCenter, this);
    message->setObjectName(QStringLiteral("jigsaw-result-message"));
    column->addWidget(message);
    column->addSpacing(16);

    // Both helpers fetch the column through layout(), so they can only run once it exists, and
    // here so that they land between message and buttons. Without rows even their heading is left
    // out.
    addFigures(in);
    if (!in.rows.empty()) addRows(in);

    column->addSpacing(18);
    auto* primary = gameSheetButton(in.primaryLabel, QStringLiteral("jigsaw-result-primary"), true, this);
    primary->setAccessibleName(in.primaryLabel);
    primary->setMinimumHeight(50);
    // The callback is copied into the connection, since the inputs end with the constructor. An
    // empty one makes the button do nothing.
    connect(primary, &QPushButton::clicked, this, [run = in.onPrimary] {
        if (run) run();
    });
    column->addWidget(primary);
    column->addSpacing(6);
    auto* secondary = gameSheetButton(in.secondaryLabel, QStringLiteral("jigsaw-result-secondary"), false, this);
    secondary->setAccessibleName(in.secondaryLabel);
    secondary->setMinimumHeight(44);
    connect(secondary, &QPushButton::clicked, this, [run = in.onSecondary] {
        if (run) run();
    });
    column->addWidget(secondary);
    setTabOrder(primary, secondary);
}

// Time and piece count are shown for every outcome; moves appear only when a count was given, and
// a count of 0 still appears.
void JigsawResultCard::addFigures(const Inputs& in)
{
    struct Figure {
        // Serves both as the text key of the label and as the end of the value's object name, so
        // changing it affects both.
        const char* key;
        std::optional<VeradGlyph> glyph; // none: the puzzle piece
        QString value;
    };
    std::vector<Figure> figures{{"time", VeradGlyph::clock, jigsawClock(in.elapsedMs)},
                                {"pieces", std::nullopt, QString::number(in.total)}};
    if (in.drops) figures.push_back({"moves", VeradGlyph::select, QString::number(*in.drops)});
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (const Figure& f : figures) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        QWidget* icon = f.glyph ? static_cast<QWidget*>(new GameGlyph(*f.glyph, 20, gameInkMuted, this))
                                : new ResultPieceIcon(20, false, gameInkMuted, this);
        cell->addWidget(icon, 0, Qt::AlignHCenter);
        cell->addSpacing(4);
        QLabel* value = gameSheetText(f.value, 18, 800, gameInk, Qt::AlignCenter, this);
        value->setObjectName(QStringLiteral("jigsaw-result-") + QString::fromLatin1(f.key));
        cell->addWidget(value);
        const QString label = jigsawText(this, QString::fromLatin1(f.key));
        cell->addWidget(gameSheetText(label, 12, 400, gameInkMuted, Qt::AlignCenter, this));
        // The number alone would mean little when read aloud, so its accessible name joins label
        // and value.
        value->setAccessibleName(label + QStringLiteral(": ") + f.value);
        // Equal stretch gives the cells the same width, whether there are two or three.
        row->addLayout(cell, 1);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// Adds one line per player in the order given; nothing is sorted here.
void JigsawResultCard::addRows(const Inputs& in)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addSpacing(14);
    column->addWidget(gameSheetText(jigsawText(this, QStringLiteral("placed_by")), 14, 800, gameInk, Qt::AlignLeading | Qt::AlignVCenter, this));
    column->addSpacing(8);
    // The names' column is as wide as the longest name needs, from 92 up to what leaves the bars room.
    const auto shownName = [this](const JigsawResultRow& r) {
        return r.mine ? r.seat.label + QStringLiteral(" (") + jigsawText(this, QStringLiteral("mine")) + QStringLiteral(")") : r.seat.label;
    };
    // One width for all rows makes the bars start at the same x. If the longest name needs 60 px
    // the column is 92, at 130 it is 130, and at 260 it stops at 200 and the name is elided.
    int nameWidth = 92;
    for (const JigsawResultRow& r : in.rows)
        nameWidth = std::max(nameWidth, GameLineText(shownName(r), 13, 700, gameInk).sizeHint().width());
    nameWidth = std::min(nameWidth, 200);
    for (const JigsawResultRow& r : in.rows) {
        auto* line = new QWidget(this);
        line->setObjectName(QStringLiteral("jigsaw-result-row"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(0);
        h->addWidget(new ResultAvatar(r.seat, r.colour, line));
        h->addSpacing(8);
        const QString name = shownName(r);
        auto* label = new GameLineText(name, 13, 700, r.left ? GameLineText::Role(gameInkMuted) : GameLineText::Role(gameInk), line);
        label->setObjectName(QStringLiteral("jigsaw-result-name"));
        label->setMayElide(true); // a name, past the widest column the bars leave
        label->setFixedWidth(nameWidth);
        h->addWidget(label);
        h->addSpacing(8);
        // The bar is the only stretching item, so it takes whatever width the fixed parts leave.
        h->addWidget(new ResultBar(jigsawResultShare(in.outcome, in.rows, r, in.total), r.colour, line), 1, Qt::AlignVCenter);
        h->addSpacing(8);
        auto* count = new GameLineText(QString::number(r.placed), 13.5, 800, gameInk, line);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A fixed width with right alignment lines up the digits of the counts and keeps the bars
        // equally long.
        count->setFixedWidth(46);
        h->addWidget(count);
        // Each branch fills the same 18 px at the end: the crown, a 16 px glyph with 1 px on
        // either side, or empty space. Otherwise the bars would differ in length between rows. A
        // winner who has left gets the crown.
        if (r.winner) {
            auto* trophy = new GameGlyph(VeradGlyph::crown, 18, resultWarning, line);
            trophy->setObjectName(QStringLiteral("jigsaw-result-winner"));
            h->addWidget(trophy);
        } else if (r.left) {
            auto* gone = new GameGlyph(VeradGlyph::leave, 16, gameInkMuted, line);
            gone->setObjectName(QStringLiteral("jigsaw-result-left"));
            h->addSpacing(1);
            h->addWidget(gone);
            h->addSpacing(1);
        } else {
            h->addSpacing(18);
        }
        // Gives the whole line one spoken text, such as a name followed by ": 12".
        line->setAccessibleName(name + QStringLiteral(": ") + QString::number(r.placed));
        column->addWidget(line);
    }
}

// The arguments are taken by value because the coroutine outlives the call: both actions are
// needed after the sheet has closed. The context is used only before the wait, so it may disappear
// meanwhile.
QCoro::Task<void> showJigsawResult(QWidget* context, std::int64_t elapsedMs, std::optional<std::int64_t> drops,
                                   std::function<void()> onPrimary, std::function<void()> onSecondary, JigsawOutcome outcome,
                                   QString primaryLabel, QString message, QString secondaryLabel,
                                   std::shared_ptr<JigsawSprites> sprites, int total, std::vector<JigsawResultRow> rows)
{
    auto* sheet = new GameSheet(QStringLiteral("jigsaw-result"), GameSheet::Place::bottom);
    sheet->column->setContentsMargins(20, 20, 20, 14);
    // The card's texts are in the language of the screen it opens over.
    sheet->setLocale(context->locale());
    JigsawResultCard::Inputs in;
    in.outcome = outcome;
    in.message = std::move(message);
    in.elapsedMs = elapsedMs;
    in.total = total;
    in.drops = drops;
    in.rows = std::move(rows);
    in.sprites = std::move(sprites);
    in.primaryLabel = std::move(primaryLabel);
    in.secondaryLabel = std::move(secondaryLabel);
    // Only records which button was pressed by closing the sheet with that word; the words must
    // match the comparisons after the wait.
    in.onPrimary = [sheet] { sheet->dismiss(QStringLiteral("primary")); };
    in.onSecondary = [sheet] { sheet->dismiss(QStringLiteral("secondary")); };
    sheet->column->addWidget(new JigsawResultCard(std::move(in), sheet->card));

    auto closing = veradResultText(VeradOverlayHost::of(context)->open(sheet));
    const std::optional<QString> chosen = co_await std::move(closing);
    // With no word from either button, neither action runs.
    if (!chosen) co_return;
    // The sheet has closed: the action may open another page or sheet at once.
    if (*chosen == u"primary" && onPrimary) onPrimary();
    else if (*chosen == u"secondary" && onSecondary) onSecondary();
}

} // namespace kavo::jigsaw
