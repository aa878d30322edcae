// Fuzzes the room-state readers of the board games. The first byte chooses the reader (xiangqi, go on three
// boards, gomoku, reversi, connect four, hex, draughts in four variants, Chinese checkers with its clock)
// and, for Chinese checkers, the viewer's seat; the rest is the room state as JSON. A reader either refuses the state with a
// house error or reads it, and every question the online view asks of the reading then answers or refuses;
// the draughts moves the online view offers stay on the board.
#include "fuzz/room_input.h"
#include "games/chinese_checkers/chinese_checkers_clock.h"
#include "games/chinese_checkers/chinese_checkers_server_view.h"
#include "games/connect4/connect4_server_view.h"
#include "games/draughts/draughts_online_moves.h"
#include "games/draughts/draughts_server_view.h"
#include "games/go/go_server_view.h"
#include "games/gomoku/gomoku_server_view.h"
#include "games/hex/hex_server_view.h"
#include "games/reversi/reversi_server_view.h"
#include "games/xiangqi/xiangqi_server_view.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

using namespace kavo;

// Turns one JSON state into a game's room reading and puts questions to the result, in one
// function per game. The state is parsed outside the inner refusesCleanly calls, so a refused
// state ends the reader there and reaches the wrapper in the entry point. The entry point splits
// the input's choice number into an index into the reader table and a viewer's seat. The seeds are
// written with the same numbers, so table order and seed numbers have to change together.
void readXiangqi(const Json& state)
{
    const xiangqi::XiangqiRoomReading reading = xiangqi::xiangqiReadRoom(state);
    fuzz::check(reading.wxfTexts.size() == reading.zhTexts.size(), "one xiangqi text of each kind per move");
    (void)xiangqi::xiangqiPositionFromView(state).legalMoves();
}

void readGo(const Json& state, int size)
{
    const go::GoServerView view = go::GoServerView::parse(state, size);
    // The size comes from the reader table, not from the state. The seed for index 1 lists three
    // cells for a board of 9; if the parser takes it, the reading must still hold 81 points.
    fuzz::check(view.board().size() == static_cast<std::size_t>(size * size), "a go board of size x size points");
    (void)view.stoneCount();
    (void)view.turnStone();
    // Separate wrappers keep these queries independent: a refusal by one does not skip those after
    // it, whereas a refusal in the unwrapped calls above ends the whole reading.
    fuzz::refusesCleanly([&] { (void)view.koPoint(); });
    fuzz::refusesCleanly([&] { (void)view.inScoring(); });
    fuzz::refusesCleanly([&] { (void)view.counted(); });
    fuzz::refusesCleanly([&] { (void)view.winnerSeat(); });
    fuzz::refusesCleanly([&] { (void)view.drawOffer(); });
    fuzz::refusesCleanly([&] { (void)view.version(); });
}

void readGomoku(const Json& state)
{
    const gomoku::GomokuServerView view = gomoku::GomokuServerView::parse(state);
    for (const gomoku::GomokuRule rule : {gomoku::GomokuRule::freestyle, gomoku::GomokuRule::renju}) {
        (void)view.winningLineFor(rule);
        for (const int point : view.forbiddenPoints(rule))
            fuzz::check(point >= 0 && point < gomoku::kGomokuSize * gomoku::kGomokuSize, "a forbidden point is on the board");
    }
    (void)view.stoneCount();
    (void)view.turnStone();
}

void readReversi(const Json& state)
{
    const reversi::ReversiServerView view = reversi::ReversiServerView::parse(state);
    const auto counts = view.counts();
    // The sum catches a total that disagrees with the two counts; the limit of 64, the squares of
    // an 8 x 8 board, catches a reading with too many discs.
    fuzz::check(counts[0] + counts[1] == view.discTotal() && view.discTotal() <= 64, "reversi counts add up");
    fuzz::refusesCleanly([&] { (void)view.turnDisc(); });
    fuzz::refusesCleanly([&] { (void)view.canPass(); });
}

