// The road two people walk in two production roots against the development server as a program:
// kavos_devserver --primary starts on a free port, ana's and ben's roots pair with it under their own keys
// and the operator approves both codes on its input; each root lists the other as a contact from the
// server; ana opens ben's conversation and sends a text typed into the composer; ben's root receives and
// opens it and replies the same way; ana's conversation shows the reply; ana attaches a picture through
// the attachment panel's photos and the file dialog, the server stores its upload, and ben's bubble shows it.
// They play three moves of online chess: ana creates the room from the hall's chess card and invites ben
// from the waiting room, ben opens it from his hall's invitations, joins and gets ready, ana starts, and each
// move is tapped on the mover's board and reaches the other's. Ana makes a group, invites ben, he accepts,
// and her post and a picture reach his copy of the group. They play a short game of gomoku the same way, Black's five
// in a row ending it on both boards, a short game of hex in which the second seat takes the swap, and one of
// connect four that the first seat wins down one column, and a game of go on nine lines that both pass and
// count, and four steps of draughts before one resigns. Ana calls ben by voice and he accepts: the program's own coturn
// ("--turn") relays the call, which the media stack may reach through the relay only.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/chess/chess_board.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_online_view.h"
#include "games/connect4/connect4_board.h"
#include "games/connect4/connect4_online_view.h"
#include "games/draughts/draughts_board.h"
#include "games/draughts/draughts_online_view.h"
#include "games/go/go_board.h"
#include "games/go/go_online_view.h"
#include "games/gomoku/gomoku_board.h"
#include "games/gomoku/gomoku_online_view.h"
#include "games/hex/hex_online_view.h"
#include "games/shell/zoomable_board.h"
#include "base/async.h"
#include "messaging/chat_outbox.h"
#include "messaging/media_availability.h"

#include <QPushButton>
#include <QTest>

namespace kavo::test {
namespace {

// Each case pairs two roots with a program of its own: a suite apiece, so that CTest runs them side by side
// instead of one process walking every road after the other.
using DevServerRootsChess = DevServerRootsRoad;
using DevServerRootsGomoku = DevServerRootsRoad;
using DevServerRootsHex = DevServerRootsRoad;
using DevServerRootsConnectFour = DevServerRootsRoad;
using DevServerRootsGo = DevServerRootsRoad;
using DevServerRootsDraughts = DevServerRootsRoad;
using DevServerRootsGroup = DevServerRootsRoad;
using DevServerRootsCall = DevServerRootsRoad;

TEST_F(DevServerRootsRoad, TwoRootsPairListEachOtherTradeTextsAndAPicture)
{
    ASSERT_NO_FATAL_FAILURE(install(ana));
    ASSERT_NO_FATAL_FAILURE(install(ben));
    // Everyone who signed in is everyone's contact, with the key they paired with.
    ASSERT_TRUE(later([&] { return ana.root->state().contacts().contacts.size() == 1; })) << printed.toStdString();
    ASSERT_TRUE(later([&] { return ben.root->state().contacts().contacts.size() == 1; }));

    ConversationPage* anaChat = openConversation(ana, ben);
    ASSERT_NE(anaChat, nullptr);
    ASSERT_NO_FATAL_FAILURE(type(ana, QStringLiteral("hello ben")));

    ConversationPage* benChat = nullptr;
    ASSERT_TRUE(later([&] { return ben.shown<VeradConversationRow>(QStringLiteral("conversation-row-") + ana.id) != nullptr; }));
    benChat = openConversation(ben, ana);
    ASSERT_TRUE(later([&] { return holds(benChat, QStringLiteral("hello ben")); })) << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(type(ben, QStringLiteral("hi ana")));
    ASSERT_TRUE(later([&] { return holds(anaChat, QStringLiteral("hi ana")); })) << printed.toStdString();

    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(240, 160, 100));
    const QString picture = QDir(folder()).filePath(QStringLiteral("sunset.jpg"));
    ASSERT_TRUE(photo.save(picture, "JPEG"));
    ASSERT_NO_FATAL_FAILURE(sendPicture(ana, anaChat, picture));
    EXPECT_TRUE(later([&] { return showsPicture(benChat); })) << printed.toStdString();
}

TEST_F(DevServerRootsChess, TheyPlayThreeMovesOfOnlineChessFromTheHallAndTheRoomsInvitation)
{
    // The move tapped on the board of the page whose seat is to move, the piece first, then its square.
    const auto playMove = [&](CommunityGameRoomPage* first, CommunityGameRoomPage* second, const char* from, const char* to) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(later([&] {
            for (CommunityGameRoomPage* page : {first, second}) {
                const Json room = roomJson(page);
                auto* view = page->findChild<chess::ChessOnlineView*>();
                if (view && view->mayMove() && room["position"].value("turn", -1) == room.value("my_seat", -2)) mover = page;
            }
            return mover != nullptr;
        }, 20)) << from << to;
        auto* board = mover->findChild<chess::ChessOnlineView*>()->board();
        QTest::mouseClick(board, Qt::LeftButton, {}, board->squareRect(chess::parseSquare(from)).center().toPoint());
        QTest::mouseClick(board, Qt::LeftButton, {}, board->squareRect(chess::parseSquare(to)).center().toPoint());
    };

