// The road of a shared jigsaw puzzle between two production roots and the development server run as a
// program: ana picks the co-operative mode on her hall's card, twelve pieces and two players on the setup
// page and makes the room (the hall makes it once the setup page has gone), invites ben, who opens it from
// his hall's invitations and joins; he gets ready and ana starts. Then each carries pieces from the tray to
// their places on the table by pointer, in turn, and each piece one of them puts lands on both tables,
// counted for the one who placed it.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/jigsaw/jigsaw_board.h"
#include "games/jigsaw/jigsaw_frame.h"
#include "games/jigsaw/jigsaw_online_view.h"
#include "games/jigsaw/jigsaw_playfield.h"
#include "games/jigsaw/jigsaw_playfield_views.h"

#include <QMouseEvent>

namespace kavo::test {
namespace {

using DevServerRootsJigsaw = DevServerRootsRoad;
using jigsaw::JigsawOnlineView;
using jigsaw::JigsawPlayfield;

JigsawOnlineView* puzzleOf(CommunityGameRoomPage* page) { return page ? page->findChild<JigsawOnlineView*>() : nullptr; }

JigsawPlayfield* fieldOf(CommunityGameRoomPage* page)
{
    JigsawOnlineView* view = puzzleOf(page);
    jigsaw::JigsawFrame* frame = view ? view->frame() : nullptr;
    return frame ? frame->playfield() : nullptr;
}

// A drawn field: laid out, its sprites cut and its tray filled.
bool drawn(CommunityGameRoomPage* page)
{
    JigsawPlayfield* field = fieldOf(page);
    return field && field->isVisible() && field->width() > 0 && field->sprites() && !field->trayPieces().empty();
}

void mouseOn(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The table point of the piece's centre in its place.
QPointF homeOf(const JigsawPlayfield& field, int piece)
{
    const jigsaw::JigsawTablePoint centre = jigsaw::jigsawPieceCentre(field.model().cut().cols(), piece, jigsaw::JigsawPose{0, 0, 0});
    return QPointF(centre.x, centre.y);
}

// Presses on the tray piece, lifts it out and lets it go over its place (a piece from the tray rides
// above the pointer by this much of a cell); false when the tray would not give it.
bool carryHome(JigsawPlayfield& field, int piece)
{
    constexpr QPointF lift{0, 420};
    const std::optional<QPointF> slot = field.traySlotCentre(piece);
    if (!slot) return false;
    QWidget* tray = field.tray();
    const QPointF origin = field.trayRect().topLeft();
    const QPointF start = *slot - origin;
    mouseOn(tray, QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouseOn(tray, QEvent::MouseMove, start + (field.tray()->atSide() ? QPointF(-12, 0) : QPointF(0, -12)), Qt::LeftButton);
    if (!field.drag()) {
        mouseOn(tray, QEvent::MouseButtonRelease, start, Qt::NoButton);
        return false;
    }
    const QPointF over = field.toScreen(homeOf(field, piece) + lift) - origin;
    mouseOn(tray, QEvent::MouseMove, over, Qt::LeftButton);
    mouseOn(tray, QEvent::MouseButtonRelease, over, Qt::NoButton);
    return true;
}

// The pieces the room counts as placed, every player's together.
int placedIn(const Json& room)
{
    const Json players = room["position"].value("players", Json::array());
    int placed = 0;
    for (const Json& player : players)
        if (player.is_object()) placed += player.value("placed", 0);
    return placed;
}

TEST_F(DevServerRootsJigsaw, TwoRootsPlaceTheirPiecesOfASharedPuzzle)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-jigsaw")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("jigsaw-mode-coop")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("jigsaw-pieces-12")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("jigsaw-players-2")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("jigsaw-start")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    EXPECT_EQ(roomJson(host)["options"]["mode"], "coop");
    EXPECT_EQ(roomJson(host)["options"]["pieces"], 12);
    EXPECT_EQ(roomJson(host)["options"]["players"], 2);
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][1] == ben.id.toStdString(); }, 20)) << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));
    ASSERT_TRUE(later([&] { return roomJson(host).value("can_start", false); }, 20)) << dumpJsonText(roomJson(host)).toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));
    // Cutting the pieces takes the workers real time: small steps of the clock while they work.
    ASSERT_TRUE(soon([&] { return drawn(host) && drawn(guest); }, 40))
        << "ana: view " << (puzzleOf(host) != nullptr) << " field " << (fieldOf(host) != nullptr) << " ben: view " << (puzzleOf(guest) != nullptr)
        << " field " << (fieldOf(guest) != nullptr) << "\n" << roomJson(host).dump().substr(0, 1500) << printed.toStdString();
    EXPECT_EQ(fieldOf(host)->model().cut().rows() * fieldOf(host)->model().cut().cols(), 12);

    struct Seat {
        Person* person;
        CommunityGameRoomPage* page;
        int own = 0;
    };
    Seat seats[] = {{&ana, host}, {&ben, guest}};
    // Two pieces each, in turn: every one lands on both tables, and the room counts it for its placer.
    int placed = 0;
    for (int round = 0; round < 4; ++round) {
        Seat& seat = seats[round % 2];
        JigsawPlayfield* field = fieldOf(seat.page);
        ASSERT_NE(field, nullptr);
        const std::vector<int> tray = field->trayPieces();
        ASSERT_FALSE(tray.empty());
        const int piece = round % 2 ? tray.back() : tray.front();
        ASSERT_TRUE(carryHome(*field, piece)) << seat.person->name.toStdString() << " piece " << piece;
        ++placed;
        ++seat.own;
        ASSERT_TRUE(soon([&] {
            for (const Seat& each : seats) {
                JigsawPlayfield* shown = fieldOf(each.page);
                if (!shown || shown->model().board().pieces()[std::size_t(piece)] != 0 || placedIn(roomJson(each.page)) != placed) return false;
            }
            return true;
        }, 20)) << seat.person->name.toStdString() << " piece " << piece << "\n" << roomJson(seat.page)["position"].dump();
    }
    for (const Seat& seat : seats) {
        const Json players = roomJson(host)["position"]["players"];
        const int index = seat.person == &ana ? 0 : 1;
        EXPECT_EQ(players[std::size_t(index)].value("placed", -1), seat.own) << seat.person->name.toStdString();
    }
    EXPECT_EQ(roomJson(guest)["position"]["status"], "playing");
}

} // namespace
} // namespace kavo::test
