// Fuzzes the GTP line loop of go_gtp: every line gets exactly one well-formed answer or none, and the
// engine survives any sequence of lines. The computer behind genmove and final_score is a cheap stand-in
// (the first point or a pass, and the stone count), so a run measures the line handling, not the search.
#include "fuzz/fuzz_harness.h"
#include "tools/go_gtp/gtp_engine.h"

#include <string>

namespace {

using namespace kavo;

gtp::GtpComputer standIn()
{
    gtp::GtpComputer computer;
    computer.move = [](int size, const std::vector<int>& moves, double) {
        return moves.size() % 3 == 2 ? go::kGoPass : static_cast<int>(moves.size()) % (size * size);
    };
    computer.margin = [](int, const std::vector<int>& moves, double komi) {
        return static_cast<double>(moves.size() % 7) - komi;
    };
    return computer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gtp::GtpEngine engine(standIn());
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size() && !engine.quitting()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::optional<std::string> answer = engine.reply(input.substr(start, end - start));
        if (answer) {
            fuzz::check(answer->size() >= 3 && ((*answer)[0] == '=' || (*answer)[0] == '?'), "an answer opens with = or ?");
            fuzz::check(answer->ends_with("\n\n") && answer->find("\n\n") == answer->size() - 2,
                        "an answer ends with its only blank line");
        }
        start = end + 1;
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        "1 protocol_version\n2 boardsize 9\n3 komi 5.5\n4 play b E5\n5 play w pass\n6 genmove b\n7 showboard\n"
        "8 final_score\n9 known_command play\n10 list_commands\nquit\n",
        "boardsize 19\nplay black D4 # a comment\nplay white D4\nplay b\ngenmove w\nclear_board\n"
        "boardsize 26\nkomi x\nunknown\n\t\x01play w Q16\n",
        "boardsize 2\nplay b A1\nplay w B2\nplay b B1\nplay w A2\ngenmove b\ngenmove w\nfinal_score\n",
    };
}
