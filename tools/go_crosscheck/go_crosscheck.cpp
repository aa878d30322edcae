// Our go rules beside GNU Go's over seeded random games.
#include "go_crosscheck.h"

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/core/notation_words.h"
#include "games/go/go_position.h"
#include "games/go/go_search.h"
#include "gtp_peer.h"
#include "ladder_referee.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

namespace kavo::go {

namespace {

// Plays seeded random games on our own position and on GNU Go side by side, and stops at the first
// difference in legal moves, stones, captures or final score. goCrosscheck starts one engine and
// gives each game its own GameCheck, which borrows that engine and adds to one shared result. In
// each turn the move is drawn from our legal moves, sent to the engine, played on our position,
// and then compare asks the engine for its view. Ladder answers are only tallied, so a difference
// there does not end a game. Point lists are compared as sets, so their order does not matter.
const char* colourName(int colour) { return colour == kGoBlack ? "black" : "white"; }

std::set<int> pointsOf(int size, const std::string& text)
{
    std::set<int> points;
    for (std::string_view word : kavo::games::splitWords(text)) {
        const auto point = goParsePoint(size, std::string(word));
        // A word that does not parse, or that gives a negative point, is left out, so the set
        // holds only points on the board.
        if (point && *point >= 0) points.insert(*point);
    }
    return points;
}

std::string namesOf(int size, const std::set<int>& points)
{
    std::string text;
    // A set runs in ascending order, so both halves of a mismatch message list their points in the
    // same order.
    for (int point : points) text += (text.empty() ? "" : " ") + goPointName(size, point);
    return text.empty() ? "none" : text;
}

std::string movesText(int size, const std::vector<int>& moves)
{
    std::string text;
    for (int move : moves) text += (text.empty() ? "" : " ") + goPointName(size, move);
    return text;
}

// Black's margin from a GTP score such as "W+12.5", "B+3" or "0".
double signedScore(const std::string& text)
{
    // A draw comes as "0", which is too short to hold a margin and gives 0. "W+12.5" has its
    // number from the third character on and becomes -12.5.
    if (text.size() < 3 || text[1] != '+') return 0;
    const double value = std::stod(text.substr(2));
    return text[0] == 'B' ? value : -value;
}

// Points of one chain each with exactly two liberties.
std::vector<int> twoLibertyChains(const GoPosition& position)
{
    std::vector<int> heads;
    std::vector<bool> seen(position.board().size(), false);
    for (int point = 0; point < static_cast<int>(position.board().size()); ++point) {
        if (position.board()[static_cast<std::size_t>(point)] == kGoEmpty || seen[static_cast<std::size_t>(point)])
            continue;
        const GoGroup group = goGroupAt(position.board(), position.size(), point);
        // Marking the whole chain at once means it is reported once, by its lowest-numbered point.
        for (int stone : group.stones) seen[static_cast<std::size_t>(stone)] = true;
        if (group.liberties.size() == 2) heads.push_back(point);
    }
    return heads;
}

// A random legal move that fills no single-point eye of the mover, or a pass when none is left. Early on
// one move in a hundred is a pass, so passes clearing a ko are checked too; later games run until only
// eyes are left, so the final position is settled the way GNU Go's counting expects.
int randomMove(const GoPosition& position, kavo::SeededRandom& random)
{
    const int points = position.size() * position.size();
    // On 9 lines the pass is possible while the history has fewer than 81 entries. The length is
    // tested first, so later turns draw no number for it; since a game follows from the sequence
    // of draws, changing this order changes the games of every seed.
    if (static_cast<int>(position.history().size()) < points && random.nextInt(100) == 0) return kGoPass;
    std::vector<int> moves;
    for (int point : position.legalMoves()) {
        const std::vector<int> around = goNeighbours(position.size(), point);
        // Only direct neighbours are looked at, two in a corner and three on an edge. Diagonals do
        // not count, so a false eye is left unfilled too.
        const bool eye = std::all_of(around.begin(), around.end(), [&](int n) {
            return position.board()[static_cast<std::size_t>(n)] == position.toMove();
        });
        if (!eye) moves.push_back(point);
    }
    if (moves.empty()) return kGoPass;
    return moves[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(moves.size())))];
}

class GameCheck final {
public:
    GameCheck(GtpPeer& peer, int size, std::uint64_t seed, GoCrosscheckResult& result)
        : peer_(peer), size_(size), random_(seed), result_(result), position_(size, 0, kKomi)
    {
    }

    // Empty when the game agreed throughout, else what differed.
    std::string run()
    {
        // The engine still holds the previous game. Under GTP the board contents are undefined
        // after boardsize, so clear_board has to follow it.
        peer_.ask("boardsize " + std::to_string(size_));
        peer_.ask("clear_board");
        peer_.ask("komi " + std::to_string(kKomi));
        // Captures can keep a random game going for long, so it is cut at 648 moves on 9 lines. A
        // game that is cut goes on to compareScore like one ended by two passes.
        for (int turn = 0; turn < 8 * size_ * size_ && !position_.bothPassed(); ++turn) {
            const int move = randomMove(position_, random_);
            // Read before the move is made, because the move hands the turn to the other side.
            const int colour = position_.toMove();
            peer_.ask(std::string("play ") + colourName(colour) + " " + goPointName(size_, move));
            if (move == kGoPass) {
                position_.pass();
            } else {
                (void)position_.play(move);
            }
            // Recorded before the comparison, so a mismatch report includes the move that led to
            // it.
            moves_.push_back(move);
            ++result_.moves;
            if (std::string difference = compare(); !difference.empty()) return difference;
            // Turns count from 0, so ladders are read after moves 1, 11, 21 and so on, and only
            // once both boards are known to be equal.
            if (turn % 10 == 0) compareLadders();
        }
        return compareScore();
    }

