/*
 * Builds the panel a waiting guandan room shows before its match starts. fill() stacks a title
 * with the number of taken seats, two team boxes, a hint and, for a host sitting alone on the
 * first seat, a tip; teamBox() makes a box and seat() fills its two places from the seat list in
 * inputs_. The direction of the two boxes depends on the panel's width, so resizeEvent() turns the
 * layout that fill() left in teams_ without making the seats again. The functions at the end hand
 * the panel and the computers' names and faces to the shell's registries under "guandan".
 */
#include "games/guandan/gd_seat_fill.h"

#include "games/cards/cards_seat_button.h"
#include "games/cards/cards_table_widgets.h"
#include "games/cards/cards_wrapped_text.h"
#include "games/guandan/gd_online_pieces.h"
#include "games/guandan/gd_strings.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_tokens.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::guandan {
namespace {

// Gold marks the viewer's own team and blue the other one; teamBox() assigns them by seat, not by
// team number.
constexpr QRgb kSeatFillGold = 0xFFFFC23D;
constexpr QRgb kSeatFillBlue = 0xFF5DB8FF;
// Side of the round face in pixels. GdSeatFace adds 4 on each side for the ring, which makes its
// widget 56 square.
constexpr int kSeatFace = 48;

// Replaces the colour's own alpha with the opacity instead of multiplying the two.
QColor seatFillAt(QRgb colour, double opacity)
{
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(opacity));
    return c;
}

// Text that wraps to the width it is given, in the points and weight over the panel's font.
QWidget* seatFillText(const QString& text, double points, int weight, QRgb colour, QWidget* parent)
{
    // The callback ignores the tokens it is handed and returns the captured colour, so another
    // theme's ink reaches this text when the panel is filled again.
    auto* note = new cards::CardsWrappedText(text, [colour](const VeradTokens&) { return colour; }, parent);
    QFont shown = note->font();
    shown.setPointSizeF(points);
    shown.setWeight(QFont::Weight(weight));
    note->setFont(shown);
    return note;
}

// The face in a ring of the team's colour (none for an open seat) with the seat number over its lower
// right edge.
class GdSeatFace final : public QWidget {
public:
    // The face sits 4 pixels in from each edge, and the badge is created after it so that it
    // stacks above the face.
    GdSeatFace(QWidget* face, std::optional<QRgb> ring, int number, QWidget* parent) : QWidget(parent), ring_(ring), number_(number)
    {
        setFixedSize(kSeatFace + 8, kSeatFace + 8);
        setAttribute(Qt::WA_TranslucentBackground);
        (new GameRoundFace(face, kSeatFace, this))->move(4, 4);
        // The tokens are read once, here, so the badge of an open seat keeps the colours of the
        // theme it was built in.
        const VeradTokens& tokens = gameTokens(this);
        // An open seat's number sits on the raised surface in the secondary ink, a taken one on the ring's colour.
        auto* badge = ring_ ? new Badge(number_, *ring_, 0xFF1F2433, 0xFFFFFFFF, this)
                            : new Badge(number_, tokens.surfaceRaised, tokens.inkSecondary, tokens.line, this);
        // With a widget of 56 and a badge of 20 this is (36, 36), flush with the lower right
        // corner.
        badge->move(width() - badge->width(), height() - badge->height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!ring_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(*ring_), 2.5));
        painter.setBrush(Qt::NoBrush);
        // The ring's centre line has radius 26 and the pen is 2.5 wide, so it covers radii 24.75
        // to 27.25: just outside the face's 24 and inside the widget's 28.
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }

private:
    // The number is a child widget of its own because a parent paints before its children: drawn
    // in GdSeatFace::paintEvent() it would end up under the face.
    class Badge final : public QWidget {
    public:
        Badge(int number, QRgb fill, QRgb ink, QRgb border, QWidget* parent)
            : QWidget(parent), number_(number), fill_(fill), ink_(ink), border_(border)
        {
            setFixedSize(20, 20);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor::fromRgba(border_), 1.5));
            painter.setBrush(QColor::fromRgba(fill_));
            // Inset by 1 so that the outer half of the 1.5 pen stays inside the 20-pixel widget.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            QFont shown = font();
            shown.setPixelSize(11);
            shown.setBold(true);
            painter.setFont(shown);
            painter.setPen(QColor::fromRgba(ink_));
            painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
        }

    private:
        int number_;
        QRgb fill_;
        QRgb ink_;
        QRgb border_;
    };

    // No value means an open seat: no ring is painted and the badge takes the theme's neutral
    // colours.
    std::optional<QRgb> ring_;
    int number_;
};

// A team box: its colour at 10 % (dark) or 12 % (light) with a border at 55 %.
class GdTeamBox final : public QWidget {
public:
    GdTeamBox(QRgb colour, QWidget* parent) : QWidget(parent), colour_(colour) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(seatFillAt(colour_, 0.55), 1.2));
        // The theme is asked on each paint, so a repaint is enough to change the strength of the
        // tint.
        painter.setBrush(seatFillAt(colour_, gameTokens(this).isDark() ? 0.10 : 0.12));
        // The inset is half the pen's 1.2, which keeps the border from being cut at the widget's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 14, 14);
    }

