// How the room page names and pictures one seat of the snapshot, from the user's account and contacts:
// the seat records of the online views and the pre-start panels, the names and pictures of the seat
// scope, and the page's title and subtitle.
#pragma once

#include "base/json.h"
#include "games/shell/game_online_views.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kavo {

class AppState;
struct Contact;

// The seat's entry when it is a text (a user id or a computer seat), else none.
[[nodiscard]] std::optional<QString> roomSeatEntry(const Json& room, int seat);
[[nodiscard]] bool computerSeat(const std::optional<QString>& entry);
// A computer seat's name: "Computer", numbered in seat order when the room seats more than one.
[[nodiscard]] QString roomComputerSeatLabel(const AppState& state, const Json& room, int seat);
// The first contact whose id is the seat's entry; none for open and computer seats and strangers.
[[nodiscard]] std::optional<Contact> roomSeatContact(const AppState& state, const Json& room, int seat);

// The seat record: the computer's name with a robot for a computer seat, "Open seat", the user's or the
// contact's name, or "Player n" for a stranger, with an avatar of 36 points.
[[nodiscard]] GameSeatInfo roomSeatInfo(const AppState& state, const Json& room, int seat);
// The scope's name: empty for open and computer seats and strangers.
[[nodiscard]] QString roomSeatName(const AppState& state, const Json& room, int seat);
// The scope's picture: named by the seat name, or by the seat's number when that is empty.
[[nodiscard]] QWidget* roomSeatAvatar(const AppState& state, const Json& room, int seat, double size, QWidget* parent);
// One name per entry of "seats".
[[nodiscard]] QStringList roomSeatNames(const AppState& state, const Json& room);
// The number of entries of "seats" (0 without a list).
[[nodiscard]] int roomSeatCount(const Json& room);

// "Play together" without a room, else the game's name in the app's language.
[[nodiscard]] QString roomTitle(const AppState& state, const std::optional<Json>& room);
// Empty without a room, else the phase and the seats ("Playing · 2/2").
[[nodiscard]] QString roomSubtitle(const AppState& state, const std::optional<Json>& room);

} // namespace kavo
