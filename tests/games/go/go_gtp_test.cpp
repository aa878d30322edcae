// The GTP commands of go_gtp answer as GNU Go's do over seeded games that also place stones out of turn,
// pass and take moves back (skipped without gnugo).
#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/core/notation_words.h"
#include "tools/go_gtp/gtp_engine.h"
#include "gtp_peer.h"
#include "go_crosscheck.h"

#include <gtest/gtest.h>

#include <set>

using namespace kavo;

namespace {

// Our engine's answer without the "= " and the blank line; "?" for a failure.
std::string ours(gtp::GtpEngine& engine, const std::string& command)
{
    const std::string answer = engine.reply(command).value_or("");
    if (answer.starts_with("?")) return "?";
    const std::string text = answer.substr(1, answer.size() - 3);
    return text.starts_with(" ") ? text.substr(1) : text;
}

std::string theirs(go::GtpPeer& peer, const std::string& command)
{
    try {
        return peer.ask(command);
    } catch (const kavo::StateError&) {
        return "?";
    }
}

// The words of a list answer, whatever their order.
std::set<std::string> wordsOf(const std::string& text)
{
    std::set<std::string> words;
    for (std::string_view word : games::splitWords(text)) words.insert(std::string(word));
    return words;
}

std::string pointName(int size, int point) { return go::goPointName(size, point); }

class GtpAgainstGnuGo : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = go::GtpPeer::find(go::kGnuGo);
        if (!program_) GTEST_SKIP() << "gnugo is not installed";
        peer_.emplace(std::vector<std::string>{*program_, "--mode", "gtp", "--chinese-rules"});
    }

    // Both answer the command alike: the same text, or both fail.
    void same(const std::string& command)
    {
        EXPECT_EQ(ours(engine_, command), theirs(*peer_, command)) << command << "\nafter: " << script_;
    }
    // Both answer the list command with the same words.
    void sameList(const std::string& command)
    {
        EXPECT_EQ(wordsOf(ours(engine_, command)), wordsOf(theirs(*peer_, command))) << command << "\nafter: " << script_;
    }
    void both(const std::string& command)
    {
        script_ += command + "; ";
        same(command);
    }
    void compareBoards(int size, SeededRandom& random)
    {
        for (const char* colour : {"black", "white"}) {
            sameList(std::string("list_stones ") + colour);
            same(std::string("captures ") + colour);
            sameList(std::string("all_legal ") + colour);
            const int point = static_cast<int>(random.nextInt(size * size));
            same(std::string("is_legal ") + colour + " " + pointName(size, point));
        }
    }

    std::optional<std::string> program_;
    std::optional<go::GtpPeer> peer_;
    gtp::GtpEngine engine_{gtp::searchingComputer(1, 5)};
    std::string script_;
};

TEST_F(GtpAgainstGnuGo, PlayUndoAndTheBoardQueriesAgree)
{
    for (const auto& [size, seed] : {std::pair{5, 1}, std::pair{7, 2}, std::pair{9, 3}}) {
        SeededRandom random(static_cast<std::uint64_t>(seed));
        script_.clear();
        both("boardsize " + std::to_string(size));
        both("clear_board");
        both("komi 7");
        for (int step = 0; step < 6 * size * size; ++step) {
            const int roll = static_cast<int>(random.nextInt(20));
            const std::string colour = random.nextInt(2) == 0 ? "black" : "white";
            if (roll == 0) {
                both("undo");
            } else if (roll == 1) {
                both("play " + colour + " pass");
            } else {
                // Any point, so that occupied points, suicides and ko retakes are asked too; a colour
                // chosen at random also places stones out of turn.
                both("play " + colour + " " + pointName(size, static_cast<int>(random.nextInt(size * size))));
            }
            compareBoards(size, random);
        }
        // Taking everything back leaves an empty board that refuses a further undo.
        for (int i = 0; i < 6 * size * size && ours(engine_, "undo") != "?"; ++i) EXPECT_NE(theirs(*peer_, "undo"), "?");
        same("undo");
        sameList("list_stones black");
        sameList("list_stones white");
    }
}

TEST_F(GtpAgainstGnuGo, CommandsAndFailuresAgree)
{
    for (const char* command : {"boardsize 9", "clear_board", "protocol_version", "known_command undo",
                                "known_command is_legal", "known_command all_legal", "known_command list_stones",
                                "known_command captures", "known_command final_status_list", "known_command bogus",
                                "boardsize 30", "play black", "play red D4", "play black Z9", "genmove red",
                                "is_legal black", "list_stones", "captures purple", "final_status_list bogus",
                                "undo", "bogus_command", "final_status_list seki"}) {
        both(command);
    }
}

// A lone white stone inside Black's wall is dead to both, and every other stone alive.
TEST_F(GtpAgainstGnuGo, FinalStatusListOfASettledBoard)
{
    both("boardsize 9");
    both("clear_board");
    for (const char* point : {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9"}) both(std::string("play black ") + point);
    for (const char* point : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}) both(std::string("play white ") + point);
    both("play white B5");
    sameList("final_status_list dead");
    sameList("final_status_list alive");
    same("final_status_list seki");
}

} // namespace
