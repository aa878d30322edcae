// The UCI command loop of the chess computer: position set-up, options, and searches on a thread of their own.
#include "tools/chess_uci/uci_engine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "base/errors.h"
#include "games/chess/chess_ai.h"
#include "games/chess/chess_notation.h"
#include "games/core/game_seed.h"

namespace kavo::chess::uci {
namespace {

// The budget of a search without a time limit: long enough to be stopped by "stop" long before.
constexpr int kNoTimeLimitMs = 1 << 30;
// How far the clock of a stopped search jumps at each read.
constexpr std::int64_t kStoppedStepMs = std::int64_t{1} << 40;
// Of the time left on a clock, the share one move may take when the moves to go are not given.
constexpr int kDefaultMovesToGo = 30;

// The views point into the caller's line, so that text must outlive them. Runs of blanks and a
// trailing carriage return vanish, and a blank line gives an empty list.
[[nodiscard]] std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// The whole text has to be the number: "", "12x" and "+5" give nullopt. A value outside int's
// range but within long long's is clamped, so 3000000000 becomes 2147483647; one too large even
// for long long gives nullopt.
[[nodiscard]] std::optional<int> wholeNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Takes the half-open range [from, to) and puts one space between words. Either bound may lie past
// the end, which setOption relies on when a word it looked for is absent.
[[nodiscard]] std::string joined(const std::vector<std::string_view>& words, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to && i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// "cp 34" or "mate 3" (moves, negative when the side to move is mated).
[[nodiscard]] std::string scoreText(Value score)
{
    // The distance to mate counts half-moves, and the side that mates makes the last one, so it is
    // rounded up: a difference of 5 is mate in 3. On the losing side the difference is even when
    // mated after whole move pairs: 4 gives "mate -2".
    if (score >= kMateBound) return "mate " + std::to_string((kMate - score + 1) / 2);
    if (score <= -kMateBound) return "mate -" + std::to_string((kMate + score) / 2);
    return "cp " + std::to_string(score);
}

// The level row a "go" runs with: a timed level takes the time it is given, or none with a depth or
// "infinite"; a fixed-depth level keeps its way of choosing and only takes a depth.
[[nodiscard]] ChessAiLevel rowFor(int level, const GoLimits& limits, int turn)
{
    ChessAiLevel row = ChessAiLevel::of(level);
    if (limits.depth) row.depth = std::max(1, *limits.depth);
    // A level without a time budget leaves here, so neither the clocks nor the depth set for
    // "infinite" below reach it.
    if (row.timeMs == 0) return row;
    const std::optional<int> clock = turn == kWhite ? limits.whiteTimeMs : limits.blackTimeMs;
    const int increment = (turn == kWhite ? limits.whiteIncrementMs : limits.blackIncrementMs).value_or(0);
    if (limits.moveTimeMs) {
        row.timeMs = std::max(1, *limits.moveTimeMs);
    } else if (clock) {
        // With 60000 ms left, an increment of 1000 and no moves to go, the share is 60000 / 30 +
        // 750 = 2750 ms. With one move to go it would be 60750, so half the clock, 30000, caps it.
        // The lower bounds of 1 prevent a division by zero and keep the budget from becoming 0,
        // the value that marks a fixed-depth level above.
        const int movesToGo = std::max(1, limits.movesToGo.value_or(kDefaultMovesToGo));
        const int share = *clock / movesToGo + std::max(0, increment) * 3 / 4;
        row.timeMs = std::max(1, std::min(share, *clock / 2));
    } else if (limits.infinite || limits.depth) {
        row.timeMs = kNoTimeLimitMs;
    }
    // Comes last so that it overrides a depth given in the same command. A "go" with no limits at
    // all keeps the level's own time and depth.
    if (limits.infinite) row.depth = 64;
    return row;
}

} // namespace

// Unknown words are skipped, and when a keyword repeats, the last readable value wins.
GoLimits parseGo(const std::vector<std::string_view>& words)
{
    GoLimits limits;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "infinite") {
            limits.infinite = true;
            continue;
        }
        std::optional<int>* field = word == "movetime"  ? &limits.moveTimeMs
                                    : word == "depth"   ? &limits.depth
                                    : word == "wtime"   ? &limits.whiteTimeMs
                                    : word == "btime"   ? &limits.blackTimeMs
                                    : word == "winc"    ? &limits.whiteIncrementMs
                                    : word == "binc"    ? &limits.blackIncrementMs
                                    : word == "movestogo" ? &limits.movesToGo
                                                          : nullptr;
        if (field == nullptr || i + 1 >= words.size()) continue;
        if (const std::optional<int> value = wholeNumber(words[i + 1])) {
            *field = value;
            // The value is stepped over only once it was read as a number. In "depth infinite" the
            // second word is therefore still seen as a keyword of its own.
            ++i;
        }
    }
    return limits;
}

