// The seat panel of the doudizhu waiting room.
#include "games/doudizhu/ddz_seat_fill.h"

#include "games/cards/cards_seat_button.h"
#include "games/cards/cards_table_widgets.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"

#include <QBoxLayout>
#include <QPainter>

namespace kavo::doudizhu {
namespace {

constexpr double kAvatar = 52;

// The hint under the seats, wrapped over as many lines as it needs.
class SeatFillHint final : public QWidget {
public:
    SeatFillHint(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        QFont small = font();
        small.setPointSizeF(12.5);
        setFont(small);
        setAccessibleName(text_);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        return int(QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(width, 1), 10000), Qt::TextWordWrap, text_).height() * 1.35) + 2;
    }
    [[nodiscard]] QSize sizeHint() const override { return QSize(360, heightForWidth(360)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgba(gameTokens(this).inkSecondary));
        painter.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    }

private:
    QString text_;
};

// The avatar of a seat clipped to a circle: an open seat is a ringed circle with the add-person glyph, a
// person without a picture the ringed circle alone.
class SeatFace final : public QWidget {
public:
    SeatFace(QWidget* face, bool open, QWidget* parent) : QWidget(parent), face_(face)
    {
        setFixedSize(int(kAvatar), int(kAvatar));
        if (face_) new GameRoundFace(face_, int(kAvatar), this);
        if (!open) gameMarkSeatAvatar(this, face_);
        if (!face_ && open) {
            auto* glyph = new GemIcon(GemIconData::fromGlyph(VeradGlyph::addFriend), this);
            glyph->setIconSize(24);
            glyph->setColor(gameTokens(this).inkMuted);
            glyph->setGeometry(rect().adjusted(12, 12, -12, -12));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (face_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = gameTokens(this);
        painter.setBrush(QColor::fromRgba(tokens.surfaceRaised));
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1.5));
        painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    QWidget* face_;
};

} // namespace

bool ddzIsBotSeat(const Json& seat) { return cards::CardsSeatFill::computerSeat(seat); }

DdzSeatFill::DdzSeatFill(GamePreStartInputs inputs, GameFeedback* feedback, Clock* clock, QWidget* parent)
    : CardsSeatFill(inputs.onAction, feedback, clock, {QStringLiteral("ddz-seat-fill"), QMargins(16, 14, 16, 14), 22}, parent),
      inputs_(std::move(inputs))
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setSpacing(12);
    column->addWidget(new GameLineText(ddzText(this, QStringLiteral("seats_title"), {{QStringLiteral("n"), occupied()}}), 16, 800, gameInk, this));
    auto* row = new QHBoxLayout;
    // The columns centre what they hold, so a narrow gap shows only as room for a phone's seat buttons.
    row->setSpacing(4);
    const int add = addSeat();
    for (int index = 0; index < 3; ++index) row->addWidget(seat(index, index == add), 1);
    column->addLayout(row);
    auto* hint = new SeatFillHint(ddzText(this, inputs_.isHost ? QStringLiteral("seat_fill_hint") : QStringLiteral("host_only_bots")), this);
    hint->setObjectName(QStringLiteral("ddz-seat-hint"));
    column->addWidget(hint);
}

int DdzSeatFill::occupied() const { return takenSeats(inputs_.seats, 3); }

int DdzSeatFill::addSeat() const
{
    if (!inputs_.isHost) return -1;
    return firstOpenSeat(inputs_.seats, 3).value_or(-1);
}

QString DdzSeatFill::refusalText() const { return ddzText(this, QStringLiteral("action_failed")); }

QWidget* DdzSeatFill::seat(int index, bool withAdd)
{
    const Json entry = seatEntry(inputs_.seats, index);
    // The three columns share the width equally whatever they hold; the seat button fits its column.
    const auto [column, stack] = seatCell(QStringLiteral("ddz-seat-%1").arg(index), 6, this);
    const GameSeatInfo computerSeat = ddzComputerSeat(this, index);
    const SeatLook look{ddzText(this, QStringLiteral("seat_empty")), {}, computerSeat.label, computerSeat.avatar};
    const auto [label, face, open, computer] = seatShown(entry, look, inputs_.seatInfo, index, nullptr);
    stack->addWidget(new SeatFace(face, open, column), 0, Qt::AlignHCenter);
    auto* name = new GameLineText(label, 13, 700, open ? gameInkMuted : gameInk, column);
    stack->addWidget(name, 0, Qt::AlignHCenter);
    column->setAccessibleName(label);
    auto* area = new QWidget(column);
    area->setFixedHeight(34);
    auto* areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(0, 0, 0, 0);
    if (inputs_.isHost && computer) {
        auto* remove = new cards::DdzSeatButton(ddzText(this, QStringLiteral("remove_bot")),
                                                [this, index] { send(Json{{"type", "remove_bot"}, {"seat", index}}); },
                                                gameTokens(this).surfaceRaised, gameTokens(this).inkSecondary, area);
        remove->setObjectName(QStringLiteral("ddz-remove-bot-%1").arg(index));
        areaRow->addWidget(remove, 0, Qt::AlignHCenter);
        buttons_.push_back(remove);
    } else if (withAdd) {
        auto* add = new cards::DdzSeatButton(ddzText(this, QStringLiteral("add_bot")),
                                             [this] { send(Json{{"type", "add_bot"}}); },
                                             gameTokens(this).accentFill, 0xFFFFFFFF, area);
        add->setObjectName(QStringLiteral("ddz-add-bot"));
        areaRow->addWidget(add, 0, Qt::AlignHCenter);
        buttons_.push_back(add);
    }
    stack->addWidget(area);
    return column;
}

void DdzSeatFill::busyChanged()
{
    for (QWidget* made : buttons_) made->setEnabled(!busy());
}

void registerDdzSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock)
{
    panels.add(QStringLiteral("doudizhu"), [feedback, clock](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        return new DdzSeatFill(inputs, feedback, clock, parent);
    });
}

GameSeatInfo ddzComputerSeat(QWidget* context, int seat)
{
    return {ddzText(context, QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}}),
            [seat](QWidget* at) -> QWidget* { return cards::ddzRobotAvatar(seat, at); }};
}

void registerDdzComputerSeats(GameComputerSeats& seats) { seats.addBySeat(QStringLiteral("doudizhu"), ddzComputerSeat); }

} // namespace kavo::doudizhu
