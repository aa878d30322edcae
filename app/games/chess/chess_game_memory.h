// What one game's timed searches keep from one move of the computer to the next.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::chess {

struct ChessSearchMemory;

// Held by whoever asks one game's moves. A request whose position does not play on from the last one
// asked (another start, or a history that is not an extension of the last) starts from an empty memory;
// one search uses it at a time, from any thread.
class ChessGameMemory final {
public:
    ChessGameMemory();
    ~ChessGameMemory();
    ChessGameMemory(const ChessGameMemory&) = delete;
    ChessGameMemory& operator=(const ChessGameMemory&) = delete;

    // The search memory for the position reached from fen by moves, held until the lease ends; an empty
    // lease while another search holds it (that search then keeps its own).
    class Lease {
    public:
        [[nodiscard]] ChessSearchMemory* get() const noexcept { return memory_; }

    private:
        friend class ChessGameMemory;
        std::unique_lock<std::mutex> lock_;
        ChessSearchMemory* memory_ = nullptr;
    };
    [[nodiscard]] Lease continueWith(std::string_view fen, const std::vector<std::string>& moves);
    // Forgets everything, as for a new game.
    void forget();

private:
    std::mutex mutex_;
    std::unique_ptr<ChessSearchMemory> search_;
    std::string fen_;
    std::vector<std::string> moves_;
};

} // namespace kavo::chess