    ASSERT_NO_FATAL_FAILURE(installBoth());

    // Ana's chess card, "Invite a friend", "Create and invite": her waiting room.
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-chess")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-create-invite")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    // Ben's hall shows the invitation, which opens the room; he joins and gets ready.
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));
    ASSERT_TRUE(later([&] {
        return host->findChild<chess::ChessOnlineView*>() != nullptr && guest->findChild<chess::ChessOnlineView*>() != nullptr;
    }, 20)) << printed.toStdString();

    // Three moves, each tapped by the seat to move, each reaching the other's board.
    const std::pair<const char*, const char*> moves[] = {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}};
    for (std::size_t played = 0; played < std::size(moves); ++played) {
        ASSERT_NO_FATAL_FAILURE(playMove(host, guest, moves[played].first, moves[played].second));
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        EXPECT_EQ(roomJson(page)["position"]["moves"], (Json{"e4", "e5", "Nf3"}));
        const chess::ChessPosition shown = page->findChild<chess::ChessOnlineView*>()->shownPosition();
        EXPECT_EQ(shown.pieceAt(chess::parseSquare("f3")), chess::makePiece(chess::kWhite, chess::kKnight));
    }
}

TEST_F(DevServerRootsGomoku, TheyPlayAShortGameOfGomokuToBlacksFive)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("gomoku"), host, guest));
    ASSERT_TRUE(later([&] {
        return host->findChild<gomoku::GomokuOnlineView*>() != nullptr && guest->findChild<gomoku::GomokuOnlineView*>() != nullptr;
    }, 20)) << printed.toStdString();

    // Black builds a row on the eighth line while White answers on the top line; the ninth stone is five.
    const int stones[] = {112, 0, 113, 1, 114, 2, 115, 3, 116};
    for (std::size_t played = 0; played < std::size(stones); ++played) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(later([&] {
            for (CommunityGameRoomPage* page : {host, guest}) {
                auto* view = page->findChild<gomoku::GomokuOnlineView*>();
                if (view && view->myTurn() && view->mayMove()) mover = page;
            }
            return mover != nullptr;
        }, 20)) << played;
        gomoku::GomokuBoardView* board = mover->findChild<gomoku::GomokuOnlineView*>()->board();
        // Confirm-moves is on by default: the first tap previews, the second places.
        for (int press = 0; press < 2; ++press)
            QTest::mouseClick(board->frame(), Qt::LeftButton, {}, board->pointCentre(stones[played]).toPoint());
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        const Json position = roomJson(page)["position"];
        EXPECT_NE(position["status"], "playing");
        EXPECT_EQ(position["reason"], "line");
        EXPECT_EQ(position["winning_line"], (Json{112, 113, 114, 115, 116}));
        auto* view = page->findChild<gomoku::GomokuOnlineView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->reading().cells()[116], gomoku::kGomokuBlack);
    }
}

