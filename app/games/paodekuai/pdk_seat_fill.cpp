// The paodekuai seat panel.
#include "games/paodekuai/pdk_seat_fill.h"

#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

namespace kavo::paodekuai {
namespace {

// An open seat's face: a person with a plus on the raised surface, ringed with the line colour.
class PdkOpenSeatFace final : public QWidget {
public:
    explicit PdkOpenSeatFace(QWidget* parent) : QWidget(parent)
    {
        // The fixed 48 px matches the diameter fill() gives GameRoundFace, so an open seat is as
        // large as a taken one.
        setFixedSize(48, 48);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        cards::paintOpenSeat(this, 1);
        // paintOpenSeat() takes the widget, so this painter is opened only after it returns: Qt
        // allows one active painter on a widget at a time. The two 12 px strokes cross at (24,
        // 24), the centre of the 48 px face.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(gameTokens(this).inkMuted), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(18, 24), QPointF(30, 24));
        painter.drawLine(QPointF(24, 18), QPointF(24, 30));
    }
};

// One centred line, 13 px high in type whatever the name says, elided when the seat is narrower
// than the text.
QWidget* pdkText14(const QString& text, int weight, QRgb color, QWidget* parent)
{
    return new PdkSuitText(text, PdkTextStyle{13, weight, color, 0}, Qt::AlignCenter, 1, true, parent);
}

} // namespace

PdkSeatFill::PdkSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent)
    : CardsSeatFill(inputs.onAction, feedback, clock, {QStringLiteral("pdk-seat-fill"), QMargins(14, 12, 14, 12)}, parent), inputs_(inputs)
{
    // Called here rather than earlier because fill() reads inputs_, which is set only after the
    // base is constructed, and because a virtual call reaches this class's overrides only from
    // this body on.
    rebuild();
}

std::optional<int> PdkSeatFill::firstOpenSeat(const Json& seats) { return CardsSeatFill::firstOpenSeat(seats, 3); }

QString PdkSeatFill::refusalText() const { return pdkText(this, QStringLiteral("action_failed")); }

// Builds title, seat row and hint from inputs_ as it stands at the call. Widgets are made under
// content or a seat's box, so Qt destroys them together with content.
void PdkSeatFill::fill(QWidget* content)
{
    const VeradTokens& tokens = gameTokens(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const Json& seats = inputs_.seats;
    const int taken = takenSeats(seats, 3);

    auto* title = new QHBoxLayout();
    title->addWidget(new PdkSuitText(pdkText(this, QStringLiteral("paodekuai")) + QStringLiteral(" · ") +
                                         pdkText(this, QStringLiteral("seats_title"), {{QStringLiteral("n"), taken}}),
                                     PdkTextStyle{15, 800, tokens.ink, 0}, Qt::AlignLeft, 1, true, content),
                     1);
    title->addWidget(new cards::DdzCard(8, 26, true, false, content));
    column->addLayout(title);

    // Found once for the whole row: with seat 0 taken and seats 1 and 2 open, only seat 1 compares
    // equal below. When nobody is missing the optional is empty and equals no seat number.
    const std::optional<int> open = firstOpenSeat(seats);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    for (int seat = 0; seat < 3; ++seat) {
        const Json who = seatEntry(seats, seat);
        const bool empty = who.is_null();
        const bool computer = computerSeat(who);
        // The three seats share the width equally whatever they hold; the seat button fits its seat.
        const auto [box, cell] = seatCell(QStringLiteral("pdk-seat-") + QString::number(seat), 4, content);
        QString label;
        QWidget* face = nullptr;
        if (empty) {
            label = pdkText(this, QStringLiteral("seat_empty"));
            face = new PdkOpenSeatFace(box);
        } else if (computer) {
            const GameSeatInfo info = pdkComputerSeat(this, seat);
            label = info.label;
            face = info.avatar(box);
            face->setFixedSize(48, 48);
        } else {
            // seatInfo is an optional callback; without it a person's seat gets a default
            // GameSeatInfo and so an empty label, instead of a call through an empty function.
            const GameSeatInfo info = inputs_.seatInfo ? inputs_.seatInfo(seat) : GameSeatInfo{};
            label = info.label;
            face = gameSeatFace(info, box);
            face->setFixedSize(48, 48);
        }
        box->setAccessibleName(label);
        // Faces show as circles.
        cell->addWidget(new GameRoundFace(face, 48, box), 0, Qt::AlignHCenter);
        cell->addWidget(pdkText14(label, 700, empty ? tokens.inkMuted : tokens.ink, box));
        // Guests get no button at all, and hostButton() may return null for the host too, in which
        // case the seat simply ends after its label.
        if (inputs_.isHost)
            if (QWidget* button = hostButton(seat, computer, open == seat, QStringLiteral("pdk"), pdkText(this, QStringLiteral("remove_bot")),
                                             pdkText(this, QStringLiteral("add_bot")), box))
                cell->addWidget(button, 0, Qt::AlignHCenter);
        // Top-aligned by a stretch, not by the layout's own alignment, which would size the seat's pieces
        // at their natural widths past a narrow seat.
        cell->addStretch(1);
        row->addWidget(box, 1);
    }
    column->addLayout(row);
    // The hint may wrap to three lines and is not elided, unlike the title and the seat labels,
    // which stay on one line.
    column->addWidget(new PdkSuitText(pdkText(this, inputs_.isHost ? QStringLiteral("seat_fill_hint") : QStringLiteral("host_only_bots")),
                                      PdkTextStyle{12.5, 500, tokens.inkSecondary, 0}, Qt::AlignLeft, 3, false, content));
}

void registerPdkSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock)
{
    // The registry's factory keeps the two bare pointers, so feedback and clock must live as long
    // as panels can still be built from it.
    panels.add(QStringLiteral("paodekuai"), [feedback, clock](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        return new PdkSeatFill(inputs, feedback, clock, parent);
    });
}

GameSeatInfo pdkComputerSeat(QWidget* context, int seat)
{
    // The number shown is the zero-based seat index, so the third seat passes n = 2. The face is a
    // factory that copies seat, which lets callers build it later and under a parent of their
    // choice, as fill() does with its box.
    return {pdkText(context, QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}}),
            [seat](QWidget* at) -> QWidget* { return cards::ddzRobotAvatar(seat, at); }};
}

void registerPdkComputerSeats(GameComputerSeats& seats) { seats.addBySeat(QStringLiteral("paodekuai"), pdkComputerSeat); }

} // namespace kavo::paodekuai
