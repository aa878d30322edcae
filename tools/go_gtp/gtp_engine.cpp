// The GTP 2 engine of the go computer.
#include "gtp_engine.h"

#include "base/errors.h"
#include "games/core/game_seed.h"
#include "games/core/notation_words.h"
#include "games/go/go_ai.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace kavo::gtp {

using namespace kavo::go;

namespace {

// Answers GTP commands on a go board. reply cleans and splits a line, answer picks the handler by
// name, and a thrown error turns into a "?" answer. The handlers share position_, the current
// board, and placed_, the stones and passes that led to it; a new size, a new komi, a cleared
// board or an undo rebuilds position_ from placed_ through replay, so the two must stay in step.
// Moves and dead stones come from the GtpComputer handed in. A command added to answer also
// belongs in this list, which known_command and list_commands read.
const std::vector<std::string> kCommands{
    "protocol_version", "name",       "version",    "known_command", "list_commands",    "boardsize",
    "clear_board",      "komi",       "play",       "genmove",       "undo",             "is_legal",
    "all_legal",        "list_stones", "captures",  "final_score",   "final_status_list", "showboard",
    "quit"};

std::optional<int> colourOf(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "b" || text == "black") return kGoBlack;
    if (text == "w" || text == "white") return kGoWhite;
    return std::nullopt;
}

std::string namesOf(int size, const std::vector<int>& points)
{
    std::string text;
    for (int point : points) text += (text.empty() ? "" : " ") + goPointName(size, point);
    return text;
}

} // namespace

