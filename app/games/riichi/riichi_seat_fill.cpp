/*
 * Lays out a waiting riichi room's panel: a header with the taken-seat count and match length,
 * four equal seat columns, and a hint line. The constructor stores the inputs and asks the base to
 * rebuild, which relies on fill() here; fill() builds the four columns through seat(), which sorts
 * a seat as open, computer or player and picks face, label and button from that. Button presses
 * become JSON actions through the base's pressOf(), and nothing here edits the seat list. The free
 * functions at the end turn the shell's generic room inputs into riichi's and register the panel
 * and the computers' names and faces.
 */
#include "games/riichi/riichi_seat_fill.h"

#include "base/json.h"
#include "games/cards/cards_painters.h"
#include "games/cards/cards_wrapped_text.h"
#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_seat_text.h"
#include "games/riichi/riichi_strings.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::riichi {
namespace {

// Side of the square that an open seat, a computer's robot and a player's picture are all laid out
// in, so the names below them line up across the columns.
constexpr int kSeatFace = 46;
// Reserved in every column, with or without a button, so columns stay equally tall when a button
// comes or goes. It has to hold the taller button, the 30-pixel pill.
constexpr int kSeatActionHeight = 34;

// Text that wraps to the width it is given.
QWidget* fillText(const QString& text, double size, int weight, GameLineText::Role role, QWidget* parent)
{
    auto* note = new cards::CardsWrappedText(text, std::move(role), parent);
    note->setFont(veradPlainFont(size, weight));
    return note;
}

// The length chip: accent text on the accent tint laid over the surface.
class RiichiLengthChip final : public QWidget {
public:
    RiichiLengthChip(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        setObjectName(QStringLiteral("riichi-length-chip"));
        setFont(veradPlainFont(12.5, 700));
        setAccessibleName(text_);
        // The size is measured once, so the font must be set before this line. The 24 leaves 12
        // pixels on either side of the text, and the height of 28 is twice the corner radius of 14
        // used in painting, which makes the ends half circles.
        setFixedSize(fontMetrics().horizontalAdvance(text_) + 24, 28);
    }
    [[nodiscard]] const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = gameTokens(this);
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(tokens.surface), 14);
        painter.setBrush(QColor::fromRgba(tokens.accentSoft));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
        painter.setPen(QColor::fromRgba(tokens.accent));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// The host's two buttons: the pill that seats a computer (accent fill, white text, a robot icon) and the
// small text button that takes one away (secondary ink). Disabled without an action.
class RiichiSeatButton final : public VeradPaintedButton {
public:
    RiichiSeatButton(QString text, bool pill, std::function<void()> onPressed, QWidget* parent)
        : VeradPaintedButton(parent), pill_(pill)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::StrongFocus);
        // The callback is tested before it is moved into the lambda below. Without one the button
        // is disabled and nothing is connected, since calling an empty std::function would throw.
        setEnabled(bool(onPressed));
        if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
        setFont(veradPlainFont(12, pill ? 700 : 600));
        // Maximum makes sizeHint() the widest the button gets while still letting a narrow column
        // squeeze it towards minimumSizeHint().
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const int label = fontMetrics().horizontalAdvance(text());
        // The pill adds up left padding 8, icon 14, gap 4, right padding 8 and 4 spare, two of
        // which go to the one-pixel inset of the painted box. A label of 60 gives a width of 98, a
        // box of 96 and 62 pixels for the text. These numbers must change together with the
        // offsets in paintButton().
        return {pill_ ? label + 8 + 14 + 4 + 8 + 4 : label + 12, pill_ ? 30 : 28};
    }
    // Deliberately smaller than most labels need, so that a long translation does not force its
    // seat column wider; drawFitted() then shrinks or cuts the label.
    [[nodiscard]] QSize minimumSizeHint() const override { return {pill_ ? 44 : 28, sizeHint().height()}; }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = gameTokens(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        if (pill_) {
            // The kit's stadium, flat: greyed and whole when disabled, its label kept readable on it.
            shape = cards::ddzPaintStadium(painter, box, tokens.accentFill, 0xFFFFFFFF, isEnabled(), 0, 0);
            // Narrower than icon and label together: the label alone, centred.
            if (width() >= sizeHint().width()) {
                const QRectF icon(box.left() + 8, box.center().y() - 7, 14, 14);
                painter.save();
                painter.translate(icon.topLeft());
                // The icon takes the pen colour left by the stadium call, the same pen that draws
                // the label after restore(), so both match in the enabled and disabled states.
                paintVeradGlyph(painter, VeradGlyph::device, icon.size(), painter.pen().color().rgba(), veradPixelRatio(painter));
                painter.restore();
                painter.drawText(box.adjusted(8 + 14 + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
            } else {
                drawFitted(painter, box.adjusted(5, 0, -5, 0));
            }
        } else {
            // The outline is built even when nothing is filled, because the focus ring below
            // follows it.
            shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
            if (underMouse() && isEnabled()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
            painter.setPen(QColor::fromRgba(isEnabled() ? tokens.inkSecondary : quietInk(tokens)));
            drawFitted(painter, box.adjusted(2, 0, -2, 0));
        }
        paintFocusRing(painter, shape);
    }

private:
    // A disabled text button's label: quieter than the secondary ink, yet still reading on the panel.
    static QRgb quietInk(const VeradTokens& tokens)
    {
        // Moves 0.35 of the way from the secondary ink towards the surface, then has the result
        // adjusted against both backgrounds the button may stand on.
        const QRgb quiet = veradLerp(tokens.inkSecondary, tokens.surface, 0.35);
        return veradEnsureContrast(quiet, {tokens.surface, tokens.surfaceRaised}, tokens.isDark());
    }

    // A label too long for a narrow seat column is drawn smaller, down to 9.5, before it is cut.
    void drawFitted(QPainter& painter, const QRectF& area) const
    {
        QFont shown = font();
        // Tries 12, 11.5 and so on down to 9.5 and stops at the first size that fits. Steps of 0.5
        // are exact in binary, so 9.5 itself is tried. If none fits, the font stays at 9.5 and the
        // elided text below does the cutting. The widget's own font is left alone, because
        // sizeHint() measures with it.
        for (double size = 12; size >= 9.5; size -= 0.5) {
            shown = veradPlainFont(size, font().weight());
            if (QFontMetricsF(shown).horizontalAdvance(text()) <= area.width()) break;
        }
        painter.setFont(shown);
        painter.drawText(area, Qt::AlignCenter, QFontMetrics(shown).elidedText(text(), Qt::ElideRight, int(area.width())));
    }

    bool pill_;
};

} // namespace

// The base is initialised before inputs_, so inputs.onAction is read before the move empties the
// parameter. rebuild() has to wait for this constructor's body: inputs_ must be filled, and a
// virtual call made from the base's constructor would not reach this class's fill().
RiichiSeatFill::RiichiSeatFill(RiichiSeatFillInputs inputs, GameFeedback* feedback, Clock* clock, QWidget* parent)
    : CardsSeatFill(inputs.onAction, feedback, clock, {QStringLiteral("riichi-seat-fill"), QMargins(14, 14, 14, 14), 22}, parent),
      inputs_(std::move(inputs))
{
    rebuild();
}

// Fixes the base's seat count at four, as takenSeats() does; an empty result means the table is
// full.
std::optional<int> RiichiSeatFill::firstOpenSeat(const Json& seats) { return CardsSeatFill::firstOpenSeat(seats, 4); }

int RiichiSeatFill::takenSeats(const Json& seats) { return CardsSeatFill::takenSeats(seats, 4); }

QString RiichiSeatFill::refusalText() const { return riichiText(this, QStringLiteral("action_failed")); }

// Expects a content widget without a layout, since Qt does not install a second one. All widgets
// made here are parented to it and are destroyed with it.
void RiichiSeatFill::fill(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = new GameLineText(riichiText(this, QStringLiteral("seats_title"), {{QStringLiteral("n"), takenSeats(inputs_.seats)}}), 17,
                                   800, gameInk, content);
    title->setObjectName(QStringLiteral("riichi-seats-title"));
    title->setAccessibleName(title->text());
    // The stretch gives the title all spare width and pushes the length chip to the right edge.
    header->addWidget(title, 1);
    // "half" is the one value told apart; any other string, known or not, shows the "len_east"
    // text. Without a length the chip is not created at all.
    if (inputs_.length)
        header->addWidget(new RiichiLengthChip(riichiText(this, *inputs_.length == u"half" ? QStringLiteral("len_half") : QStringLiteral("len_east")),
                                               content),
                          0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* seats = new QHBoxLayout;
    seats->setSpacing(4);
    for (int index = 0; index < 4; ++index) seats->addWidget(seat(index, content), 1);
    column->addLayout(seats);

    QWidget* hint = fillText(riichiText(this, inputs_.isHost ? QStringLiteral("seat_fill_hint") : QStringLiteral("host_only_bots")), 12.5,
                                500, gameInkSecondary, content);
    hint->setObjectName(QStringLiteral("riichi-seat-fill-hint"));
    column->addWidget(hint);
}

// Builds one column from top to bottom: face, name, action row. Openness is tested first, so the
// computer and player branches deal with a held seat.
QWidget* RiichiSeatFill::seat(int index, QWidget* parent)
{
    const Json who = seatEntry(inputs_.seats, index);
    const bool open = who.is_null();
    const bool computer = computerSeat(who);
    // Four equal columns whatever their labels.
    const auto [box, cell] = seatCell(QStringLiteral("riichi-seat-") + QString::number(index), 6, parent);
    QString label;
    QWidget* face = nullptr;
    if (open) {
        label = riichiText(this, QStringLiteral("seat_empty"));
        face = new cards::CardsOpenSeatFace(kSeatFace, 0.75, box);
    } else if (computer) {
        const GameSeatInfo info = riichiComputerSeat(this, index);
        label = info.label;
        face = info.avatar(box);
    } else {
        // The callback may be unset, in which case a default GameSeatInfo stands in for the
        // player.
        const GameSeatInfo info = inputs_.seatInfo ? inputs_.seatInfo(index) : GameSeatInfo{};
        label = info.label;
        face = gameSeatFace(info, box);
    }
    if (computer) {
        face = new GameRoundFace(face, kSeatFace, box);
    } else if (open) {
        face->setFixedSize(kSeatFace, kSeatFace);
    } else {
        // A player's picture keeps the size it draws at, centred in the seat's circle.
        auto* frame = new QWidget(box);
        frame->setFixedSize(kSeatFace, kSeatFace);
        // boundedTo() limits width and height separately, and the shorter side becomes the
        // circle's diameter. A hint of 40 by 60 becomes 40 by 46, so the side is 40 and the offset
        // (46 - 40) / 2 = 3. A face without a valid hint fills the whole 46.
        const QSize drawn = face->sizeHint().isValid() ? face->sizeHint().boundedTo(QSize(kSeatFace, kSeatFace)) : QSize(kSeatFace, kSeatFace);
        const int side = std::min(drawn.width(), drawn.height());
        auto* round = new GameRoundFace(face, side, frame);
        round->move((kSeatFace - side) / 2, (kSeatFace - side) / 2);
        // From here the frame stands for the face, so the shared addWidget() below places the full
        // square and not the smaller circle.
        face = frame;
    }
    cell->addWidget(face, 0, Qt::AlignHCenter);
    auto* name = new GameLineText(label, 12.5, 700, open ? gameInkMuted : gameInk, box);
    name->setObjectName(QStringLiteral("riichi-seat-label-") + QString::number(index));
    name->setAlignment(Qt::AlignCenter);
    // Ignoring the label's own width keeps a long name from widening its column at the others'
    // cost.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cell->addWidget(name);
    // Seats are spoken from one, while the index and the actions sent count from zero.
    box->setAccessibleName(riichiSeatText(this, QStringLiteral("seat_n"), {{QStringLiteral("n"), index + 1}}) + QStringLiteral(", ") + label);

    auto* action = new QWidget(box);
    action->setFixedHeight(kSeatActionHeight);
    auto* actionLine = new QHBoxLayout(action);
    actionLine->setContentsMargins(0, 0, 0, 0);
    // At most one button per column, and none for guests. With a player, an open seat, a computer
    // and another open seat, the host sees the add button under index 1 and the remove button
    // under index 2. On a full table firstOpenSeat() is empty and equals no index. The remove
    // action names its seat; the add action carries none.
    if (inputs_.isHost && computer) {
        auto* remove = new RiichiSeatButton(riichiText(this, QStringLiteral("remove_bot")), false,
                                            pressOf(Json{{"type", "remove_bot"}, {"seat", index}}),
                                            action);
        remove->setObjectName(QStringLiteral("riichi-remove-bot-") + QString::number(index));
        actionLine->addWidget(remove, 0, Qt::AlignCenter);
    } else if (inputs_.isHost && firstOpenSeat(inputs_.seats) == index) {
        auto* add = new RiichiSeatButton(riichiText(this, QStringLiteral("add_bot")), true,
                                         pressOf(Json{{"type", "add_bot"}}),
                                         action);
        add->setObjectName(QStringLiteral("riichi-add-bot"));
        actionLine->addWidget(add, 0, Qt::AlignCenter);
    }
    cell->addWidget(action);
    return box;
}

RiichiSeatFillInputs riichiSeatFillInputs(const GamePreStartInputs& inputs)
{
    RiichiSeatFillInputs made;
    made.seats = inputs.seats;
    made.isHost = inputs.isHost;
    // value() throws on JSON that is not an object, hence the check here and again for the
    // options. A room without usable options leaves the length unset, which hides the chip.
    const Json options = inputs.room.is_object() ? inputs.room.value("options", Json()) : Json();
    if (options.is_object()) made.length = jsonString(options.value("length", Json()));
    made.onAction = inputs.onAction;
    made.seatInfo = inputs.seatInfo;
    return made;
}

void registerRiichiSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock)
{
    // The lambda keeps the two raw pointers and uses them whenever a panel is made, so both
    // objects must outlive the registry's use of it.
    panels.add(QStringLiteral("mahjong_riichi"), [feedback, clock](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        return new RiichiSeatFill(riichiSeatFillInputs(inputs), feedback, clock, parent);
    });
}

GameSeatInfo riichiComputerSeat(QWidget* context, int seat)
{
    // The number is the zero-based seat, unlike the spoken seat number in seat(), so the second
    // seat's computer is numbered 1. The seat is captured by value because the avatar is made
    // later, when a parent widget is known.
    return {riichiText(context, QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}}),
            [seat](QWidget* at) -> QWidget* { return riichiBotAvatar(seat, at); }};
}

void registerRiichiComputerSeats(GameComputerSeats& seats) { seats.addBySeat(QStringLiteral("mahjong_riichi"), riichiComputerSeat); }

} // namespace kavo::riichi
