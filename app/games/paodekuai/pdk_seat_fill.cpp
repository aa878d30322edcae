// The paodekuai seat panel.
#include "games/paodekuai/pdk_seat_fill.h"

#include "games/cards/cards_hand.h"
#include "games/cards/cards_seat_button.h"
#include "games/cards/cards_table_pieces.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_dialogs.h"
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
        setFixedSize(48, 48);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1.5));
        painter.setBrush(QColor::fromRgba(tokens.surfaceRaised));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(QColor::fromRgba(tokens.inkMuted), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(18, 24), QPointF(30, 24));
        painter.drawLine(QPointF(24, 18), QPointF(24, 30));
    }
};

// A circle clipping the seat's own avatar.
QWidget* pdkFaceOf(const std::function<QWidget*(QWidget*)>& avatar, QWidget* parent)
{
    QWidget* face = avatar ? avatar(parent) : new PdkOpenSeatFace(parent);
    face->setFixedSize(48, 48);
    return face;
}

QWidget* pdkText14(const QString& text, int weight, QRgb color, QWidget* parent)
{
    return new PdkSuitText(text, PdkTextStyle{13, weight, color, 0}, Qt::AlignCenter, 1, true, parent);
}

} // namespace

PdkSeatFill::PdkSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent)
    : QWidget(parent), inputs_(inputs), feedback_(feedback), clock_(clock)
{
    setObjectName(QStringLiteral("pdk-seat-fill"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    rebuild();
}

PdkSeatFill::~PdkSeatFill() { life_.end(); }

std::optional<int> PdkSeatFill::firstOpenSeat(const Json& seats)
{
    for (int seat = 0; seat < 3; ++seat)
        if (!seats.is_array() || std::size_t(seat) >= seats.size() || seats[std::size_t(seat)].is_null()) return seat;
    return std::nullopt;
}

void PdkSeatFill::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    painter.setBrush(QColor::fromRgba(tokens.surface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

void PdkSeatFill::rebuild()
{
    if (content_) {
        content_->hide();
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    const VeradTokens& tokens = gameTokens(this);
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const Json& seats = inputs_.seats;
    const auto entry = [&](int seat) -> Json {
        return seats.is_array() && std::size_t(seat) < seats.size() ? seats[std::size_t(seat)] : Json();
    };
    int taken = 0;
    for (int seat = 0; seat < 3; ++seat) taken += entry(seat).is_null() ? 0 : 1;

    auto* title = new QHBoxLayout();
    title->addWidget(new PdkSuitText(pdkText(this, QStringLiteral("paodekuai")) + QStringLiteral(" · ") +
                                         pdkText(this, QStringLiteral("seats_title"), {{QStringLiteral("n"), taken}}),
                                     PdkTextStyle{15, 800, tokens.ink, 0}, Qt::AlignLeft, 1, true, content_),
                     1);
    title->addWidget(new cards::DdzCard(8, 26, true, false, content_));
    column->addLayout(title);

    const std::optional<int> open = firstOpenSeat(seats);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    for (int seat = 0; seat < 3; ++seat) {
        const Json who = entry(seat);
        const bool empty = who.is_null();
        const bool computer = who.is_string() && who.get<std::string>().rfind("bot:", 0) == 0;
        auto* box = new QWidget(content_);
        box->setObjectName(QStringLiteral("pdk-seat-") + QString::number(seat));
        // The three seats share the width equally whatever they hold; the seat button fits its seat.
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* cell = new QVBoxLayout(box);
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(4);
        QString label;
        QWidget* face = nullptr;
        if (empty) {
            label = pdkText(this, QStringLiteral("seat_empty"));
            face = new PdkOpenSeatFace(box);
        } else if (computer) {
            label = pdkText(this, QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}});
            face = new cards::DdzRobotAvatar(seat, box);
            face->setFixedSize(48, 48);
        } else {
            const GameSeatInfo info = inputs_.seatInfo ? inputs_.seatInfo(seat) : GameSeatInfo{};
            label = info.label;
            face = pdkFaceOf(info.avatar, box);
        }
        box->setAccessibleName(label);
        // Faces show as circles.
        face->setMask(QRegion(0, 0, 48, 48, QRegion::Ellipse));
        cell->addWidget(face, 0, Qt::AlignHCenter);
        cell->addWidget(pdkText14(label, 700, empty ? tokens.inkMuted : tokens.ink, box));
        QPointer<PdkSeatFill> self(this);
        if (inputs_.isHost && computer) {
            auto* remove = new cards::DdzSeatButton(pdkText(this, QStringLiteral("remove_bot")),
                                                    busy_ ? std::function<void()>() : [self, seat] {
                                                        if (self) self->send(Json{{"type", "remove_bot"}, {"seat", seat}});
                                                    },
                                                    tokens.surfaceRaised, tokens.ink, box);
            remove->setObjectName(QStringLiteral("pdk-remove-bot-") + QString::number(seat));
            cell->addWidget(remove, 0, Qt::AlignHCenter);
        } else if (inputs_.isHost && open == seat) {
            auto* add = new cards::DdzSeatButton(pdkText(this, QStringLiteral("add_bot")),
                                                 busy_ ? std::function<void()>() : [self] {
                                                     if (self) self->send(Json{{"type", "add_bot"}});
                                                 },
                                                 tokens.accentFill, 0xFFFFFFFF, box);
            add->setObjectName(QStringLiteral("pdk-add-bot"));
            cell->addWidget(add, 0, Qt::AlignHCenter);
        }
        // Top-aligned by a stretch, not by the layout's own alignment, which would size the seat's pieces
        // at their natural widths past a narrow seat.
        cell->addStretch(1);
        row->addWidget(box, 1);
    }
    column->addLayout(row);
    column->addWidget(new PdkSuitText(pdkText(this, inputs_.isHost ? QStringLiteral("seat_fill_hint") : QStringLiteral("host_only_bots")),
                                      PdkTextStyle{12.5, 500, tokens.inkSecondary, 0}, Qt::AlignLeft, 3, false, content_));
}

void PdkSeatFill::send(Json action)
{
    if (busy_) return;
    QCoro::Task<void> running = sending(std::move(action));
    static_cast<void>(running);
}

QCoro::Task<void> PdkSeatFill::sending(Json action)
{
    const LifeGuard::Watch watch = life_.watch();
    busy_ = true;
    rebuild();
    if (feedback_) feedback_->play(GameCue::select);
    bool accepted = false;
    try {
        if (inputs_.onAction) {
            auto asking = inputs_.onAction(std::move(action));
            accepted = co_await std::move(asking);
        }
    } catch (...) {
        accepted = false;
    }
    if (!watch.alive()) co_return;
    busy_ = false;
    rebuild();
    if (accepted) co_return;
    if (feedback_) feedback_->play(GameCue::illegal);
    if (clock_) {
        auto snack = showVeradSnackBar(this, pdkText(this, QStringLiteral("action_failed")), QString(), *clock_);
        static_cast<void>(snack);
    }
}

void registerPdkSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock)
{
    panels.add(QStringLiteral("paodekuai"), [feedback, clock](const GamePreStartInputs& inputs, QWidget* parent) -> QWidget* {
        return new PdkSeatFill(inputs, feedback, clock, parent);
    });
}

} // namespace kavo::paodekuai
