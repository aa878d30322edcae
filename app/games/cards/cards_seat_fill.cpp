// The seat panel's frame, its seat entries and its one action at a time.
#include "games/cards/cards_seat_fill.h"

#include "games/cards/cards_seat_button.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo::cards {

void paintSeatPanel(QWidget* panel, double radius)
{
    const VeradTokens& tokens = gameTokens(panel);
    QPainter painter(panel);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    painter.setBrush(QColor::fromRgba(tokens.surface));
    // The 1 px pen straddles its path, so the half-pixel inset keeps the whole border inside the
    // widget.
    painter.drawRoundedRect(QRectF(panel->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintOpenSeat(QWidget* face, double inset)
{
    const VeradTokens& tokens = gameTokens(face);
    QPainter painter(face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1.5));
    painter.setBrush(QColor::fromRgba(tokens.surfaceRaised));
    // The 1.5 px ring reaches 0.75 beyond the ellipse; an inset below that would have its outer
    // edge clipped.
    painter.drawEllipse(QRectF(face->rect()).adjusted(inset, inset, -inset, -inset));
}

CardsOpenSeatFace::CardsOpenSeatFace(int size, double inset, QWidget* parent) : QWidget(parent), inset_(inset)
{
    setFixedSize(size, size);
    auto* icon = new GemIcon(GemIconData::fromGlyph(VeradGlyph::addFriend), this);
    icon->setIconSize(22);
    icon->setColor(gameTokens(this).inkMuted);
    icon->setFixedSize(22, 22);
    // Centres the icon: a face of 48 puts it at 13, 13.
    icon->move((size - 22) / 2, (size - 22) / 2);
}

void CardsOpenSeatFace::paintEvent(QPaintEvent*) { paintOpenSeat(this, inset_); }

CardsSeatFill::SeatCell CardsSeatFill::seatCell(const QString& name, int spacing, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    // Ignoring the width hint keeps a long name or button from claiming a wider share of the row
    // than the other seats get.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return {box, column};
}

// No content is built here, since `fill` called from this constructor would reach the empty base
// version. The game's panel calls `rebuild` once its own members are ready.
CardsSeatFill::CardsSeatFill(Action onAction, GameFeedback* feedback, Clock* clock, Look look, QWidget* parent)
    : QWidget(parent), onAction_(std::move(onAction)), feedback_(feedback), clock_(clock), radius_(look.radius),
      gate_([this] { busyChanged(); })
{
    setObjectName(look.name);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look.margins);
}

// Ends the watch before the members go, so a `sending` still waiting for its answer stops at its
// check instead of touching a destroyed panel.
CardsSeatFill::~CardsSeatFill() { life_.end(); }

Json CardsSeatFill::seatEntry(const Json& seats, int seat)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return seats.is_array() && seat >= 0 && std::size_t(seat) < seats.size() ? seats[std::size_t(seat)] : Json();
}

bool CardsSeatFill::computerSeat(const Json& entry) { return entry.is_string() && entry.get<std::string>().starts_with("bot:"); }

// Null is tested first, then a computer; whatever else the entry holds counts as a player.
// `openFace` may be left empty, which leaves the face null, but `computerFace` is called unchecked
// and must be set wherever a computer can sit.
CardsSeatFill::SeatShown CardsSeatFill::seatShown(const Json& entry, const SeatLook& look,
                                                  const std::function<GameSeatInfo(int seat)>& seatInfo, int seat, QWidget* parent)
{
    SeatShown shown;
    shown.open = entry.is_null();
    shown.computer = computerSeat(entry);
    if (shown.open) {
        shown.label = look.open;
        if (look.openFace) shown.face = look.openFace(parent);
    } else if (shown.computer) {
        shown.label = look.computer;
        shown.face = look.computerFace(parent);
    } else {
        const GameSeatInfo info = seatInfo ? seatInfo(seat) : GameSeatInfo{};
        shown.label = info.label;
        shown.face = gameSeatFace(info, parent);
    }
    return shown;
}

