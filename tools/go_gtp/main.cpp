// go_gtp [--level N] [--seed S]: the go computer speaking GTP 2 on standard input and output.
#include "gtp_engine.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Reads flag and value pairs, builds one engine and feeds it input lines until the input ends or
// quit has been answered. Each answer is flushed at once, because a controlling program may wait
// for it before sending more.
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
        const auto value = kavo::gtp::gtpWholeNumber(argv[++i]);
        if (!value) return usage();
        // A level outside 1 to 6 fails this test and the next one, so "--level 7" ends in the
        // usage text.
        if (flag == "--level" && *value >= 1 && *value <= 6) {
            level = static_cast<int>(*value);
        } else if (flag == "--seed") {
            seed = *value;
        } else {
            return usage();
        }
    }

    kavo::gtp::GtpEngine engine(kavo::gtp::searchingComputer(level, seed));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (const std::optional<std::string> answer = engine.reply(line)) std::cout << *answer << std::flush;
        if (engine.quitting()) break;
    }
    return 0;
}