    [[nodiscard]] const std::vector<int>& moves() const { return moves_; }

private:
    static constexpr double kKomi = 6.5;

    std::string compare()
    {
        // The move has already been made, so this is the side to answer it.
        const int colour = position_.toMove();
        const std::vector<int> ours = position_.legalMoves();
        const std::set<int> legal(ours.begin(), ours.end());
        const std::set<int> theirs = pointsOf(size_, peer_.ask(std::string("all_legal ") + colourName(colour)));
        if (legal != theirs)
            return std::string("legal moves of ") + colourName(colour) + ": ours " + namesOf(size_, legal) + ", GNU Go's " +
                   namesOf(size_, theirs);
        for (int stone : {kGoBlack, kGoWhite}) {
            std::set<int> stones;
            for (int p = 0; p < size_ * size_; ++p)
                if (position_.board()[static_cast<std::size_t>(p)] == stone) stones.insert(p);
            const std::set<int> listed = pointsOf(size_, peer_.ask(std::string("list_stones ") + colourName(stone)));
            if (stones != listed)
                return std::string(colourName(stone)) + " stones: ours " + namesOf(size_, stones) + ", GNU Go's " +
                       namesOf(size_, listed);
            // Compared as text, so the engine's answer has to be the bare decimal number.
            const std::string captures = peer_.ask(std::string("captures ") + colourName(stone));
            if (captures != std::to_string(position_.captures()[static_cast<std::size_t>(stone)]))
                return std::string(colourName(stone)) + " captures: ours " +
                       std::to_string(position_.captures()[static_cast<std::size_t>(stone)]) + ", GNU Go's " + captures;
        }
        return {};
    }

    void compareLadders()
    {
        const std::vector<int> chains = twoLibertyChains(position_);
        if (chains.empty()) return;
        // The search gets its own generator with a fixed number and draws nothing from random_, so
        // asking about ladders does not change the moves that follow.
        GoSearch search(position_, kavo::games::GoPlayoutRng(1));
        for (int point : chains) {
            const std::optional<int> ours = search.ladderAttack(point);
            const std::string answer = peer_.ask("ladder_attack " + goPointName(size_, point));
            // The answer opens with a result code: "0" means no attack, while "1 D4" counts as
            // one, and so do the ko results 2 and 3.
            const bool theirs = !answer.empty() && answer[0] != '0';
            ++result_.ladderChecks;
            const LadderVerdict verdict = readLadder(position_, point);
            if (ours.has_value() == verdict.attack.has_value()) ++result_.ladderRefereeAgreements;
            // Only whether some atari catches the chain is compared, not which one, since both
            // liberties may work.
            if (ours.has_value() == theirs) {
                ++result_.ladderAgreements;
                continue;
            }
            LadderDifference difference = explainLadderDifference(position_, point, ours, answer, verdict);
            // The cause is counted first because the next line moves the difference away.
            ++result_.ladderCauses[difference.cause];
            result_.ladderDifferences.push_back(std::move(difference));
        }
    }

    // GNU Go counts the points of a chain left in atari (an open ko at the end of a random game) as its own
    // judgement of dame and territory, so only settled endings are compared.
    [[nodiscard]] bool settled() const
    {
        for (int point = 0; point < size_ * size_; ++point)
            if (position_.board()[static_cast<std::size_t>(point)] != kGoEmpty &&
                goGroupAt(position_.board(), size_, point).liberties.size() < 2)
                return false;
        return true;
    }

    std::string compareScore()
    {
        // An unsettled ending counts as no difference, and scoresCompared stays as it was.
        if (!settled()) return {};
        ++result_.scoresCompared;
        // Our count takes the engine's dead stones as given, so this checks the counting and not
        // the judgement of life and death.
        const std::set<int> dead = pointsOf(size_, peer_.ask("final_status_list dead"));
        const GoScore score = position_.score(std::vector<int>(dead.begin(), dead.end()));
        // With 45 points for Black and 36 for White this is 9 - 6.5 = 2.5, which matches "B+2.5".
        const double ours = score.black - score.white - kKomi;
        const std::string text = peer_.ask("final_score");
        if (std::abs(ours - signedScore(text)) > 1e-9) {
            std::ostringstream out;
            out << "score with GNU Go's dead stones (" << namesOf(size_, dead) << "): ours " << ours
                << " for Black, GNU Go's " << text;
            return out.str();
        }
        return {};
    }

    GtpPeer& peer_;
    int size_;
    kavo::SeededRandom random_;
    GoCrosscheckResult& result_;
    GoPosition position_;
    std::vector<int> moves_;
};

} // namespace

GoCrosscheckResult goCrosscheck(int size, int games, std::uint64_t seed)
{
    GoCrosscheckResult result;
    // Looked up first, because a program that cannot be executed would show only as a failed first
    // command.
    const auto program = GtpPeer::find(kGnuGo);
    if (!program) throw StateError(std::string(kGnuGo) + " is not installed");
    GtpPeer peer({*program, "--mode", "gtp", "--chinese-rules"});
    for (int game = 0; game < games; ++game) {
        // Each game has its own seed, so the third game from seed 7 plays the same moves as the
        // first game from seed 9 and can be replayed alone.
        GameCheck check(peer, size, seed + static_cast<std::uint64_t>(game), result);
        const std::string difference = check.run();
        ++result.games;
        if (!difference.empty()) {
            result.mismatch = "game " + std::to_string(game + 1) + " after " + std::to_string(check.moves().size()) +
                              " moves: " + difference + "\nmoves: " + movesText(size, check.moves());
            break;
        }
    }
    return result;
}

} // namespace kavo::go
