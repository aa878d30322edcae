// go_gtp [--level N] [--seed S]: the go computer speaking GTP 2 on standard input and output.
#include "base/errors.h"
#include "games/core/game_seed.h"
#include "games/core/notation_words.h"
#include "games/go/go_ai.h"
#include "games/go/go_position.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace kavo::go;

namespace {

const std::vector<std::string> kCommands{"protocol_version", "name",       "version", "known_command",
                                         "list_commands",    "boardsize",  "clear_board", "komi",
                                         "play",             "genmove",    "final_score", "showboard",
                                         "quit"};

std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> colourOf(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "b" || text == "black") return kGoBlack;
    if (text == "w" || text == "white") return kGoWhite;
    return std::nullopt;
}

class GtpEngine final {
public:
    GtpEngine(int level, std::optional<std::int64_t> seed) : level_(level), seed_(seed) {}

    // The answer text of one command; throws kavo::ArgumentError with the failure text.
    std::string answer(const std::string& command, const std::vector<std::string_view>& args)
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
            const auto size = args.size() == 1 ? wholeNumber(args[0]) : std::nullopt;
            if (!size || *size < kGoMinSize || *size > kGoMaxSize) throw kavo::ArgumentError("unacceptable size");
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
            if (!(in >> komi)) throw kavo::ArgumentError("syntax error");
            komi_ = komi;
            position_ = GoPosition::fromMoves(size_, position_.moveList(), 0, komi_);
            return "";
        }
        if (command == "play") return play(args);
        if (command == "genmove") return genmove(args);
        if (command == "final_score") return finalScore();
        if (command == "showboard") return showboard();
        if (command == "quit") return "";
        throw kavo::ArgumentError("unknown command");
    }

private:
    // A move for the colour that is not to move is preceded by a pass of the other side.
    void turnTo(int colour)
    {
        if (position_.toMove() != colour) position_.pass();
    }

    std::string play(const std::vector<std::string_view>& args)
    {
        const auto colour = args.size() == 2 ? colourOf(std::string(args[0])) : std::nullopt;
        const auto point = colour ? goParsePoint(size_, std::string(args[1])) : std::nullopt;
        if (!point) throw kavo::ArgumentError("syntax error");
        GoPosition next = position_;
        if (next.toMove() != *colour) next.pass();
        if (*point == kGoPass) {
            next.pass();
        } else if (!next.play(*point)) {
            throw kavo::ArgumentError("illegal move");
        }
        position_ = next;
        return "";
    }

    std::string genmove(const std::vector<std::string_view>& args)
    {
        const auto colour = args.size() == 1 ? colourOf(std::string(args[0])) : std::nullopt;
        if (!colour) throw kavo::ArgumentError("syntax error");
        turnTo(*colour);
        const std::vector<int> moves = position_.moveList();
        const std::int64_t seed = seed_ ? *seed_ + static_cast<std::int64_t>(moves.size()) : kavo::games::defaultGameSeed();
        const GoAiReply reply = goAiMoveSync(size_, moves, 0, komi_, level_, seed, false);
        if (reply.move == kGoResign) return "resign";
        if (reply.move == kGoPass || !position_.play(reply.move)) {
            position_.pass();
            return "pass";
        }
        return goPointName(size_, reply.move);
    }

    std::string finalScore()
    {
        const std::int64_t seed = seed_.value_or(kavo::games::defaultGameSeed());
        const GoEstimate estimate = goEstimateSync(size_, position_.moveList(), 0, komi_, 1500, seed);
        const double margin = estimate.score.black - estimate.score.white - komi_;
        if (margin == 0) return "0";
        std::ostringstream out;
        out << (margin > 0 ? "B+" : "W+") << std::abs(margin);
        return out.str();
    }

    std::string showboard() const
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

    int level_;
    std::optional<std::int64_t> seed_;
    int size_ = 19;
    double komi_ = 6.5;
    GoPosition position_{19, 0, 6.5};
};

int usage()
{
    std::fprintf(stderr, "usage: go_gtp [--level N] [--seed S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int level = 3;
    std::optional<std::int64_t> seed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag(argv[i]);
        if (i + 1 >= argc) return usage();
        const auto value = wholeNumber(argv[++i]);
        if (!value) return usage();
        if (flag == "--level" && *value >= 1 && *value <= 6) {
            level = static_cast<int>(*value);
        } else if (flag == "--seed") {
            seed = *value;
        } else {
            return usage();
        }
    }

    GtpEngine engine(level, seed);
    std::string line;
    while (std::getline(std::cin, line)) {
        // Control characters become spaces, and a '#' starts a comment.
        line = line.substr(0, line.find('#'));
        for (char& ch : line)
            if (static_cast<unsigned char>(ch) < 32 && ch != '\t') ch = ' ';
        std::vector<std::string_view> words = kavo::games::splitWords(line);
        if (words.empty()) continue;
        std::string id;
        if (wholeNumber(words.front())) {
            id = std::string(words.front());
            words.erase(words.begin());
            if (words.empty()) continue;
        }
        std::string command(words.front());
        std::transform(command.begin(), command.end(), command.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::vector<std::string_view> args(words.begin() + 1, words.end());
        try {
            const std::string result = engine.answer(command, args);
            std::cout << "=" << id << (result.empty() ? "" : " ") << result << "\n\n" << std::flush;
        } catch (const kavo::KavoError& error) {
            std::cout << "?" << id << " " << error.message() << "\n\n" << std::flush;
        }
        if (command == "quit") break;
    }
    return 0;
}
