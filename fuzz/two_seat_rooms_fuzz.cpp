// Fuzzes the chess and xiangqi rooms as their online views read them. The first byte chooses the game; the
// rest is the room state as JSON. Beside the game's own reading (the position from "moves" or "board", the
// move texts, the last move, xiangqi's lost pieces and the reason of its result) every state is read as a
// two-seat room: the first seat, the seats' colours, the clock and the rematch flags. Each answers or
// refuses with a house error.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/room_input.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_server_view.h"
#include "games/core/room_reader.h"
#include "games/xiangqi/xiangqi_game_summary.h"
#include "games/xiangqi/xiangqi_server_view.h"

#include <string>

namespace {

using namespace kavo;

// What the two-seat room frame reads of any of the two games' states.
void readTwoSeats(const Json& state)
{
    const int first = games::roomFirstSeat(state);
    fuzz::check(first == 0 || first == 1, "a first seat beside the two seats");
    fuzz::refusesCleanly([&] { (void)games::roomSeatStones(state); });
    const Json& clock = games::memberOrNull(state, "clock");
    const Json& left = games::memberOrNull(clock, "left");
    for (std::size_t seat = 0; seat < 2; ++seat) (void)games::truncatedNumber(games::elementOrNull(left, seat));
    (void)games::numberAsInt64(games::memberOrNull(clock, "running"));
    const std::vector<bool> rematch = games::roomFlags(state, "rematch");
    (void)rematch;
    (void)games::roomTextIs(state, "status", "playing");
    (void)games::textOrDump(games::memberOrNull(state, "reason"));
    (void)games::roomNumberOrNone(state, "winner");
}

void readChess(const QByteArray& bytes)
{
    const Json state = parseJson(bytes);
    const chess::ChessPosition position = chess::chessPositionFromView(state);
    (void)position.legalMoves();
    (void)chess::fen(position);
    if (const std::optional<chess::Move> last = chess::chessLastMoveOf(state))
        for (const chess::Square square : {chess::moveFrom(*last), chess::moveTo(*last)})
            fuzz::check(chess::parseSquare(chess::squareName(square)) == square, "a chess last move off the board");
    if (const Json* moves = games::roomList(state, "moves"))
        for (const Json& entry : *moves) (void)games::textOrDump(entry);
    readTwoSeats(state);
}

void readXiangqi(const QByteArray& bytes)
{
    const Json state = parseJson(bytes);
    xiangqi::XiangqiRoomReading reading = xiangqi::xiangqiReadRoom(state);
    fuzz::check(reading.wxfTexts.size() == reading.zhTexts.size(), "one xiangqi text of each kind per move");
    (void)reading.position.legalMoves();
    for (const xiangqi::Side side : {xiangqi::kRed, xiangqi::kBlack})
        fuzz::check(xiangqi::xiangqiMissingPieces(reading.position, side).size() <= 15, "more lost than a side holds");
    const std::optional<std::string> reason = games::roomText(state, "reason");
    (void)xiangqi::xiangqiReasonKey(reason ? std::optional<std::string_view>(*reason) : std::nullopt,
                                    games::roomTextIs(state, "status", "draw"), reading.position.inCheck());
    readTwoSeats(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::readWithOneOf(data, size, readChess, readXiangqi);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const auto seed = [](std::size_t game, const char* state) { return fuzz::roomSeed(game, QByteArray(state)); };
    return {
        seed(0, R"({"family":"chess","status":"playing","white_seat":1,"turn":1,"moves":["e4","e5","Nf3"],)"
                R"("clock":{"left":[300000,299000],"running":1},"last":{"from":"g1","to":"f3"}})"),
        seed(0, R"({"family":"chess","status":"finished","winner":0,"reason":"checkmate","rematch":[true,false],)"
                R"("moves":["f3","e5","g4","Qh4#"],"seat_stones":[1,1]})"),
        seed(1, R"({"family":"xiangqi","status":"playing","white_seat":0,"turn":0,"moves":["h2e2","h9g7"],)"
                R"("clock":{"left":[600000,"x"],"running":"0"}})"),
        seed(1, R"({"family":"xiangqi","status":"draw","reason":"repetition","board":[["rk"]],"last":{"from":"a0","to":"z9"}})"),
        seed(1, R"({"white_seat":2.5,"seat_stones":[2,1],"clock":[],"rematch":{"0":true}})"),
    };
}
