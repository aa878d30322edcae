// The chess computer as a UCI engine: one input line at a time, answers written as whole lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "games/chess/chess_game_memory.h"
#include "games/core/search_stopper.h"

namespace kavo::chess::uci {

// What "go" asks for; absent fields were not given.
struct GoLimits {
    std::optional<int> moveTimeMs;
    std::optional<int> depth;
    std::optional<int> whiteTimeMs, blackTimeMs, whiteIncrementMs, blackIncrementMs, movesToGo;
    bool infinite = false;
};

// The limits of a "go" line (the words after "go"); unknown words and bad numbers are skipped.
[[nodiscard]] GoLimits parseGo(const std::vector<std::string_view>& words);

class UciEngine final {
public:
    // write gets every answer line without its line end, from the calling thread or the searching one,
    // never from two at once. now times the searches; a seed makes the choices repeat (each search uses
    // the next seed), none draws one per search from the wall clock.
    UciEngine(std::function<void(const std::string&)> write, games::NowMs now, std::optional<std::int64_t> seed);
    // Stops and waits for a running search.
    ~UciEngine();
    UciEngine(const UciEngine&) = delete;
    UciEngine& operator=(const UciEngine&) = delete;

    // Handles one command line; false once the line was "quit". A search runs on its own thread: "go"
    // returns at once, and "isready" answers while it runs.
    bool handle(std::string_view line);
    // Waits until a running search has written its "bestmove".
    void wait();

private:
    void say(const std::string& line);
    void position(const std::vector<std::string_view>& words);
    void setOption(const std::vector<std::string_view>& words);
    void go(const std::vector<std::string_view>& words);
    void stopSearch();

    std::function<void(const std::string&)> write_;
    std::mutex writeMutex_;
    games::NowMs now_;
    std::optional<std::int64_t> seed_;
    std::string fen_;
    std::vector<std::string> moves_;
    int level_ = 8;
    // The game's searches go on from each other until "ucinewgame" or a position not reached from the last.
    ChessGameMemory memory_;
    std::thread searcher_;
    // Shared with the searching thread's clock, which reads as spent once it is set.
    std::shared_ptr<std::atomic<bool>> stop_;
};

} // namespace kavo::chess::uci