void readConnect4(const Json& state)
{
    const connect4::Connect4ServerView view = connect4::Connect4ServerView::parse(state);
    fuzz::check(view.cells().size() == static_cast<std::size_t>(view.rows() * view.columns()), "connect four cells fill the board");
    // Runs one column past either edge, so the query also meets columns that do not exist: 7
    // columns give the calls -1 to 7, nine in all.
    for (int column = -1; column <= view.columns(); ++column) (void)view.landingFor(column);
    fuzz::refusesCleanly([&] { (void)view.winningLineOrComputed(); });
    fuzz::refusesCleanly([&] { (void)view.turnDisc(); });
    fuzz::refusesCleanly([&] { (void)view.toPosition(); });
    (void)view.discCount();
}

void readHex(const Json& state)
{
    const hex::HexServerView view = hex::HexServerView::parse(state);
    fuzz::check(view.cells().size() == static_cast<std::size_t>(view.size() * view.size()), "hex cells fill the board");
    fuzz::refusesCleanly([&] { (void)view.winningPath(); });
    fuzz::refusesCleanly([&] { (void)view.canSwap(); });
    fuzz::refusesCleanly([&] { (void)view.swapped(); });
    (void)view.stoneCount();
}

void readDraughts(const Json& state, draughts::DraughtsVariant variant)
{
    const draughts::DraughtsServerView view = draughts::DraughtsServerView::parse(state, variant);
    fuzz::check(view.board().size() == static_cast<std::size_t>(view.n() * view.n()), "draughts squares fill the board");
    fuzz::refusesCleanly([&] { (void)view.chainAt(); });
    fuzz::refusesCleanly([&] { (void)view.turnColor(); });
    (void)view.winnerSeat();
    (void)view.countOf(draughts::kWhite);
    (void)view.countOf(draughts::kBlack);
    // The moves the online view offers either colour: every square on the board, a capture's squares one per hop.
    const int squares = view.n() * view.n();
    const auto onBoard = [squares](int square) { return square >= 0 && square < squares; };
    // Wrapped per colour, so a refusal for white still leaves black to be tried. Both are asked,
    // whoever is to move.
    for (const int colour : {draughts::kWhite, draughts::kBlack})
        fuzz::refusesCleanly([&] {
            for (const draughts::DraughtsMove& move : draughts::draughtsOnlineMoves(view, variant, colour)) {
                fuzz::check(onBoard(move.from) && !move.path.empty() && std::all_of(move.path.begin(), move.path.end(), onBoard)
                                && std::all_of(move.captured.begin(), move.captured.end(), onBoard),
                            "a draughts move off the board");
                // The start square is held in from, apart from path, so a capture of two pieces
                // needs two path squares. A move without captures may have a path of any length
                // but zero.
                fuzz::check(move.captured.empty() || move.captured.size() == move.path.size(), "a capture without its hops");
            }
        });
}

// A state, or a list of the new state and the one before it, whose moves are then inferred.
void readChineseCheckers(const Json& input, int viewerSeat)
{
    // An array of exactly two is taken as a pair; an array of another length goes to the parser
    // whole, as an object does.
    const bool pair = input.is_array() && input.size() == 2;
    const chinese_checkers::CcServerView view =
        chinese_checkers::CcServerView::parse(pair ? input[0] : input, viewerSeat);
    (void)view.signature();
    // Seats -1 and players lie just outside the real ones: three players give the calls -1 to 3.
    for (int seat = -1; seat <= view.players; ++seat) {
        (void)view.racing(seat);
        (void)view.finishRank(seat);
        (void)chinese_checkers::ccClockLeft(view.clock, seat);
    }
    (void)chinese_checkers::ccClockRunning(view.clock);
    if (!pair) return;
    // Nothing here makes the two states agree: the earlier one may have another player count, and
    // the inference gets the count and colours of the new one. If this parse refuses, no moves are
    // inferred.
    const chinese_checkers::CcServerView before = chinese_checkers::CcServerView::parse(input[1], viewerSeat);
    for (int start = 0; start < view.players; ++start)
        fuzz::refusesCleanly([&] {
            (void)chinese_checkers::ccInferMoves(view.board, before.board, start, view.players, view.seatColors);
        });
}