private:
    QRgb colour_;
};

class GdTeamDot final : public QWidget {
public:
    GdTeamDot(QRgb colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colour_));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QRgb colour_;
};

// The side-by-side form's room around its four seat columns: the panel's sides, the gap between the team
// boxes, each box's sides and the gap between its two seats.
constexpr int kPanelSide = 14;
// These room constants feed both the layouts and sideBySideLeast(); a margin changed in one place
// alone would make the panel stack at the wrong width.
constexpr int kTeamsGap = 10;
constexpr int kBoxSide = 10;
constexpr int kSeatsGap = 6;

} // namespace

// The base receives the action callback and the panel's margins, while the whole input set is
// copied into inputs_, which the later fills read.
GuandanSeatFill::GuandanSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent)
    : CardsSeatFill(inputs.onAction, feedback, clock, {QStringLiteral("gd-seat-fill"), QMargins(kPanelSide, 12, kPanelSide, 12)}, parent), inputs_(inputs)
{
    // Called here and not left to the base constructor: fill() is an override that reads inputs_,
    // and neither is ready until the base part is complete.
    rebuild();
}

std::optional<int> GuandanSeatFill::firstOpenSeat(const Json& seats) { return CardsSeatFill::firstOpenSeat(seats, 4); }

// The comparison is strict: at exactly the larger of the two limits the boxes still stand side by
// side.
bool GuandanSeatFill::stacked() const { return width() < std::max(kStackBelow, sideBySideLeast()); }

// The least panel width at which a host's button labels stay on one line. Others have no such
// buttons and get 0, which leaves kStackBelow to decide. It is measured on each call because the
// labels depend on the language.
int GuandanSeatFill::sideBySideLeast() const
{
    if (!inputs_.isHost) return 0;
    // A host's seat holds "Remove bot" or "Add a bot": four seat columns each as wide as the longer label
    // needs on one line.
    const int seat = std::max(cards::DdzSeatButton::leastOneLineWidth(gdText(this, QStringLiteral("remove_bot"))),
                              cards::DdzSeatButton::leastOneLineWidth(gdText(this, QStringLiteral("add_bot"))));
    // The fixed room is 2 × (20 + 6) + 10 + 28 = 90. A label needing 80 gives 410 and so overrides
    // kStackBelow; one needing 72 gives 378, and 380 still decides.
    return 4 * seat + 2 * (2 * kBoxSide + kSeatsGap) + kTeamsGap + 2 * kPanelSide;
}

