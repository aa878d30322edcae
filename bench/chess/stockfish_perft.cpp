// Stockfish's "go perft" timed through its UCI pipe.
#include "stockfish_perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kavo::chess::bench {
namespace {

// Debian installs it outside the usual PATH of a non-login shell.
constexpr const char* kCandidates[] = {"/usr/games/stockfish", "/usr/bin/stockfish"};

// Returns the first candidate that can be opened for reading, so the order of the list is the
// order of preference, or null when none can.
const char* stockfishPath()
{
    for (const char* path : kCandidates) {
        if (std::FILE* file = std::fopen(path, "rb")) {
            std::fclose(file);
            return path;
        }
    }
    return nullptr;
}

} // namespace

std::optional<double> stockfishPerftSeconds(const char* fen, int depth, unsigned long long expected)
{
    const char* path = stockfishPath();
    if (path == nullptr) return std::nullopt;
    // The FENs are the bench's own constants, without quotes.
    const std::string command = "printf 'uci\\nisready\\nposition fen " + std::string(fen) + "\\ngo perft " +
                                std::to_string(depth) + "\\nquit\\n' | " + path + " 2>/dev/null";
    // popen hands the line to a shell. The doubled backslashes reach printf as \n, which it turns
    // into line breaks, so Stockfish receives all its commands at once and ends on "quit".
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    using Clock = std::chrono::steady_clock;
    // Empty until "readyok" is read, so a node total is accepted only once the clock has started.
    std::optional<Clock::time_point> started;
    std::optional<double> seconds;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // "isready" stands before "go perft" in the input, so its answer marks the end of start-up
        // and the start of the work to be timed.
        if (std::strncmp(line, "readyok", 7) == 0) started = Clock::now();
        constexpr const char* kTotal = "Nodes searched: ";
        if (started && std::strncmp(line, kTotal, std::strlen(kTotal)) == 0) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - *started).count();
            // A total other than the expected one leaves the result empty, since the time would
            // then belong to a different tree.
            if (std::strtoull(line + std::strlen(kTotal), nullptr, 10) == expected) seconds = elapsed;
        }
    }
    pclose(pipe);
    return seconds;
}

} // namespace kavo::chess::bench
