/*
 * Resolves a seat number to a name and a picture through the nearest GameSeatScope above a widget,
 * with a numbered text as the fallback for the name. A GameSeatLabel reads the scope in follow(),
 * once when built and again when the scopes it watches change, and rebuilds only what differs. The
 * count of taken seats is apart from this and reads the room's JSON directly.
 */
#include "games/shell/game_seat_scope.h"

#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/hall_texts.h"

#include <QHBoxLayout>
#include <QRegion>

namespace kavo {

GameSeatScope::GameSeatScope(QWidget* host, QStringList names, AvatarOf avatarOf)
    : VeradScope(host), names_(std::move(names)), avatarOf_(std::move(avatarOf))
{
}

void GameSeatScope::setSeats(QStringList names, AvatarOf avatarOf)
{
    // Stored before the comparison, so a label built later uses the new maker even when the names
    // are equal and no signal goes out.
    avatarOf_ = std::move(avatarOf);
    if (names == names_)
        return;
    names_ = std::move(names);
    emit changed();
}

GameSeatScope* GameSeatScope::of(const QObject* context) { return veradNearestScope<GameSeatScope>(context); }

QString gameSeatName(const QObject* context, const AppState& state, int seat)
{
    if (const GameSeatScope* scope = GameSeatScope::of(context)) {
        if (seat >= 0 && seat < scope->names().size() && !scope->names().at(seat).isEmpty())
            return scope->names().at(seat);
    }
    // Seats count from 0 but read from 1, so seat 0 ends in "1"; widening first keeps the largest
    // int from overflowing.
    return gameQualityText(state, QStringLiteral("seat")) + QLatin1Char(' ') + QString::number(qint64(seat) + 1);
}

GameSeatLabel::GameSeatLabel(const AppState& state, int seat, QWidget* parent)
    : QWidget(parent), state_(state), seat_(seat)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    text_ = new GameLineText({}, 14, 700, [](const VeradTokens& t) { return t.ink; }, this);
    row->addWidget(text_, 1);
    veradWatchScopes(this, [this] { follow(); });
    follow();
}

QString GameSeatLabel::name() const { return text_->text(); }

void GameSeatLabel::follow()
{
    const QString name = gameSeatName(this, state_, seat_);
    const GameSeatScope* scope = GameSeatScope::of(this);
    const bool pictured = scope != nullptr && seat_ >= 0 && seat_ < scope->names().size() && scope->avatarOf();
    // Only the presence of a picture is compared, not which one it is.
    if (name == text_->text() && pictured == (picture_ != nullptr))
        return;
    text_->setText(name);
    // The old picture goes before a new one is made, and the member is null in between, so
    // hasPicture() stays right when none follows.
    delete std::exchange(picture_, nullptr);
    if (pictured) {
        picture_ = new GameRoundFace(scope->avatarOf()(seat_, 22, nullptr), 22, this);
        // Index 0 keeps the picture ahead of the text, which the constructor has already put in
        // the row.
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, picture_);
    }
    updateGeometry();
}

GameSeatLabel* gameSeatLabel(const AppState& state, int seat, QWidget* parent)
{
    return new GameSeatLabel(state, seat, parent);
}

QString veradRoomSeats(const Json& room)
{
    const Json* seats = jsonMember(room, "seats");
    if (seats == nullptr || !seats->is_array())
        return QStringLiteral("0/0");
    qint64 taken = 0;
    for (const Json& seat : *seats)
        if (!seat.is_null())
            ++taken;
    return QString::number(taken) + QLatin1Char('/') + QString::number(qint64(seats->size()));
}

} // namespace kavo