// Changes the direction of the existing layout, so faces and buttons survive a resize. teams_ is
// null until fill() has run, hence the test.
void GuandanSeatFill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Too narrow for two boxes of two seats side by side: one team above the other.
    if (teams_) teams_->setDirection(stacked() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

QString GuandanSeatFill::refusalText() const { return gdText(this, QStringLiteral("action_failed")); }

// Expects a content widget without a layout, since it installs its own. The texts and colours are
// taken at this moment.
void GuandanSeatFill::fill(QWidget* content)
{
    const VeradTokens& tokens = gameTokens(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const int taken = takenSeats(inputs_.seats, 4);

    column->addWidget(new GdLine(gdText(this, QStringLiteral("guandan")) + QStringLiteral(" · ") +
                                     gdText(this, QStringLiteral("seats_title"), {{QStringLiteral("n"), taken}}),
                                 15, 800, tokens.ink, content));
    // The direction is chosen from the present width already, because a panel filled again at an
    // unchanged size gets no resize event to correct it.
    auto* teams = new QBoxLayout(stacked() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Kept for resizeEvent(); each fill replaces it with the layout of the new content.
    teams_ = teams;
    teams->setSpacing(kTeamsGap);
    // The equal stretch of 1 shares the room evenly between the two boxes.
    for (int team = 0; team < 2; ++team) teams->addWidget(teamBox(team, content), 1);
    column->addLayout(teams);
    column->addWidget(seatFillText(gdText(this, inputs_.isHost ? QStringLiteral("seat_fill_hint") : QStringLiteral("host_only_bots")),
                                  9.5, 500, tokens.inkSecondary, content));
    // True when the one occupied seat is seat 0: one entry there and three nulls qualify, while a
    // single player on seat 1 does not.
    const bool aloneOnFirst = taken == 1 && !seatEntry(inputs_.seats, 0).is_null();
    if (inputs_.isHost && aloneOnFirst) {
        auto* tip = new QWidget(content);
        tip->setObjectName(QStringLiteral("gd-team-tip"));
        auto* line = new QHBoxLayout(tip);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* icon = new GemIcon(GemIconData::fromGlyph(VeradGlyph::people), tip);
        icon->setIconSize(18);
        icon->setColor(tokens.accent);
        icon->setFixedSize(18, 18);
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addWidget(seatFillText(gdText(this, QStringLiteral("team_tip")), 9.5, 600, tokens.accent, tip), 1);
        tip->setAccessibleName(gdText(this, QStringLiteral("team_tip")));
        column->addWidget(tip);
    }
}

// Team 0 holds seats 0 and 2, team 1 holds seats 1 and 3, so the lowest bit of a seat is its team.
QWidget* GuandanSeatFill::teamBox(int team, QWidget* parent)
{
    // Seat 3 gives 3 & 1 = 1. A viewer without a seat has a negative mySeat and sees team 0 as the
    // gold one.
    const int ours = inputs_.mySeat >= 0 ? (inputs_.mySeat & 1) : 0;
    const QRgb colour = team == ours ? kSeatFillGold : kSeatFillBlue;
    const VeradTokens& tokens = gameTokens(this);
    auto* box = new GdTeamBox(colour, parent);
    box->setObjectName(QStringLiteral("gd-team-") + QString::number(team));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kBoxSide, 8, kBoxSide, 10);
    column->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    header->addWidget(new GdTeamDot(colour, box), 0, Qt::AlignVCenter);
    const QString name = gdText(this, team == 0 ? QStringLiteral("team_a") : QStringLiteral("team_b"));
    const QString side = gdText(this, team == ours ? QStringLiteral("our_team") : QStringLiteral("their_team"));
    header->addWidget(new GdLine(name + QStringLiteral(" · ") + side, 12.5, 800, tokens.ink, box), 1);
    column->addLayout(header);
    box->setAccessibleName(name + QStringLiteral(" · ") + side);
    auto* seats = new QHBoxLayout();
    seats->setSpacing(kSeatsGap);
    // Partners are two seats apart; the equal stretch keeps their columns the same width.
    for (const int index : {team, team + 2}) seats->addWidget(seat(index, colour, box), 1);
    column->addLayout(seats);
    return box;
}

// Builds one seat's cell: face with ring and number, name, and the host's button where there is
// one. The index counts from 0, while the texts and the badge show it plus one.
QWidget* GuandanSeatFill::seat(int index, QRgb colour, QWidget* parent)
{
    const VeradTokens& tokens = gameTokens(this);
    // The two seats of a box share its width equally whatever they hold.
    const auto [box, cell] = seatCell(QStringLiteral("gd-seat-") + QString::number(index), 4, parent);
    // Prepared for each seat, whoever sits there; seatShown() receives it as the look to use for a
    // computer.
    const GameSeatInfo computerSeat = gdComputerSeat(this, index);
    const SeatLook look{gdText(this, QStringLiteral("seat_empty")),
                        [](QWidget* at) { return new cards::CardsOpenSeatFace(kSeatFace, 1, at); }, computerSeat.label,
                        computerSeat.avatar};
    const auto [label, face, open, computer] = seatShown(seatEntry(inputs_.seats, index), look, inputs_.seatInfo, index, nullptr);
    const QString team = gdText(this, (index & 1) == 0 ? QStringLiteral("team_a") : QStringLiteral("team_b"));
    box->setAccessibleName(gdText(this, QStringLiteral("seat_n"), {{QStringLiteral("n"), index + 1}}) + QStringLiteral(", ") + team +
                           QStringLiteral(", ") + label);
    cell->addWidget(new GdSeatFace(face, open ? std::nullopt : std::optional<QRgb>(colour), index + 1, box), 0, Qt::AlignHCenter);
    const bool own = index == inputs_.mySeat;
    auto* name = new GdLine(label + (own ? QStringLiteral(" ★") : QString()), 12, 700, open ? tokens.inkMuted : tokens.ink, box, 0, Qt::AlignCenter);
    // Ignoring the name's width hint keeps a long name from widening its column at its neighbour's
    // cost.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cell->addWidget(name);
    // hostButton() may return null, and then the cell has no button. On a full table
    // firstOpenSeat() is empty and equals no index, so no seat is passed as the lowest open one.
    if (inputs_.isHost)
        if (QWidget* button = hostButton(index, computer, firstOpenSeat(inputs_.seats) == index, QStringLiteral("gd"),
                                         gdText(this, QStringLiteral("remove_bot")), gdText(this, QStringLiteral("add_bot")), box))
            cell->addWidget(button, 0, Qt::AlignHCenter);
    // The spare height goes below, so faces and names stay level when just one of the two seats
    // has a button.
    cell->addStretch(1);
    return box;
}

// The registered builder keeps the feedback and clock pointers, so both have to outlive the
// registry's use of it. The inputs arrive anew with each panel.
void registerGuandanSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock)
{
    panels.add(QStringLiteral("guandan"), [feedback, clock](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        return new GuandanSeatFill(inputs, feedback, clock, parent);
    });
}

// The avatar is a builder, not a widget: it holds the seat by value and can make a face for
// whichever parent asks later.
GameSeatInfo gdComputerSeat(QWidget* context, int seat)
{
    return {gdText(context, QStringLiteral("bot_n"), {{QStringLiteral("n"), seat + 1}}),
            [seat](QWidget* at) -> QWidget* { return cards::ddzRobotAvatar(seat, at); }};
}

void registerGuandanComputerSeats(GameComputerSeats& seats) { seats.addBySeat(QStringLiteral("guandan"), gdComputerSeat); }

} // namespace kavo::guandan
