// Fuzzes the GTP line loop of go_gtp: every line gets exactly one well-formed answer or none, and the
// engine survives any sequence of lines. The computer behind genmove and the counting is a cheap stand-in
// (a point from the move count or a pass, and every fifth point's stone as dead), so a run measures the
// line handling, not the search.
#include "fuzz/fuzz_harness.h"
#include "tools/go_gtp/gtp_engine.h"

#include <string>

namespace {

using namespace kavo;

gtp::GtpComputer standIn()
{
    gtp::GtpComputer computer;
    computer.move = [](const go::GoPosition& position) {
        const int moves = static_cast<int>(position.history().size());
        return moves % 3 == 2 ? go::kGoPass : moves % (position.size() * position.size());
    };
    computer.estimate = [](const go::GoPosition& position) {
        go::GoEstimate estimate;
        estimate.score.black = static_cast<int>(position.history().size() % 7);
        estimate.score.komi = position.komi();
        for (int point = 0; point < position.size() * position.size(); point += 5) {
            if (position.board()[static_cast<std::size_t>(point)] != go::kGoEmpty) estimate.dead.push_back(point);
        }
        return estimate;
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
        "boardsize 5\nplay b C3\nplay b C4\nundo\nis_legal w C3\nall_legal w\nlist_stones b\ncaptures w\n"
        "final_status_list dead\nfinal_status_list alive\nfinal_status_list bogus\nundo\nundo\ngenmove w\n",
    };
}