std::optional<long long> gtpWholeNumber(std::string_view text)
{
    // from_chars skips no blanks and takes no plus sign. Empty text and numbers too large for long
    // long come back as an error, and "12x" fails because the end pointer stops at the x.
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

GtpComputer searchingComputer(int level, std::optional<std::int64_t> seed)
{
    GtpComputer computer;
    // Level and seed are captured by value, since the functions outlive this call. A fixed seed is
    // shifted by the length of the history: seed 100 with 12 entries searches with 112, so
    // successive moves don't reuse one seed.
    computer.move = [level, seed](const GoPosition& position) {
        const std::int64_t moveSeed =
            seed ? *seed + static_cast<std::int64_t>(position.history().size()) : games::defaultGameSeed();
        const games::SearchStopper stopwatch(std::nullopt);
        return goAiChoose(position, stopwatch, false, level, moveSeed).move;
    };
    computer.estimate = [seed](const GoPosition& position) {
        return goEstimateBoardSync(position.board(), position.koPoint(), position.size(), position.toMove(),
                                   position.komi(), seed.value_or(games::defaultGameSeed()));
    };
    return computer;
}

std::optional<std::string> GtpEngine::reply(std::string line)
{
    // Control characters become spaces, and a '#' starts a comment.
    line = line.substr(0, line.find('#'));
    for (char& ch : line)
        if (static_cast<unsigned char>(ch) < 32 && ch != '\t') ch = ' ';
    std::vector<std::string_view> words = games::splitWords(line);
    if (words.empty()) return std::nullopt;
    std::string id;
    // A leading number is the id and is echoed in the answer: "7 genmove b" gives id 7, command
    // genmove and the argument b, and the answer starts with "=7". The id is copied out before its
    // word is erased.
    if (gtpWholeNumber(words.front())) {
        id = std::string(words.front());
        words.erase(words.begin());
        if (words.empty()) return std::nullopt;
    }
    std::string command(words.front());
    std::transform(command.begin(), command.end(), command.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    try {
        const std::string result = answer(command, args);
        // Set only after answer has returned; the caller still gets the answer to quit and has to
        // write it before it stops.
        if (command == "quit") quitting_ = true;
        return "=" + id + (result.empty() ? "" : " ") + result + "\n\n";
    } catch (const KavoError& error) {
        return "?" + id + " " + error.message() + "\n\n";
    }
}

std::string GtpEngine::answer(const std::string& command, const std::vector<std::string_view>& args)
{
    if (command == "protocol_version") return "2";
    if (command == "name") return "Kavos Go";
    if (command == "version") return "1";
    if (command == "known_command") {
        return args.size() == 1 && std::count(kCommands.begin(), kCommands.end(), std::string(args[0])) ? "true"
                                                                                                       : "false";
    }
    if (command == "list_commands") {
        std::string list;
        for (const std::string& name : kCommands) list += (list.empty() ? "" : "\n") + name;
        return list;
    }
    if (command == "boardsize") {
        // The range is checked on the long long, so the narrowing to int below can't cut off a
        // large number. A refused size throws before anything changes and leaves the game as it
        // was.
        const auto size = args.size() == 1 ? gtpWholeNumber(args[0]) : std::nullopt;
        if (!size || *size < kGoMinSize || *size > kGoMaxSize) throw ArgumentError("unacceptable size");
        size_ = static_cast<int>(*size);
        placed_.clear();
        replay();
        return "";
    }
    if (command == "clear_board") {
        placed_.clear();
        replay();
        return "";
    }
    if (command == "komi") {
        // Read into a local first, so that text that isn't a number leaves komi_ and the board
        // untouched. The stones played so far stay, replayed under the new komi.
        double komi = 0;
        std::istringstream in(args.size() == 1 ? std::string(args[0]) : std::string());
        if (!(in >> komi)) throw ArgumentError("syntax error");
        komi_ = komi;
        replay();
        return "";
    }
    if (command == "play") return play(args);
    if (command == "genmove") return genmove(args);
    if (command == "undo") return undo();
    if (command == "is_legal") return isLegal(args);
    if (command == "all_legal") return allLegal(args);
    if (command == "list_stones") return listStones(args);
    if (command == "captures") return captures(args);
    if (command == "final_score") return finalScore();
    if (command == "final_status_list") return finalStatusList(args);
    if (command == "showboard") return showboard();
    if (command == "quit") return "";
    throw ArgumentError("unknown command");
}

int GtpEngine::colourArgument(const std::vector<std::string_view>& args)
{
    const auto colour = args.size() == 1 ? colourOf(std::string(args[0])) : std::nullopt;
    if (!colour) throw ArgumentError("syntax error");
    return *colour;
}

std::pair<int, int> GtpEngine::moveArguments(const std::vector<std::string_view>& args) const
{
    // A wrong count of arguments or an unknown colour leaves the point empty too, so the single
    // check below covers every failure. The point is parsed against the current board size.
    const auto colour = args.size() == 2 ? colourOf(std::string(args[0])) : std::nullopt;
    const auto point = colour ? goParsePoint(size_, std::string(args[1])) : std::nullopt;
    if (!point) throw ArgumentError("syntax error");
    return {*colour, *point};
}

void GtpEngine::replay()
{
    position_ = GoPosition(size_, 0, komi_);
    // Order matters, since captures depend on it. The results are dropped because placed_ holds
    // only moves that were accepted, or passes.
    for (const auto& [colour, point] : placed_) (void)position_.playAs(colour, point);
}

// A stone of the colour not to move is placed as it is, without a pass of the other side.
std::string GtpEngine::play(const std::vector<std::string_view>& args)
{
    const auto [colour, point] = moveArguments(args);
    // The move is recorded only after the board has taken it; a refused one in placed_ would
    // corrupt later replays and give undo a move that never happened.
    if (!position_.playAs(colour, point)) throw ArgumentError("illegal move");
    placed_.emplace_back(colour, point);
    return "";
}

std::string GtpEngine::genmove(const std::vector<std::string_view>& args)
{
    const int colour = colourArgument(args);
    // Asked for the colour not to move, the computer reads the same stones with that colour to move.
    const GoPosition asked = position_.toMove() == colour
                                 ? position_
                                 : GoPosition::setup(size_, position_.board(), -1, colour, komi_);
    const int move = computer_.move(asked);
    // Resigning places nothing, so there is nothing for undo to take back.
    if (move == kGoResign) return "resign";
    // playAs runs inside this condition, so an accepted move is already on the board afterwards. A
    // negative or refused move turns into a pass, which the next line plays; either way one entry
    // goes into placed_.
    const int placed = move >= 0 && position_.playAs(colour, move) ? move : kGoPass;
    if (placed == kGoPass) (void)position_.playAs(colour, kGoPass);
    placed_.emplace_back(colour, placed);
    return goPointName(size_, placed);
}

std::string GtpEngine::undo()
{
    if (placed_.empty()) throw ArgumentError("cannot undo");
    // The board is rebuilt from the start, which also brings back captured stones and the earlier
    // capture counts.
    placed_.pop_back();
    replay();
    return "";
}

std::string GtpEngine::isLegal(const std::vector<std::string_view>& args) const
{
    const auto [colour, point] = moveArguments(args);
    // playAs changes the position it is called on, so the question is tried on a copy.
    GoPosition trial = position_;
    return trial.playAs(colour, point) ? "1" : "0";
}

std::string GtpEngine::allLegal(const std::vector<std::string_view>& args) const
{
    const int colour = colourArgument(args);
    std::vector<int> legal;
    for (int point = 0; point < size_ * size_; ++point) {
        // Occupied points are skipped before the copy, which saves a whole position for each
        // stone. Every remaining point needs a fresh copy, or one trial move would influence the
        // next.
        if (position_.board()[static_cast<std::size_t>(point)] != kGoEmpty) continue;
        GoPosition trial = position_;
        if (trial.playAs(colour, point)) legal.push_back(point);
    }
    return namesOf(size_, legal);
}

std::string GtpEngine::listStones(const std::vector<std::string_view>& args) const
{
    const int colour = colourArgument(args);
    std::vector<int> stones;
    for (int point = 0; point < size_ * size_; ++point) {
        if (position_.board()[static_cast<std::size_t>(point)] == colour) stones.push_back(point);
    }
    return namesOf(size_, stones);
}

std::string GtpEngine::captures(const std::vector<std::string_view>& args) const
{
    return std::to_string(position_.captures()[static_cast<std::size_t>(colourArgument(args))]);
}

std::string GtpEngine::finalScore() const
{
    const GoEstimate estimate = computer_.estimate(position_);
    // Positive means Black leads. With 190 for Black, 171 for White and komi 6.5 the margin is
    // 12.5 and the answer "B+12.5"; the sign goes into the letter, hence the absolute value.
    const double margin = estimate.score.black - estimate.score.white - komi_;
    if (margin == 0) return "0";
    std::ostringstream out;
    out << (margin > 0 ? "B+" : "W+") << std::abs(margin);
    return out.str();
}

// Stones are alive or dead; the estimate knows no seki, so that list is empty.
std::string GtpEngine::finalStatusList(const std::vector<std::string_view>& args) const
{
    const std::string status = args.size() == 1 ? std::string(args[0]) : std::string();
    if (status != "alive" && status != "dead" && status != "seki") throw ArgumentError("invalid status");
    if (status == "seki") return "";
    std::vector<int> dead = computer_.estimate(position_).dead;
    // The binary search below needs sorted points, and sorting also lists the dead stones in board
    // order.
    std::sort(dead.begin(), dead.end());
    if (status == "dead") return namesOf(size_, dead);
    std::vector<int> alive;
    for (int point = 0; point < size_ * size_; ++point) {
        if (position_.board()[static_cast<std::size_t>(point)] != kGoEmpty &&
            !std::binary_search(dead.begin(), dead.end(), point))
            alive.push_back(point);
    }
    return namesOf(size_, alive);
}

std::string GtpEngine::showboard() const
{
    std::ostringstream out;
    const std::string letters = "ABCDEFGHJKLMNOPQRST";
    out << "\n   " << letters.substr(0, static_cast<std::size_t>(size_));
    for (int row = 0; row < size_; ++row) {
        // Row 0 is the top of the board and carries the highest number: on 19 lines it is labelled
        // 19, and row 10 is labelled 9. One-digit labels get a blank so that the columns stay
        // under their letters.
        out << "\n" << (size_ - row < 10 ? " " : "") << size_ - row << " ";
        for (int col = 0; col < size_; ++col) {
            const int c = position_.board()[static_cast<std::size_t>(row * size_ + col)];
            out << (c == kGoBlack ? 'X' : c == kGoWhite ? 'O' : '.');
        }
    }
    out << "\nBlack captured " << position_.captures()[kGoBlack] << ", White captured "
        << position_.captures()[kGoWhite];
    return out.str();
}

} // namespace kavo::gtp