using Reader = std::function<void(const Json&, int viewerSeat)>;

// The table is built on the first call and reused for later inputs. Adding a reader, even at the
// end, changes the divisor in the entry point too: choice 13 selects index 0 now, but would select
// index 13 in a table of 14.
const std::array<Reader, 13>& readers()
{
    using draughts::DraughtsVariant;
    static const std::array<Reader, 13> all{
        [](const Json& s, int) { readXiangqi(s); },
        [](const Json& s, int) { readGo(s, 9); },
        [](const Json& s, int) { readGo(s, 13); },
        [](const Json& s, int) { readGo(s, 19); },
        [](const Json& s, int) { readGomoku(s); },
        [](const Json& s, int) { readReversi(s); },
        [](const Json& s, int) { readConnect4(s); },
        [](const Json& s, int) { readHex(s); },
        [](const Json& s, int) { readDraughts(s, DraughtsVariant::international); },
        [](const Json& s, int) { readDraughts(s, DraughtsVariant::english); },
        [](const Json& s, int) { readDraughts(s, DraughtsVariant::russian); },
        [](const Json& s, int) { readDraughts(s, DraughtsVariant::brazilian); },
        [](const Json& s, int seat) { readChineseCheckers(s, seat); },
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::roomInputOf(data, size);
    if (!input) return 0;
    const std::size_t choice = input->choice % readers().size();
    // The remainder above picks the reader; the quotient gives the seat, wrapped to 8 values and
    // shifted to the range -1 to 6. Choice 25 gives reader 12 and quotient 1, so seat 0; choice 12
    // gives the same reader with quotient 0, so seat -1.
    const int viewerSeat = static_cast<int>(input->choice / readers().size()) % 8 - 1;
    fuzz::refusesCleanly([&] { readers()[choice](input->state, viewerSeat); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using fuzz::roomSeed;
    // The number in a seed is the choice before it is split. The two seeds for reader 12 cover
    // both input shapes: a list with the new state first, and a single state whose 12 + 13 raises
    // the quotient by one and so moves the viewer from seat -1 to 0.
    return {
        roomSeed(0, R"({"moves":["h2e2","h9g7"],"last":{"from":"h9","to":"g7"},"status":"playing","turn":0})"),
        roomSeed(1, R"({"board":["b",0,"w"],"last":{"stone":"w","row":0,"col":2,"captured":[{"row":1,"col":2},10]},)"
                R"("choices":[4,{"row":3,"col":3}],"move_count":3,"status":"playing","scoring":{"dead":[0],"accepted":[true,false]}})"),
        roomSeed(3, R"({"white_seat":1,"komi":7.5,"captures":{"black":2},"clock":{"server_now":5}})"),
        roomSeed(4, R"({"cells":[1,2,1],"last":{"row":7,"col":7},"choices":[112],"status":"playing","turn":0,"winning_line":[0,1]})"),
        roomSeed(5, R"({"board":[0,1,2],"last":19,"choices":[{"row":2,"col":3}],"status":"playing","turn":1})"),
        roomSeed(6, R"({"rows":6,"cols":7,"cells":[1,2],"last":{"row":5,"col":0},"choices":[0,1],"status":"won","winner":0})"),
        roomSeed(7, R"({"size":11,"cells":[1,2],"last":60,"swapped":true,"status":"playing","winning_line":[]})"),
        roomSeed(8, R"({"board":[1,5,2,6],"last":{"from":31,"to":26,"captured":[]},"move_targets":[{"from":31,"to":[26,27]}],"status":"playing"})"),
        roomSeed(9, R"({"board":[1,2],"white_seat":1,"status":"playing","turn":1})"),
        roomSeed(12, R"([{"v":3,"players":3,"board":[0,-1,1],"turn":1,"last":{"seat":0,"from":1,"to":2}},{"v":3,"players":3,"board":[0,1,-1]}])"),
        roomSeed(12 + 13, R"({"players":2,"board":[0,1],"status":"playing","turn":0,"move_targets":{"12":{"13":[13]}}})"),
    };
}
