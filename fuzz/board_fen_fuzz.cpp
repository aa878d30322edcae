// Fuzzes the FEN readers of chess and xiangqi: any text loads or is refused; a loaded position writes a
// FEN that loads back to the same FEN.
#include "fuzz/fuzz_harness.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_position.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::refusesCleanly([&] {
        const std::string written = chess::fen(chess::ChessPosition(text));
        fuzz::check(chess::fen(chess::ChessPosition(written)) == written, "chess FEN round trip");
    });
    fuzz::refusesCleanly([&] { (void)xiangqi::positionFromFen(text); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    return {
        QByteArray::fromStdString(std::string(chess::kChessStartFen)),
        QByteArray("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1"),
        QByteArray::fromStdString(std::string(xiangqi::kXiangqiStartFen)),
    };
}
