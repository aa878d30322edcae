// Video with the players of a room: the wrapper of the room page that finds which seated players are
// contacts, adds the video button to every game top bar below it, and records which contacts the room on
// top of the page stack shows, so that the calls can ask whether a room shows a call's peer.
#pragma once

#include "base/json.h"
#include "model/contact.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

namespace kavo {

class AppState;
class GameTopBarExtras;
class VeradNavigator;

// The contacts among the seated players in order of first appearance, and how many other people sit there
// (the user and computer seats left out).
struct GameVideoPlayers {
    QList<Contact> contacts;
    int others = 0;
};
[[nodiscard]] GameVideoPlayers gameVideoPlayers(const AppState& state, const Json& seats);

// The rooms shown per app state: each room's token with the ids of the contacts it shows.
class GameVideoRooms final {
public:
    GameVideoRooms() = delete;
    static void show(AppState& state, const void* token, QSet<QString> contactIds);
    static void hide(AppState& state, const void* token);
    // A shown room shows a contact with this id.
    [[nodiscard]] static bool gameRoomShowsCallWith(const AppState& state, const QString& userId);
};

class GameVideoRoom final : public QWidget {
    Q_OBJECT
public:
    // Takes the child; seats is the room's "seats" list (an empty list without a room).
    GameVideoRoom(AppState& state, Json seats, QWidget* child, QWidget* parent = nullptr);
    ~GameVideoRoom() override;

    void setSeats(Json seats);
    [[nodiscard]] QWidget* child() const { return child_; }
    [[nodiscard]] const GameVideoPlayers& players() const { return players_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void registerRoom();
    void followNavigator();

    AppState& state_;
    Json seats_;
    QWidget* child_;
    GameTopBarExtras* extras_;
    GameVideoPlayers players_;
    QPointer<VeradNavigator> navigator_;
    QMetaObject::Connection routes_;
};

// The video button of the top bars: the filled camera in the accent while in a call with one of the
// contacts; a press floats that call, or picks a contact and starts a video call.
[[nodiscard]] QWidget* gameVideoButton(AppState& state, GameVideoPlayers players, QWidget* parent);

} // namespace kavo