TEST_F(DevServerRootsHex, TheyPlayAShortGameOfHexInWhichTheSecondSeatSwaps)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("hex"), host, guest));
    ASSERT_TRUE(later([&] {
        return host->findChild<hex::HexOnlineView*>() != nullptr && guest->findChild<hex::HexOnlineView*>() != nullptr;
    }, 20)) << printed.toStdString();
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<hex::HexOnlineView*>(); };
    // The page whose seat is to move, once its view lets it.
    const auto moverOf = [&](CommunityGameRoomPage*& mover) {
        return later([&] {
            mover = nullptr;
            for (CommunityGameRoomPage* page : {host, guest})
                if (viewOf(page)->myTurn()) mover = page;
            return mover != nullptr;
        }, 20);
    };
    // Confirm-moves is on by default: the first tap previews, the second places.
    const auto place = [&](CommunityGameRoomPage* page, int row, int col) {
        hex::HexBoardView* board = viewOf(page)->board();
        const QPoint at = board->frame()->mapFrom(board, board->cellCentre(row * 11 + col).toPoint());
        for (int press = 0; press < 2; ++press)
            QTest::mouseClick(board->frame(), Qt::LeftButton, {}, at);
    };

    CommunityGameRoomPage* first = nullptr;
    ASSERT_TRUE(moverOf(first));
    CommunityGameRoomPage* second = first == host ? guest : host;
    const Person& secondPerson = second == host ? ana : ben;
    place(first, 5, 5);
    ASSERT_TRUE(later([&] { return movesOn(host) == 1 && movesOn(guest) == 1; }, 20)) << printed.toStdString();

    // The second seat takes the swap from its banner and confirms it: it plays red from now on.
    ASSERT_TRUE(later([&] { return viewOf(second)->canSwap() && viewOf(second)->swapBanner() != nullptr; }, 20));
    viewOf(second)->swapBanner()->button()->click();
    ASSERT_NO_FATAL_FAILURE(tap(secondPerson, QStringLiteral("game-confirm-ok")));
    ASSERT_TRUE(later([&] { return viewOf(host)->reading().swapped() && viewOf(guest)->reading().swapped(); }, 20))
        << printed.toStdString();
    const int secondSeat = roomJson(second).value("my_seat", -1);
    EXPECT_EQ(viewOf(first)->reading().colourOfSeat(secondSeat), hex::kHexRed);

    // The first seat, now blue, joins its edges along the top row while red answers down the last column.
    std::size_t played = 2;
    for (int col = 0; col < 11; ++col) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(moverOf(mover)) << col;
        ASSERT_EQ(mover, first) << col;
        place(first, 0, col);
        ++played;
        ASSERT_TRUE(later([&] { return movesOn(host) == played && movesOn(guest) == played; }, 20)) << col << printed.toStdString();
        if (roomJson(host)["position"]["status"] != "playing") break;
        ASSERT_TRUE(moverOf(mover)) << col;
        place(second, col + 1, 10);
        ++played;
        ASSERT_TRUE(later([&] { return movesOn(host) == played && movesOn(guest) == played; }, 20)) << col << printed.toStdString();
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        const Json position = roomJson(page)["position"];
        EXPECT_NE(position["status"], "playing");
        EXPECT_EQ(position["reason"], "connection");
        const hex::HexServerView& reading = viewOf(page)->reading();
        EXPECT_EQ(reading.winningPath().size(), 11u);
        EXPECT_EQ(reading.cells()[10], hex::kHexBlue);
    }
}

TEST_F(DevServerRootsConnectFour, TheyPlayConnectFourToFourDownOneColumn)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("connect_four"), host, guest));
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<connect4::Connect4OnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();

    // The first seat drops four discs in the fourth column while the second answers in the fifth.
    const int columns[] = {3, 4, 3, 4, 3, 4, 3};
    for (std::size_t played = 0; played < std::size(columns); ++played) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(later([&] {
            for (CommunityGameRoomPage* page : {host, guest})
                if (viewOf(page)->myTurn()) mover = page;
            return mover != nullptr;
        }, 20)) << played;
        connect4::Connect4BoardView* board = viewOf(mover)->board();
        // With confirm-moves the first tap aims the column and the second drops the disc.
        const bool confirm = viewOf(mover)->settings()->confirmMoves();
        for (int press = 0; press < (confirm ? 2 : 1); ++press)
            QTest::mouseClick(board, Qt::LeftButton, {}, board->columnPoint(columns[played], 2));
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        const Json position = roomJson(page)["position"];
        EXPECT_NE(position["status"], "playing");
        EXPECT_EQ(viewOf(page)->reading().winningLineOrComputed().size(), 4u);
    }
    // The game counts for both: the seat that made four won it and the other lost it.
    const Json room = roomJson(host);
    ASSERT_TRUE(room["position"]["winner"].is_number_integer()) << room["position"].dump();
    const Json winner = room["seats"][room["position"]["winner"].get<std::size_t>()];
    for (const Person* person : {&ana, &ben}) {
        const bool won = winner == person->id.toStdString();
        EXPECT_EQ(tallyOf(*person, "connect_four"), (std::array<std::int64_t, 3>{won ? 1 : 0, won ? 0 : 1, 0}))
            << person->name.toStdString();
    }
}