// The stop flag exists from the start, so stopSearch() works before the first "go".
UciEngine::UciEngine(std::function<void(const std::string&)> write, games::NowMs now, std::optional<std::int64_t> seed)
    : write_(std::move(write)), now_(std::move(now)), seed_(seed), fen_(kChessStartFen),
      stop_(std::make_shared<std::atomic<bool>>(false))
{
}

// The search thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so the thread is joined first.
UciEngine::~UciEngine() { stopSearch(); }

// Called from both the command thread and the search thread; the lock keeps their lines from
// mixing.
void UciEngine::say(const std::string& line)
{
    const std::lock_guard lock(writeMutex_);
    write_(line);
}

// Does not ask the search to end, so it blocks for as long as the search runs. Once joined,
// further calls return at once.
void UciEngine::wait()
{
    if (searcher_.joinable()) searcher_.join();
}

// The flag has to be set before the join, or an unlimited search would keep the caller waiting.
// The search still writes its "bestmove" before this returns.
void UciEngine::stopSearch()
{
    stop_->store(true);
    wait();
}

// Returns false for "quit" and true otherwise, including for blank and unknown lines. "isready"
// and "setoption" are answered while a search runs; a new level counts from the next "go".
bool UciEngine::handle(std::string_view line)
{
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) return true;
    const std::string_view command = words.front();
    const std::vector<std::string_view> rest(words.begin() + 1, words.end());
    if (command == "uci") {
        say("id name Kavos chess");
        say("id author Kavos");
        say("option name Level type spin default 8 min 1 max 8");
        say("uciok");
    } else if (command == "isready") {
        say("readyok");
    } else if (command == "ucinewgame") {
        stopSearch();
        fen_ = std::string(kChessStartFen);
        moves_.clear();
        // The search thread works on this memory, so it may be cleared only after the stop above
        // has joined that thread.
        memory_.forget();
    } else if (command == "position") {
        stopSearch();
        position(rest);
    } else if (command == "setoption") {
        setOption(rest);
    } else if (command == "go") {
        // Assigning to a std::thread that is still joinable ends the program, so the previous
        // search must be joined before go() starts another.
        stopSearch();
        go(rest);
    } else if (command == "stop") {
        stopSearch();
    } else if (command == "quit") {
        stopSearch();
        return false;
    } else if (command != "debug" && command != "register" && command != "ponderhit") {
        say("info string unknown command: " + std::string(command));
    }
    return true;
}

void UciEngine::position(const std::vector<std::string_view>& words)
{
    // Without "moves" this is the end of the list, and the FEN then takes every word after "fen".
    const auto movesAt = std::find(words.begin(), words.end(), "moves");
    std::string fen;
    if (!words.empty() && words.front() == "startpos") {
        fen = std::string(kChessStartFen);
    } else if (!words.empty() && words.front() == "fen") {
        fen = joined(words, 1, static_cast<std::size_t>(movesAt - words.begin()));
    } else {
        say("info string position needs startpos or fen");
        return;
    }
    std::vector<std::string> moves;
    if (movesAt != words.end()) moves.assign(movesAt + 1, words.end());
    // Checked whole before anything changes: a bad line leaves the last good position in place.
    try {
        ChessPosition position(fen);
        for (const std::string& text : moves) {
            const std::optional<Move> move = parseUci(position, text);
            if (!move) throw kavo::ArgumentError("Illegal move in history: " + text);
            // Each move is read in the position the earlier ones lead to, so it has to be played
            // before the next is parsed.
            position.makeMove(*move);
        }
    } catch (const kavo::KavoError& error) {
        say("info string " + error.message());
        return;
    }
    fen_ = std::move(fen);
    moves_ = std::move(moves);
}

