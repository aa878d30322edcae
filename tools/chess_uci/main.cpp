// chess_uci [--seed S]: the chess computer speaking UCI on standard input and output.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "tools/chess_uci/uci_engine.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: chess_uci [--seed S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::int64_t> seed;
    if (argc == 3 && std::strcmp(argv[1], "--seed") == 0) {
        std::int64_t value = 0;
        const char* text = argv[2];
        const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
        if (error != std::errc() || *end != '\0') return usage();
        seed = value;
    } else if (argc != 1) {
        return usage();
    }

    kavo::chess::uci::UciEngine engine([](const std::string& line) { std::cout << line << '\n' << std::flush; },
                                       kavo::games::monotonicNowMs(), seed);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!engine.handle(line)) return 0;
    }
    // The end of the input is a quit that lets a running search answer first.
    engine.wait();
    return 0;
}