TEST_F(DevServerRootsGo, TheyLayTwoStonesOfGoPassAndCount)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("go_9"), host, guest));
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<go::GoOnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    // The page whose seat is to move, and its person.
    const auto mover = [&](CommunityGameRoomPage*& page) {
        return later([&] {
            page = nullptr;
            for (CommunityGameRoomPage* each : {host, guest})
                if (viewOf(each)->myTurn()) page = each;
            return page != nullptr;
        }, 20);
    };

    // Black on the third line, White on the seventh; confirm-moves asks for a second tap.
    const int points[] = {2 * 9 + 2, 6 * 9 + 6};
    for (std::size_t played = 0; played < std::size(points); ++played) {
        CommunityGameRoomPage* page = nullptr;
        ASSERT_TRUE(mover(page)) << played;
        go::GoBoardView* board = viewOf(page)->board();
        const bool confirm = viewOf(page)->settings()->confirmMoves();
        for (int press = 0; press < (confirm ? 2 : 1); ++press)
            QTest::mouseClick(board->frame(), Qt::LeftButton, {}, board->pointCentre(points[played]).toPoint());
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    // Both pass, each answering the pass's confirmation.
    for (int passed = 0; passed < 2; ++passed) {
        CommunityGameRoomPage* page = nullptr;
        ASSERT_TRUE(mover(page)) << passed;
        const Person& person = page == host ? ana : ben;
        ASSERT_NO_FATAL_FAILURE(tap(person, QStringLiteral("go-pass")));
        ASSERT_NO_FATAL_FAILURE(tap(person, QStringLiteral("game-confirm-ok")));
        ASSERT_TRUE(later([&] { return movesOn(host) == 3u + passed && movesOn(guest) == 3u + passed; }, 20))
            << passed << "\n" << printed.toStdString();
    }
    // A count by agreement opens on both boards and both accept it; otherwise the passes counted at once.
    const auto ended = [&](CommunityGameRoomPage* page) { return roomJson(page)["position"]["status"] != "playing"; };
    ASSERT_TRUE(later([&] {
        return (viewOf(host)->reading().inScoring() && viewOf(guest)->reading().inScoring()) || (ended(host) && ended(guest));
    }, 20)) << printed.toStdString();
    if (!ended(host)) {
        // One after the other: each accepts the count as it stands once the other's answer reached it.
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("go-accept")));
        const int anaSeat = roomJson(host).value("my_seat", 0);
        ASSERT_TRUE(later([&] { return viewOf(guest)->reading().accepted()[std::size_t(anaSeat)]; }, 20)) << printed.toStdString();
        ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("go-accept")));
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        ASSERT_TRUE(later([&] { return ended(page); }, 20)) << roomJson(page)["position"].dump() << printed.toStdString();
        EXPECT_TRUE(viewOf(page)->reading().counted());
        EXPECT_EQ(viewOf(page)->reading().stoneOfSeat(roomJson(page).value("my_seat", 0)) != 0, true);
    }
}