// For ["u1", null, "bot:2"] and a count of 3 this gives 1, and `takenSeats` gives 2. Seats that
// are no array read as all open, so the answer is then 0.
std::optional<int> CardsSeatFill::firstOpenSeat(const Json& seats, int count)
{
    for (int seat = 0; seat < count; ++seat)
        if (seatEntry(seats, seat).is_null()) return seat;
    return std::nullopt;
}

int CardsSeatFill::takenSeats(const Json& seats, int count)
{
    int taken = 0;
    for (int seat = 0; seat < count; ++seat) taken += seatEntry(seats, seat).is_null() ? 0 : 1;
    return taken;
}

std::function<void()> CardsSeatFill::pressOf(Json action)
{
    // An empty function makes `DdzSeatButton` disable itself. That is settled when the button is
    // built, so the buttons must be rebuilt or toggled when the gate changes.
    if (busy()) return {};
    QPointer<CardsSeatFill> self(this);
    return [self, action = std::move(action)] {
        if (self) self->send(action);
    };
}

QWidget* CardsSeatFill::hostButton(int seat, bool computer, bool lowestOpen, const QString& prefix, const QString& removeText,
                                   const QString& addText, QWidget* parent)
{
    const VeradTokens& tokens = gameTokens(this);
    if (computer) {
        auto* remove = new DdzSeatButton(removeText, pressOf(Json{{"type", "remove_bot"}, {"seat", seat}}), tokens.surfaceRaised, tokens.ink, parent);
        remove->setObjectName(prefix + QStringLiteral("-remove-bot-") + QString::number(seat));
        return remove;
    }
    // Adding names no seat in its action, so just the lowest open seat offers the button.
    if (!lowestOpen) return nullptr;
    auto* add = new DdzSeatButton(addText, pressOf(Json{{"type", "add_bot"}}), tokens.accentFill, 0xFFFFFFFF, parent);
    add->setObjectName(prefix + QStringLiteral("-add-bot"));
    return add;
}

void CardsSeatFill::send(Json action)
{
    // Checked again here, because a press handed out while the gate was idle may fire after
    // another action has started.
    if (busy()) return;
    // A QCoro task starts at once and runs on after its handle is dropped, so nothing has to hold
    // it.
    QCoro::Task<void> running = sending(std::move(action));
    static_cast<void>(running);
}

QCoro::Task<void> CardsSeatFill::sending(Json action)
{
    const LifeGuard::Watch watch = life_.watch();
    if (feedback_) feedback_->play(GameCue::select);
    // The gate tells the panel when the action starts and ends, whatever the answer.
    auto asking = gate_.act(onAction_, std::move(action));
    const bool accepted = co_await std::move(asking);
    // The watch comes first: after the wait the panel may be gone, and everything below uses its
    // members.
    if (!watch.alive() || accepted) co_return;
    if (feedback_) feedback_->play(GameCue::illegal);
    if (clock_) {
        auto snack = showVeradSnackBar(this, refusalText(), QString(), *clock_);
        static_cast<void>(snack);
    }
}

void CardsSeatFill::fill(QWidget*) {}

void CardsSeatFill::rebuild()
{
    // The focused control's name is read before the old content is hidden, as hiding can move the
    // focus away.
    const QWidget* focused = focusWidget();
    const QString focusedKey = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    if (content_) {
        content_->hide();
        layout()->removeWidget(content_);
        // Deletion is deferred because a rebuild can run inside the click of a button in this very
        // content: the press sends, the gate turns busy and `busyChanged` rebuilds.
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    layout()->addWidget(content_);
    fill(content_);
    if (focusedKey.isEmpty()) return;
    for (QWidget* again : content_->findChildren<QWidget*>(focusedKey))
        if (again->focusPolicy() != Qt::NoFocus && again->isEnabled()) {
            again->setFocus(Qt::OtherFocusReason);
            break;
        }
}

void CardsSeatFill::paintEvent(QPaintEvent*) { paintSeatPanel(this, radius_); }

} // namespace kavo::cards
