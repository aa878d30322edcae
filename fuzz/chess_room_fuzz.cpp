// Fuzzes the chess room's reading of its state: the position replayed from "moves" or set up from
// "board", and the last move. Every state gives a position without failing; a last move is on the board.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_server_view.h"

namespace {

using namespace kavo;
using namespace kavo::chess;

void readState(const Json& state)
{
    const ChessPosition position = chessPositionFromView(state);
    (void)position.legalMoves();
    (void)fen(position);
    if (const std::optional<Move> last = chessLastMoveOf(state))
        for (const Square square : {moveFrom(*last), moveTo(*last)})
            fuzz::check(parseSquare(squareName(square)) == square, "a last move off the board");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Json state;
    try {
        state = parseJson(fuzz::bytesOf(data, size));
    } catch (const KavoError&) {
        return 0;
    }
    readState(state);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    QByteArray board = "[";
    for (int i = 0; i < 64; ++i) board += (i ? "," : "") + QByteArray(i == 4 ? "\"wk\"" : i == 60 ? "\"bk\"" : i == 8 ? "\"wp\"" : "null");
    board += "]";
    return {
        R"({"family":"chess","status":"playing","white_seat":0,"turn":1,"moves":["e4","e5","Nf3","Nc6","Bb5"],)"
        R"("last":{"from":"f1","to":"b5"}})",
        R"({"moves":["d4","e5","dxe5","Ke7","e6","Kf6","e7","Kg6","e8=Q"],"last":{"from":"e7","to":"e8"}})",
        R"({"moves":null,"turn":0,"white_seat":1,"board":)" + board + R"(,"last":{"from":"a2","to":"a9"}})",
        R"({"moves":["e4","Zz9"],"board":[["wk"]],"last":"e2e4"})",
    };
}
