// The referee: Stockfish's "go perft 1" lists the legal moves, its "d" gives the FEN and the checkers.
#include "uci_referee.h"

namespace kavo::chess::match {
namespace {

constexpr std::chrono::milliseconds kPatience{10000};

} // namespace

UciReferee::UciReferee(const std::string& program) : engine_({program})
{
    engine_.send("uci");
    // Nothing else is sent until the engine has answered the handshake.
    engine_.readUntil("uciok", kPatience);
}

RefereeView UciReferee::look(const std::vector<std::string>& moves)
{
    std::string position = "position startpos";
    if (!moves.empty()) position += " moves";
    for (const std::string& move : moves) position += " " + move;
    engine_.send(position);

    RefereeView view;
    engine_.send("go perft 1");
    std::vector<std::string> lines;
    engine_.readUntil("Nodes searched:", kPatience, &lines);
    for (const std::string& line : lines) {
        // "e2e4: 1"
        const std::size_t colon = line.find(": ");
        // A move is four characters, or five with a promotion, so "e7e8q: 1" has its colon at
        // index 5 and passes. The first space must directly follow the colon, which drops other
        // text lines.
        if (colon >= 4 && colon <= 5 && line.find(' ') == colon + 1) view.legal.push_back(line.substr(0, colon));
    }

    // The position sent above still stands. The Fen line comes before the Checkers line, so this
    // read collects it too.
    engine_.send("d");
    lines.clear();
    const std::string checkers = engine_.readUntil("Checkers:", kPatience, &lines);
    // Squares after the label mean check; only spaces or nothing means none.
    view.inCheck = checkers.find_first_not_of(' ', std::string_view("Checkers:").size()) != std::string::npos;
    for (const std::string& line : lines) {
        if (line.rfind("Fen: ", 0) == 0) view.fen = line.substr(5);
    }
    return view;
}

} // namespace kavo::chess::match
