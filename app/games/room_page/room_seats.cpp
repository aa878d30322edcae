/*
 * Derives names, pictures and header texts for a room from the snapshot, the signed-in user and
 * the contact list. Nothing is stored between calls, so callers must ask again after the room,
 * account or contacts change. Seat numbers are zero-based indexes into "seats", and entries are
 * read through roomSeatEntry, which turns bad indexes and entries that are not texts into none.
 * Computer seats and contacts are recognised by their entry, but the user's own seat by its number
 * from roomSeat.
 */
#include "games/room_page/room_seats.h"

#include "games/room/room_numbers.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_seat_scope.h"
#include "games/shell/hall_texts.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

#include <algorithm>

namespace kavo {
namespace {

const Json* seatsOf(const Json& room)
{
    const Json* seats = jsonMember(room, "seats");
    return seats != nullptr && seats->is_array() ? seats : nullptr;
}

// The lower bound stops a negative seat from matching a negative result of roomSeat.
bool ownSeat(const Json& room, int seat) { return seat >= 0 && roomSeat(room) == seat; }

// Shown numbers start at 1; widening first keeps the addition from overflowing at the largest int.
QString numbered(const AppState& state, int seat)
{
    return gameQualityText(state, QStringLiteral("seat")) + QLatin1Char(' ') + QString::number(qint64(seat) + 1);
}

// A computer seat's picture: a raised box holding the robot, at any size it is given.
class RobotSeatPicture final : public QWidget {
public:
    explicit RobotSeatPicture(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(36, 36);
        // The robot is drawn as a glyph of the icon font, so the font is registered before the
        // first paint.
        registerVeradIconFont();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        p.setBrush(QColor::fromRgba(tokens.surfaceRaised));
        // Corner radius and glyph scale with the width from a size of 36: at width 72 the radius
        // is 20 and the glyph 40.
        p.drawRoundedRect(QRectF(rect()), 10 * width() / 36.0, 10 * width() / 36.0);
        const double glyph = width() * 20 / 36.0;
        paintVeradFacePoint(p, kVeradRobotPoint, QRectF(QRectF(rect()).center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
                            tokens.inkSecondary);
    }
};

struct Portrait {
    std::optional<int> preset;
    std::optional<QString> image;
};

// Tries the user's account for the own seat, then a contact, then a preset picked from the seat
// number: seat 9 gets 9 % 8 = 1. A stranger's picture therefore follows the seat, not the person.
Portrait portraitOf(const AppState& state, const Json& room, int seat)
{
    if (ownSeat(room, seat)) {
        const std::optional<UserAccount>& user = state.session().user;
        if (user)
            return {user->avatarPreset, user->avatarImage};
        return {seat % 8, std::nullopt};
    }
    if (const std::optional<Contact> contact = roomSeatContact(state, room, seat))
        return {contact->avatarPreset, contact->avatarImage};
    return {seat % 8, std::nullopt};
}

QString ownName(const AppState& state)
{
    const std::optional<UserAccount>& user = state.session().user;
    return user ? user->name() : QString();
}

} // namespace

std::optional<QString> roomSeatEntry(const Json& room, int seat)
{
    const Json* seats = seatsOf(room);
    if (seats == nullptr || seat < 0 || std::size_t(seat) >= seats->size())
        return std::nullopt;
    return jsonString((*seats)[std::size_t(seat)]);
}

bool computerSeat(const std::optional<QString>& entry) { return entry && entry->startsWith(QStringLiteral("bot:")); }

// Counts all computer seats, while ordinal stops at the last one not beyond the asked seat. With
// seats ["a", "bot:x", "b", "bot:y"], seat 3 gives ordinal 2 of 2, so the name ends in 2; with a
// single computer the number is dropped.
QString roomComputerSeatLabel(const AppState& state, const Json& room, int seat)
{
    int computers = 0;
    int ordinal = 0;
    if (const Json* seats = seatsOf(room))
        for (int i = 0; i < int(seats->size()); ++i)
            if (computerSeat(roomSeatEntry(room, i))) {
                ++computers;
                if (i <= seat) ordinal = computers;
            }
    const QString name = gameQualityText(state, QStringLiteral("computer_seat"));
    return computers > 1 ? name + QLatin1Char(' ') + QString::number(ordinal) : name;
}

std::optional<Contact> roomSeatContact(const AppState& state, const Json& room, int seat)
{
    const std::optional<QString> entry = roomSeatEntry(room, seat);
    if (!entry || computerSeat(entry))
        return std::nullopt;
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == *entry)
            return contact;
    return std::nullopt;
}

GameSeatInfo roomSeatInfo(const AppState& state, const Json& room, int seat)
{
    const std::optional<QString> entry = roomSeatEntry(room, seat);
    if (computerSeat(entry))
        return {roomComputerSeatLabel(state, room, seat), [](QWidget* parent) -> QWidget* { return new RobotSeatPicture(parent); }};
    QString label;
    // The own seat is excluded here so that the user's seat is not labelled as open even when its
    // entry is not a text.
    if (!entry && !ownSeat(room, seat))
        label = gameQualityText(state, QStringLiteral("empty_seat"));
    else if (ownSeat(room, seat))
        label = ownName(state);
    else if (const std::optional<Contact> contact = roomSeatContact(state, room, seat))
        label = contact->name();
    else
        label = numbered(state, seat);
    const Portrait portrait = portraitOf(state, room, seat);
    // The builder may run after this function has returned, so it holds copies of the label and
    // portrait and no reference to state or room.
    return {label, [label, portrait](QWidget* parent) -> QWidget* {
                const QRgb fill = parent != nullptr ? VeradThemeScope::tokensOf(parent).accentFill : kAvatarIconColor;
                return new UserAvatar(label, 36, fill, portrait.preset, portrait.image, parent);
            }};
}

QString roomSeatName(const AppState& state, const Json& room, int seat)
{
    const std::optional<QString> entry = roomSeatEntry(room, seat);
    if (ownSeat(room, seat))
        return ownName(state);
    if (!entry)
        return {};
    // Computer seats need no test of their own: roomSeatContact gives none for them, so they end
    // with the empty name.
    if (const std::optional<Contact> contact = roomSeatContact(state, room, seat))
        return contact->name();
    return {};
}

QWidget* roomSeatAvatar(const AppState& state, const Json& room, int seat, double size, QWidget* parent)
{
    QString name = roomSeatName(state, room, seat);
    // This covers computer seats too: seat 2 without a name is drawn under "3".
    if (name.isEmpty())
        name = QString::number(qint64(seat) + 1);
    const Portrait portrait = portraitOf(state, room, seat);
    const QRgb fill = parent != nullptr ? VeradThemeScope::tokensOf(parent).accentFill : kAvatarIconColor;
    return new UserAvatar(name, size, fill, portrait.preset, portrait.image, parent);
}

int roomSeatCount(const Json& room)
{
    const Json* seats = seatsOf(room);
    // Capping before the cast keeps the value within int and bounds the loop in roomSeatNames: a
    // list of 5000 entries counts as 4096.
    return seats != nullptr ? int(std::min<std::size_t>(seats->size(), 4096)) : 0;
}

QStringList roomSeatNames(const AppState& state, const Json& room)
{
    QStringList names;
    // Empty names are kept so that position i in the result stays seat i.
    for (int i = 0; i < roomSeatCount(room); ++i)
        names << roomSeatName(state, room, i);
    return names;
}

QString roomTitle(const AppState& state, const std::optional<Json>& room)
{
    if (!room)
        return communityActivityText(state, QStringLiteral("games"));
    const Json* game = jsonMember(*room, "game");
    return communityGameName(state, game != nullptr ? *game : Json::object());
}

QString roomSubtitle(const AppState& state, const std::optional<Json>& room)
{
    if (!room)
        return {};
    const Json* phase = jsonMember(*room, "phase");
    const QString value = phase != nullptr ? jsonString(*phase).value_or(QString()) : QString();
    // Only these four phases are looked up as texts; another value is shown as it came.
    const QString shown = value == u"waiting" || value == u"playing" || value == u"finished" || value == u"closed"
                              ? communityActivityText(state, value)
                              : value;
    return shown + QStringLiteral(" · ") + veradRoomSeats(*room);
}

} // namespace kavo