void UciEngine::setOption(const std::vector<std::string_view>& words)
{
    const auto nameAt = std::find(words.begin(), words.end(), "name");
    const auto valueAt = std::find(words.begin(), words.end(), "value");
    if (nameAt == words.end()) {
        say("info string setoption needs a name");
        return;
    }
    // The name runs up to "value", so it may hold several words. With no "value" the second text
    // comes out empty and the number check below refuses it.
    const std::string name = joined(words, static_cast<std::size_t>(nameAt - words.begin()) + 1,
                                    static_cast<std::size_t>(valueAt - words.begin()));
    const std::string value = joined(words, static_cast<std::size_t>(valueAt - words.begin()) + 1, words.size());
    if (name != "Level") {
        say("info string unknown option: " + name);
        return;
    }
    const std::optional<int> level = wholeNumber(value);
    if (!level || *level < 1 || *level > 8) {
        say("info string Level takes a whole number from 1 to 8, not " + value);
        return;
    }
    level_ = *level;
}

void UciEngine::go(const std::vector<std::string_view>& words)
{
    const GoLimits limits = parseGo(words);
    // An odd number of moves flips the side to move: three moves from the start position leave
    // Black to move, so Black's clock is the one that counts.
    const int turn = ChessPosition(fen_).turn() ^ static_cast<int>(moves_.size() % 2);
    const ChessAiLevel row = rowFor(level_, limits, turn);
    // A given seed rises by one per search: 7 gives 7, 8, 9, so the same run of commands gets the
    // same seeds.
    const std::int64_t seed = seed_ ? (*seed_)++ : games::defaultGameSeed();
    // A fresh flag per search, since stopSearch() left the old one set. The clock below holds its
    // own share of it.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // Once stopped, every read of the clock lies far past the one before, so the search ends at its next
    // look at it, even when "stop" came before the search read its start.
    games::NowMs clock = [stop = stop_, now = now_, stoppedReads = std::int64_t{0}]() mutable {
        // Two stopped reads lie at least 2^40 ms apart, far beyond the longest budget of 2^30 ms.
        return stop->load() ? now() + (++stoppedReads) * kStoppedStepMs : now();
    };
    // The thread gets its own copies of the position and moves, while the memory is shared through
    // a pointer; commands that touch it join the thread first.
    searcher_ = std::thread([this, row, seed, clock = std::move(clock), fen = fen_, moves = moves_] {
        const ChessIterationListener listener = [this](const ChessIterationReport& report) {
            std::ostringstream info;
            info << "info depth " << report.depth << " score " << scoreText(report.score) << " nodes " << report.nodes;
            // A stopped search's clock no longer tells the time.
            if (report.elapsedMs < kStoppedStepMs) info << " time " << report.elapsedMs;
            info << " pv " << moveUci(report.move);
            say(info.str());
        };
        std::optional<std::string> move;
        // An exception leaving a thread function would end the program, so the error becomes an
        // info line.
        try {
            move = chessAiMoveWith(fen, moves, row, seed, clock, listener, &memory_);
        } catch (const kavo::KavoError& error) {
            say("info string " + error.message());
        }
        // Sent after an error or a missing move too, with UCI's null move "0000", so that the
        // other side is not left waiting for an answer.
        say("bestmove " + move.value_or("0000"));
    });
}

} // namespace kavo::chess::uci
