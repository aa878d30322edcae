// One refereed game between the chess computer (through its UCI tool) and an opponent UCI engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavo::chess::match {

struct MatchSettings {
    std::string engine;   // our UCI tool
    std::string opponent; // Stockfish
    std::string referee;  // a third process of any engine that answers "go perft" and "d" as Stockfish does
    int level = 8;
    int skill = 10;
    // Above 0: Stockfish's limited strength at this Elo instead of the Skill Level.
    int elo = 0;
    int moveTimeMs = 100;
    // A game still running after this many plies is called a draw.
    int maxPlies = 600;
};

enum class GameResult { win, loss, draw };

struct GameRecord {
    GameResult result = GameResult::draw; // for our computer
    std::string reason;
    std::vector<std::string> moves;
    // Our computer's moves and the milliseconds they took, from "go" sent to "bestmove" read.
    int ourMoves = 0;
    std::int64_t ourMs = 0;
    // Sum of the deepest depth its "info" lines named, per move.
    std::int64_t depthSum = 0;
};

// Throws EngineFailure when an engine cannot start, goes away or keeps silent.
[[nodiscard]] GameRecord playGame(const MatchSettings& settings, bool ourComputerIsWhite);

} // namespace kavo::chess::match