TEST_F(DevServerRootsDraughts, TheyStepFourTimesAtDraughtsAndOneResigns)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("draughts_10"), host, guest));
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<draughts::DraughtsOnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();

    // Each seat in turn taps one of the steps its board offers: the piece, then its landing (twice when the
    // landing only previews).
    for (std::size_t played = 0; played < 4; ++played) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(later([&] {
            for (CommunityGameRoomPage* page : {host, guest})
                if (viewOf(page)->myTurn() && !viewOf(page)->board()->params().legalMoves.empty()) mover = page;
            return mover != nullptr;
        }, 20)) << played;
        draughts::DraughtsBoardView* board = viewOf(mover)->board();
        std::optional<draughts::DraughtsMove> step;
        for (const draughts::DraughtsMove& move : board->params().legalMoves)
            if (move.path.size() == 1 && move.captured.empty()) step = move;
        ASSERT_TRUE(step.has_value()) << played;
        QTest::mouseClick(board, Qt::LeftButton, {}, board->pointOf(step->from).toPoint());
        QTest::mouseClick(board, Qt::LeftButton, {}, board->pointOf(step->path.front()).toPoint());
        if (!later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 2))
            QTest::mouseClick(board, Qt::LeftButton, {}, board->pointOf(step->path.front()).toPoint());
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    // Ben resigns from his action bar and confirms.
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("draughts-resign")));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-confirm-ok")));
    for (CommunityGameRoomPage* page : {host, guest}) {
        ASSERT_TRUE(later([&] { return roomJson(page)["position"]["status"] != "playing"; }, 20)) << printed.toStdString();
        EXPECT_EQ(roomJson(page)["position"]["reason"], "resign");
    }
}

TEST_F(DevServerRootsGroup, AnaMakesAGroupWithBenAndHerPostAndAPictureReachHisCopy)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    const std::shared_ptr<GroupState> anas = ana.groups();
    const std::shared_ptr<GroupState> bens = ben.groups();
    ASSERT_TRUE(anas && bens);

    runSync(anas->createGroup(QStringLiteral("Weekend")));
    ASSERT_EQ(anas->listedGroups().size(), 1) << printed.toStdString();
    const ChatGroup made = anas->listedGroups().front();
    EXPECT_EQ(made.title, QStringLiteral("Weekend"));
    ASSERT_TRUE(runSync(anas->groupAction(made, QStringLiteral("invite"), Json{{"user_id", ben.id}}))) << printed.toStdString();

    runSync(bens->refreshGroups(true));
    ASSERT_EQ(bens->listedGroups().size(), 1) << printed.toStdString();
    ASSERT_TRUE(bens->listedGroups().front().invited());
    ASSERT_TRUE(runSync(bens->groupAction(bens->listedGroups().front(), QStringLiteral("accept"), Json::object())));
    ASSERT_TRUE(later([&] {
        const std::optional<ChatGroup> active = bens->activeGroup(made.id);
        return active.has_value();
    }, 20));

    runSync(anas->refreshGroups(true));
    const std::optional<ChatGroup> both = anas->activeGroup(made.id);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->members.size(), 2);
    (void)runSync(anas->sendGroupText(*both, std::make_shared<TextSendOperation>(QStringLiteral("see you saturday"), false)));

    const auto holdsPost = [&] {
        const store::MessageWindow window = runSync(ben.root->features()->kernel().store.messages().loadMessages(made.peerId(), {}));
        for (const auto& message : *window)
            if (message->body().contains(QStringLiteral("see you saturday"))) return true;
        return false;
    };
    EXPECT_TRUE(later(holdsPost)) << printed.toStdString();

    // A picture to the group, once the server lists both clients as taking group media: it reaches ben.
    ASSERT_TRUE(later([&] {
        runSync(anas->refreshGroups(true));
        const std::optional<ChatGroup> now = anas->activeGroup(made.id);
        return now && std::all_of(now->members.begin(), now->members.end(),
                                  [](const FrozenJson& member) { return memberSupportsGroupMedia(*member); });
    })) << printed.toStdString();
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(90, 160, 220));
    const QString picture = QDir(folder()).filePath(QStringLiteral("lake.png"));
    ASSERT_TRUE(photo.save(picture, "PNG"));
    ChatOutbox* outbox = ana.root->state().features().outbox;
    ASSERT_NE(outbox, nullptr);
    const std::optional<ChatGroup> current = anas->activeGroup(made.id);
    ASSERT_TRUE(current);
    auto media = std::make_shared<MediaSendOperation>(false, MessageKind::image, QStringLiteral("image/png"),
                                                      QStringLiteral("lake.png"), picture);
    (void)runSync(outbox->enqueueMedia(made.peerId(), {media}, std::nullopt, false,
                                       OutboxGroup{made.id, QStringLiteral("active"), current->revision}));
    EXPECT_TRUE(later([&] { return outbox->entriesFor(made.peerId()).empty(); })) << printed.toStdString();
    std::optional<ChatMessage> received;
    ASSERT_TRUE(later([&] {
        const store::MessageWindow window = runSync(ben.root->features()->kernel().store.messages().loadMessages(made.peerId(), {}));
        for (const auto& message : *window)
            if (message->kind == MessageKind::image && message->media) received = *message;
        return received.has_value();
    })) << printed.toStdString();
    // Ben opens it: the encrypted file comes down from the server and decrypts with the manifest.
    std::optional<QString> opened;
    std::string refusal;
    fireAndForget([](MediaAvailability& availability, ChatMessage message, std::optional<QString>& into,
                     std::string& error) -> QCoro::Task<void> {
        try {
            into = co_await availability.ensureMediaAvailable(std::move(message));
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }(ben.root->features()->mediaAvailability(), *received, opened, refusal), "opening the group picture");
    EXPECT_TRUE(later([&] { return opened.has_value() || !refusal.empty(); })) << printed.toStdString();
    EXPECT_TRUE(opened && QImage(*opened).size() == QSize(320, 240)) << refusal;
    EXPECT_TRUE(QFile::exists(picture)) << "the picked picture stays where it was";
}

