// A chain our ladder reader and GNU Go's ladder_attack answer differently, shown and explained by the referee.
#include "ladder_difference.h"

#include "games/go/go_position.h"
#include "ladder_referee.h"

#include <algorithm>

namespace kavo::go {

namespace {

// Explains one chain on which our ladder reader and GNU Go disagree, using the referee's verdict
// to tell whose answer is contradicted. explainLadderDifference draws the board, writes down the
// three answers and then settles the cause. When our answer is the contradicted one,
// shortcutBehind has the referee read the chain again under narrower rules until one set gives our
// answer. The cause texts also serve as keys for counting and grouping, so equal causes must be
// worded exactly alike.
std::string diagramOf(const GoPosition& position, int point)
{
    const int size = position.size();
    const GoGroup chain = goGroupAt(position.board(), size, point);
    std::string text = "   ";
    for (int col = 0; col < size; ++col) {
        text.push_back(' ');
        text.push_back(goPointName(size, col).front());
    }
    for (int row = 0; row < size; ++row) {
        const std::string rank = std::to_string(size - row);
        // Ranks below 10 get one more space, so the columns stay aligned on boards of 10 lines and
        // more.
        text.append(rank.size() == 1 ? "\n  " : "\n ");
        text.append(rank);
        for (int col = 0; col < size; ++col) {
            // Row 0 is the top of the board, so on 9 lines points 0 to 8 are printed beside rank
            // 9.
            const int at = row * size + col;
            const int stone = position.board()[static_cast<std::size_t>(at)];
            char mark = stone == kGoBlack ? 'X' : stone == kGoWhite ? 'O' : at == position.koPoint() ? '*' : '.';
            // The chain holds only stones, so the mark is X or O here and becomes x or o.
            if (std::find(chain.stones.begin(), chain.stones.end(), at) != chain.stones.end())
                mark = static_cast<char>(mark - 'A' + 'a');
            text.push_back(' ');
            text.push_back(mark);
        }
    }
    text.append(position.toMove() == kGoBlack ? "\nblack to move" : "\nwhite to move");
    if (position.koPoint() >= 0) text.append(", ko at ").append(goPointName(size, position.koPoint()));
    return text;
}

std::string answerOf(int size, const std::optional<int>& attack)
{
    return attack ? goPointName(size, *attack) : "none";
}

// Our reader's two shortcuts, alone and together: the first that gives our answer is to blame.
std::string shortcutBehind(const GoPosition& position, int point, bool caught)
{
    LadderRules noSelfAtari;
    noSelfAtari.skipSelfAtari = true;
    LadderRules escapeOnCapture;
    escapeOnCapture.captureEscapes = true;
    LadderRules both = noSelfAtari;
    both.captureEscapes = true;
    // Here caught is our reader's answer, not the referee's, and a rule set fits when it finds an
    // attack exactly when our reader did.
    const auto gives = [&](const LadderRules& rules) {
        return readLadder(position, point, rules).attack.has_value() == caught;
    };
    if (gives(noSelfAtari)) return "an atari whose stones are left in atari is not tried";
    if (gives(escapeOnCapture)) return "a hunter chain in atari next to the prey is read as its escape";
    // Reached only when neither shortcut alone gives our answer.
    if (gives(both)) return "both, the capture read as an escape and the atari left in atari";
    return "other";
}

} // namespace

LadderDifference explainLadderDifference(const GoPosition& position, int point, const std::optional<int>& ours,
                                         const std::string& theirs, const LadderVerdict& verdict)
{
    const int size = position.size();
    LadderDifference difference;
    difference.diagram = diagramOf(position, point);
    difference.chain = goPointName(size, point);
    difference.ours = answerOf(size, ours);
    difference.theirs = theirs;
    difference.referee = answerOf(size, verdict.attack) + ", reading lines up to " + std::to_string(verdict.longest) + " moves";
    if (!verdict.line.empty()) {
        difference.referee += ", as in";
        for (int move : verdict.line) difference.referee += " " + goPointName(size, move);
    }
    const bool caught = verdict.attack.has_value();
    // GNU Go's 2 and 3 are captures only if the hunter wins a ko; without ko threats no reader here wins one.
    const bool ko = !theirs.empty() && (theirs[0] == '2' || theirs[0] == '3');
    const std::string prefix = ko ? "a ko in GNU Go's answer, " : "";
    // Tested first, because an unfinished verdict carries no attack and would otherwise pass for
    // an escape.
    if (verdict.unfinished) {
        difference.cause = "unread: the referee ran out of nodes";
    } else if (caught == ours.has_value()) {
        // The two readers differ, so a referee who sides with ours contradicts GNU Go. With "2 D4"
        // from GNU Go and no attack from the other two, the cause is "a ko in GNU Go's answer,
        // ours as the referee's".
        difference.cause = prefix + (ko ? "ours as the referee's" : "GNU Go's");
    } else {
        difference.cause = prefix + "ours: " + shortcutBehind(position, point, ours.has_value());
    }
    return difference;
}

} // namespace kavo::go
