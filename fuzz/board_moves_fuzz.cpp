// Fuzzes the move texts of both boards: chess SAN and UCI, xiangqi coordinates. The first byte picks a
// position, the rest is the text; a move that is read is legal, writes a text that reads back to it, and
// leaves the position as it was.
#include "fuzz/fuzz_harness.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_position.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

using namespace kavo;

// Castling both ways, an en-passant capture and promotions; knights and rooks that need disambiguation.
constexpr std::array<std::string_view, 3> kChessFens{
    chess::kChessStartFen,
    "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1",
    "k7/8/8/1N3N2/8/1N3N2/7R/K6R w - - 0 1",
};
constexpr std::array<std::string_view, 2> kXiangqiFens{
    xiangqi::kXiangqiStartFen,
    "3akab2/9/4b4/p3p3p/2p3p2/9/P1P1P1P1P/4C4/4A4/2BK1AB2 w - - 0 1",
};

template <typename List, typename Move>
bool listed(const List& moves, Move move)
{
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

void chessTexts(std::string_view fen, std::string_view text)
{
    chess::ChessPosition position{fen};
    const std::string before = chess::fen(position);
    const chess::MoveList legal = position.legalMoves();
    if (const auto move = chess::parseSan(position, text)) {
        fuzz::check(listed(legal, *move), "a SAN move is legal");
        const std::string written = chess::san(position, *move, legal);
        fuzz::check(chess::parseSan(position, written) == move, "SAN round trip");
    }
    if (const auto move = chess::parseUci(position, text)) {
        fuzz::check(listed(legal, *move), "a UCI move is legal");
        fuzz::check(chess::parseUci(position, chess::moveUci(*move)) == move, "UCI round trip");
    }
    fuzz::check(chess::fen(position) == before, "reading a move leaves the chess position");
}

void xiangqiTexts(std::string_view fen, std::string_view text)
{
    xiangqi::XiangqiPosition position = xiangqi::positionFromFen(fen);
    const xiangqi::MoveList legal = position.legalMoves();
    if (const auto move = xiangqi::parseCoord(position, text)) {
        fuzz::check(listed(legal, *move), "a coordinate move is legal");
        fuzz::check(xiangqi::parseCoord(position, xiangqi::moveCoord(*move)) == move, "coordinate round trip");
    }
    fuzz::check(position.legalMoves().size == legal.size, "reading a move leaves the xiangqi position");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    chessTexts(kChessFens[data[0] % kChessFens.size()], text);
    xiangqiTexts(kXiangqiFens[data[0] % kXiangqiFens.size()], text);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // Every move of each position in each writer's form, behind the byte that picks the position.
    std::vector<QByteArray> seeds;
    const auto add = [&](std::size_t index, const std::string& text) {
        seeds.push_back(QByteArray(1, static_cast<char>(index)) + QByteArray::fromStdString(text));
    };
    for (std::size_t i = 0; i < kChessFens.size(); ++i) {
        chess::ChessPosition position{kChessFens[i]};
        const chess::MoveList legal = position.legalMoves();
        for (const chess::Move move : legal) {
            add(i, chess::san(position, move, legal));
            add(i, chess::moveUci(move));
        }
    }
    for (std::size_t i = 0; i < kXiangqiFens.size(); ++i) {
        xiangqi::XiangqiPosition position = xiangqi::positionFromFen(kXiangqiFens[i]);
        for (const xiangqi::Move move : position.legalMoves()) add(i, xiangqi::moveCoord(move));
    }
    return seeds;
}