#if KAVO_ROAD_CALLS
TEST_F(DevServerRootsCall, BenAcceptsAnasVoiceCallOverTheProgramsTurnRelay)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ConversationPage* anaChat = openConversation(ana, ben);
    ASSERT_NE(anaChat, nullptr);
    const auto calls = [](const Person& person) { return CallIntegration::of(person.root->state())->existingCalls(); };
    // The call's timers run on the clock at the pace of the real time the relay and the media take; the
    // lease the program hands out is checked against the clock.
    const auto live = [&](const std::function<bool()>& condition, int seconds = 40) {
        constexpr std::chrono::milliseconds step{50};
        for (int waited = 0; waited < seconds * 1000; waited += int(step.count())) {
            if (pumpUntil([&] {
                    VeradFrames::pump();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return condition();
                }, int(step.count())))
                return true;
            clock.advance(step);
        }
        return condition();
    };
    if (clock.now() < wallNow()) clock.setWallTime(wallNow());

    ASSERT_TRUE(live([&] {
        auto* voice = ana.shown<QAbstractButton>(QStringLiteral("chat-header-voice-call"));
        return voice && voice->isEnabled();
    }));
    ana.shown<QAbstractButton>(QStringLiteral("chat-header-voice-call"))->click();
    ASSERT_TRUE(live([&] { return ben.shown(QStringLiteral("incoming-call-overlay")) != nullptr; }))
        << printed.toStdString() << (calls(ana) ? calls(ana)->errorText().value_or(QString()).toStdString() : std::string());
    ben.shown<QAbstractButton>(QStringLiteral("incoming-call-accept"))->click();
    ASSERT_TRUE(live([&] {
        return calls(ana) && calls(ben) && calls(ana)->phase() == KavoCallPhase::connected && calls(ben)->phase() == KavoCallPhase::connected;
    })) << printed.toStdString();
    EXPECT_FALSE(calls(ana)->video());
    // Each side's lease names the program's relay, the only way the call could connect.
    for (const Person* person : {&ana, &ben}) {
        ASSERT_TRUE(calls(*person)->turnLease()) << person->name.toStdString();
        EXPECT_EQ(calls(*person)->turnLease()->ownedUrls(), QStringList{turnUrl});
    }

    auto* screen = ana.root->findChild<KavoCallScreen*>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(live([&] {
        auto* end = screen->findChild<QAbstractButton*>(QStringLiteral("call-end"));
        return end && end->isVisible();
    }));
    screen->findChild<QAbstractButton*>(QStringLiteral("call-end"))->click();
    EXPECT_TRUE(live([&] { return !calls(ana)->isActive() && !calls(ben)->isActive(); }));
}
#endif

} // namespace
} // namespace kavo::test
