// A ladder read to its end on the rules' position, the referee the search's fast reader is checked against.
#include "ladder_referee.h"

#include "games/go/go_position.h"

#include <algorithm>
#include <vector>

namespace kavo::go {

namespace {

// Far beyond any ladder the crosscheck meets; only a read that branches without end reaches it.
constexpr int kNodeBudget = 2'000'000;

class LadderReader final {
public:
    LadderReader(const GoPosition& position, int prey, const LadderRules& rules)
        : position_(position), prey_(prey), colour_(position.board()[static_cast<std::size_t>(prey)]),
          rules_(rules)
    {
    }

    // With the hunter to move and the prey on two liberties.
    std::optional<int> attack(int depth)
    {
        const std::vector<int> liberties = goGroupAt(position_.board(), position_.size(), prey_).liberties;
        for (int atari : liberties) {
            if (!position_.playAs(goOther(colour_), atari)) continue;
            const bool caught = caughtAfter(atari, depth + 1);
            position_.undo();
            if (caught) return atari;
        }
        return std::nullopt;
    }

    // Plays out the line of a capture already found, leaving the position as it was.
    std::vector<int> line()
    {
        std::vector<int> moves;
        while (true) {
            const std::optional<int> atari = attack(static_cast<int>(moves.size()));
            if (!atari) break;
            position_.playAs(goOther(colour_), *atari);
            moves.push_back(*atari);
            if (position_.board()[static_cast<std::size_t>(prey_)] != colour_) break;
            std::optional<int> answer;
            for (int move : waysOut()) {
                if (!position_.playAs(colour_, move)) continue;
                answer = move;
                break;
            }
            if (!answer) break;
            moves.push_back(*answer);
            if (goGroupAt(position_.board(), position_.size(), prey_).liberties.size() != 2) break;
        }
        for (std::size_t i = 0; i < moves.size(); ++i) position_.undo();
        return moves;
    }

    [[nodiscard]] int longest() const { return longest_; }
    [[nodiscard]] bool unfinished() const { return nodes_ > kNodeBudget; }

private:
    bool caughtAfter(int atari, int depth)
    {
        longest_ = std::max(longest_, depth);
        if (position_.board()[static_cast<std::size_t>(prey_)] != colour_) return true;
        if (goGroupAt(position_.board(), position_.size(), prey_).liberties.size() != 1) return false;
        if (rules_.skipSelfAtari && goGroupAt(position_.board(), position_.size(), atari).liberties.size() < 2)
            return false;
        return !escapes(depth);
    }

    // The liberties of the hunter chains in atari next to the prey, each once.
    std::vector<int> capturesBeside()
    {
        const int size = position_.size();
        std::vector<int> moves;
        for (int stone : goGroupAt(position_.board(), size, prey_).stones)
            for (int next : goNeighbours(size, stone)) {
                if (position_.board()[static_cast<std::size_t>(next)] != goOther(colour_)) continue;
                const GoGroup hunter = goGroupAt(position_.board(), size, next);
                if (hunter.liberties.size() == 1 &&
                    std::find(moves.begin(), moves.end(), hunter.liberties.front()) == moves.end())
                    moves.push_back(hunter.liberties.front());
            }
        return moves;
    }

    // The prey's moves in atari: taking each neighbouring hunter chain in atari, then extending.
    std::vector<int> waysOut()
    {
        std::vector<int> moves = capturesBeside();
        const int liberty = goGroupAt(position_.board(), position_.size(), prey_).liberties.front();
        if (std::find(moves.begin(), moves.end(), liberty) == moves.end()) moves.push_back(liberty);
        return moves;
    }

    // With the prey to move and in atari.
    bool escapes(int depth)
    {
        if (++nodes_ > kNodeBudget) return true;
        if (rules_.captureEscapes && !capturesBeside().empty()) return true;
        const int size = position_.size();
        const std::vector<int> moves = waysOut();
        for (int move : moves) {
            if (!position_.playAs(colour_, move)) continue;
            const std::size_t liberties = goGroupAt(position_.board(), size, prey_).liberties.size();
            const bool escaped = liberties >= 3 || (liberties == 2 && !attack(depth + 1));
            position_.undo();
            if (escaped) return true;
        }
        return false;
    }

    GoPosition position_;
    int prey_;
    int colour_;
    LadderRules rules_;
    int nodes_ = 0;
    int longest_ = 0;
};

} // namespace

LadderVerdict readLadder(const GoPosition& position, int point, const LadderRules& rules)
{
    const int colour = position.board()[static_cast<std::size_t>(point)];
    if (colour == kGoEmpty || goGroupAt(position.board(), position.size(), point).liberties.size() != 2) return {};
    LadderReader reader(position, point, rules);
    LadderVerdict verdict;
    verdict.attack = reader.attack(0);
    verdict.longest = reader.longest();
    verdict.unfinished = reader.unfinished();
    if (verdict.attack && !verdict.unfinished) verdict.line = reader.line();
    if (verdict.unfinished) verdict.attack.reset();
    return verdict;
}

} // namespace kavo::go
