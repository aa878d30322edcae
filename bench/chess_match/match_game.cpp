// One refereed game: each side gets "position" and "go movetime"; the referee checks every move and ends
// the game by mate, stalemate, the fifty-move rule, threefold repetition or bare material.
#include "match_game.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "uci_process.h"
#include "uci_referee.h"

namespace kavo::chess::match {
namespace {

// The limit applies to each of the two waits in readyEngine separately, not to their sum.
constexpr std::chrono::milliseconds kStartPatience{10000};

// The order matters: options go out only after "uciok", and "isready" comes last so that "readyok"
// confirms the options and the new game have been taken in. Each option string is the part after
// "setoption name ", such as "Hash value 16".
void readyEngine(UciProcess& engine, const std::vector<std::string>& options)
{
    engine.send("uci");
    engine.readUntil("uciok", kStartPatience);
    for (const std::string& option : options) engine.send("setoption name " + option);
    engine.send("ucinewgame");
    engine.send("isready");
    engine.readUntil("readyok", kStartPatience);
}

// Splits at white space. The fields playGame uses are 0 the board, 1 the side to move, 2 castling
// rights, 3 the en passant square and 4 the halfmove clock.
[[nodiscard]] std::vector<std::string> fenFields(const std::string& fen)
{
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Neither side can mate: bare kings, or a single knight or bishop beside them.
[[nodiscard]] bool bareMaterial(const std::string& board)
{
    if (board.find_first_of("pPrRqQ") != std::string::npos) return false;
    // Counts the minor pieces of both sides together: king and bishop against king gives 1 and
    // ends the game, while bishop against knight gives 2 and plays on.
    return std::count_if(board.begin(), board.end(), [](char c) { return std::string_view("nNbB").find(c) != std::string_view::npos; }) <= 1;
}

// The deepest "info depth N" among the lines.
[[nodiscard]] int deepest(const std::vector<std::string>& lines)
{
    int depth = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        while (in >> word) {
            // Compares whole words, so "seldepth" is not taken for "depth". Without any depth the
            // result stays 0.
            if (word == "depth" && in >> word) depth = std::max(depth, std::atoi(word.c_str()));
        }
    }
    return depth;
}

} // namespace

GameRecord playGame(const MatchSettings& settings, bool ourComputerIsWhite)
{
    UciReferee referee(settings.referee);
    // Both players are new processes for each game, so nothing learnt in one game carries into the
    // next. Their destructors end them on every return and on an exception.
    UciProcess ours({settings.engine});
    UciProcess theirs({settings.opponent});
    readyEngine(ours, {"Level value " + std::to_string(settings.level)});
    std::vector<std::string> options{"Threads value 1", "Hash value 16"};
    if (settings.elo > 0) {
        options.emplace_back("UCI_LimitStrength value true");
        options.emplace_back("UCI_Elo value " + std::to_string(settings.elo));
    } else {
        options.emplace_back("Skill Level value " + std::to_string(settings.skill));
    }
    readyEngine(theirs, options);

    GameRecord record;
    std::map<std::string, int> seen;
    // Far more than a move should need: at 100 ms a move it is 100 * 20 + 5000 = 7000 ms, after
    // which readUntil throws.
    const std::chrono::milliseconds patience(settings.moveTimeMs * 20 + 5000);
    for (;;) {
        // The whole move list is judged afresh before every move. The result starts as a draw, so
        // the endings below that set only a reason are draws.
        const RefereeView view = referee.look(record.moves);
        const std::vector<std::string> fields = fenFields(view.fen);
        const bool whiteToMove = fields.size() > 1 && fields[1] == "w";
        const bool oursToMove = whiteToMove == ourComputerIsWhite;
        // Tested before the draw rules, so a mate delivered on the hundredth quiet ply still
        // counts as mate. The side to move is the one mated, hence a loss when it is ours.
        if (view.legal.empty()) {
            record.result = !view.inCheck ? GameResult::draw : oursToMove ? GameResult::loss : GameResult::win;
            record.reason = view.inCheck ? "checkmate" : "stalemate";
            return record;
        }
        // The halfmove clock counts plies, so 100 means fifty moves by each side.
        if (fields.size() >= 5 && std::atoi(fields[4].c_str()) >= 100) {
            record.reason = "fifty moves";
            return record;
        }
        // The two move counters are left out of the key, because they would make repeated
        // positions look different. The starting position counts too: knights out and back twice
        // reach it at plies 0, 4 and 8, and the third sighting ends the game.
        if (fields.size() >= 4 && ++seen[fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3]] >= 3) {
            record.reason = "threefold repetition";
            return record;
        }
        if (!fields.empty() && bareMaterial(fields[0])) {
            record.reason = "insufficient material";
            return record;
        }
        if (static_cast<int>(record.moves.size()) >= settings.maxPlies) {
            record.reason = "ply limit";
            return record;
        }

        UciProcess& mover = oursToMove ? ours : theirs;
        std::string position = "position startpos";
        if (!record.moves.empty()) position += " moves";
        for (const std::string& move : record.moves) position += " " + move;
        mover.send(position);
        std::vector<std::string> info;
        const auto started = std::chrono::steady_clock::now();
        mover.send("go movetime " + std::to_string(settings.moveTimeMs));
        const std::string answer = mover.readUntil("bestmove", patience, &info);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::istringstream words(answer);
        std::string move;
        // The second read overwrites the word "bestmove" with the move, so "bestmove e2e4 ponder
        // e7e5" yields e2e4.
        words >> move >> move;
        // Counted before the legality check, so an illegal answer still adds to ourMoves and ourMs
        // although it never enters record.moves.
        if (oursToMove) {
            ++record.ourMoves;
            record.ourMs += took.count();
            record.depthSum += deepest(info);
        }
        // The game ends here because the referee could not continue from an illegal move; the side
        // that sent it loses.
        if (std::find(view.legal.begin(), view.legal.end(), move) == view.legal.end()) {
            record.result = oursToMove ? GameResult::loss : GameResult::win;
            record.reason = "illegal move " + move + " by " + (oursToMove ? "our computer" : "the opponent");
            return record;
        }
        record.moves.push_back(move);
    }
}

} // namespace kavo::chess::match
