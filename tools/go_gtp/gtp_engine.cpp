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

const std::vector<std::string> kCommands{"protocol_version", "name",       "version", "known_command",
                                         "list_commands",    "boardsize",  "clear_board", "komi",
                                         "play",             "genmove",    "final_score", "showboard",
                                         "quit"};

std::optional<int> colourOf(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "b" || text == "black") return kGoBlack;
    if (text == "w" || text == "white") return kGoWhite;
    return std::nullopt;
}

} // namespace

std::optional<long long> gtpWholeNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

GtpComputer searchingComputer(int level, std::optional<std::int64_t> seed)
{
    GtpComputer computer;
    computer.move = [level, seed](int size, const std::vector<int>& moves, double komi) {
        const std::int64_t moveSeed = seed ? *seed + static_cast<std::int64_t>(moves.size()) : games::defaultGameSeed();
        return goAiMoveSync(size, moves, 0, komi, level, moveSeed, false).move;
    };
    computer.margin = [seed](int size, const std::vector<int>& moves, double komi) {
        const GoEstimate estimate = goEstimateSync(size, moves, 0, komi, 1500, seed.value_or(games::defaultGameSeed()));
        return estimate.score.black - estimate.score.white - komi;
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
        const auto size = args.size() == 1 ? gtpWholeNumber(args[0]) : std::nullopt;
        if (!size || *size < kGoMinSize || *size > kGoMaxSize) throw ArgumentError("unacceptable size");
        size_ = static_cast<int>(*size);
        position_ = GoPosition(size_, 0, komi_);
        return "";
    }
    if (command == "clear_board") {
        position_ = GoPosition(size_, 0, komi_);
        return "";
    }
    if (command == "komi") {
        double komi = 0;
        std::istringstream in(args.size() == 1 ? std::string(args[0]) : std::string());
        if (!(in >> komi)) throw ArgumentError("syntax error");
        komi_ = komi;
        position_ = GoPosition::fromMoves(size_, position_.moveList(), 0, komi_);
        return "";
    }
    if (command == "play") return play(args);
    if (command == "genmove") return genmove(args);
    if (command == "final_score") return finalScore();
    if (command == "showboard") return showboard();
    if (command == "quit") return "";
    throw ArgumentError("unknown command");
}

std::string GtpEngine::play(const std::vector<std::string_view>& args)
{
    const auto colour = args.size() == 2 ? colourOf(std::string(args[0])) : std::nullopt;
    const auto point = colour ? goParsePoint(size_, std::string(args[1])) : std::nullopt;
    if (!point) throw ArgumentError("syntax error");
    GoPosition next = position_;
    if (next.toMove() != *colour) next.pass();
    if (*point == kGoPass) {
        next.pass();
    } else if (!next.play(*point)) {
        throw ArgumentError("illegal move");
    }
    position_ = next;
    return "";
}

// A move for the colour that is not to move is preceded by a pass of the other side.
std::string GtpEngine::genmove(const std::vector<std::string_view>& args)
{
    const auto colour = args.size() == 1 ? colourOf(std::string(args[0])) : std::nullopt;
    if (!colour) throw ArgumentError("syntax error");
    if (position_.toMove() != *colour) position_.pass();
    const int move = computer_.move(size_, position_.moveList(), komi_);
    if (move == kGoResign) return "resign";
    if (move == kGoPass || !position_.play(move)) {
        position_.pass();
        return "pass";
    }
    return goPointName(size_, move);
}

std::string GtpEngine::finalScore() const
{
    const double margin = computer_.margin(size_, position_.moveList(), komi_);
    if (margin == 0) return "0";
    std::ostringstream out;
    out << (margin > 0 ? "B+" : "W+") << std::abs(margin);
    return out.str();
}

std::string GtpEngine::showboard() const
{
    std::ostringstream out;
    const std::string letters = "ABCDEFGHJKLMNOPQRST";
    out << "\n   " << letters.substr(0, static_cast<std::size_t>(size_));
    for (int row = 0; row < size_; ++row) {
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
