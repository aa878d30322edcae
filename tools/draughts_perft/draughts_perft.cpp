// draughts_perft [--merge] VARIANT DEPTH [BOARD]: leaf counts of the move tree per root move, to check move
// generation.
#include "base/errors.h"
#include "games/draughts/draughts_movegen.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

using namespace kavo::draughts;

namespace {

// Both the check in main and the usage text take the limit from here, so they cannot drift apart.
constexpr int kMaxDepth = 12;

void usage()
{
    std::fprintf(stderr,
                 "usage: draughts_perft [--merge] VARIANT DEPTH [BOARD]\n"
                 "Counts the leaves of the move tree. Every capture route is a move of its own: two routes that\n"
                 "take the same pieces from the same start to the same end in another order count twice.\n"
                 "  --merge  count the moves with the same start, end and set of captured pieces once, as tables\n"
                 "           of merged moves do\n"
                 "  VARIANT  international, english, russian or brazilian (or a room game id such as checkers)\n"
                 "  DEPTH    1..%d\n"
                 "  BOARD    n*n cells in row order, each 0 (empty), 1 (black man), 2 (white man), 5 (black king)\n"
                 "           or 6 (white king), then :w or :b for the side to move (default: the variant's first)\n",
                 kMaxDepth);
}

// The board text and its side suffix; the board itself is checked by the rules.
DraughtsBoard readBoard(DraughtsVariant variant, std::string_view text, int& colour)
{
    // colour is written only when there is a suffix; without one the caller's value stays, which
    // is how the variant's first side becomes the default. The split is at the first colon, so
    // "...:w:b" is refused because its side reads "w:b".
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view side = text.substr(colon + 1);
        if (side != "w" && side != "b") throw kavo::ArgumentError("the side to move is :w or :b, not :" + std::string(side));
        colour = side == "w" ? kWhite : kBlack;
        text = text.substr(0, colon);
    }
    DraughtsBoard board;
    // Turns each character into its cell value, '5' into 5. This loop lets every digit through and
    // does not count the cells, so the board must not be used before the check that follows.
    for (char c : text) {
        if (c < '0' || c > '9') throw kavo::ArgumentError(std::string("a board cell is a digit, not '") + c + "'");
        board.push_back(static_cast<std::uint8_t>(c - '0'));
    }
    checkDraughtsBoard(variant, board);
    return board;
}

} // namespace

int main(int argc, char** argv)
{
    // The switch is recognised only as the first argument. Shifting argc and argv by one lets the
    // rest of main read VARIANT at argv[1] in both forms.
    const bool merge = argc > 1 && std::string_view(argv[1]) == "--merge";
    if (merge) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 4) {
        usage();
        return 2;
    }
    const std::string_view variantText(argv[1]);
    // The variant's name is tried first, and the room game id only if that finds nothing.
    std::optional<DraughtsVariant> variant = draughtsVariantOfName(variantText);
    if (!variant) variant = draughtsVariantOfGameId(variantText);
    if (!variant) {
        std::fprintf(stderr, "unknown variant \"%s\"\n", argv[1]);
        usage();
        return 2;
    }
    const std::string_view depthText(argv[2]);
    int depth = 0;
    // The end pointer must reach the end of the text, so "3x" is refused although it starts with a
    // valid number; an empty text fails through error.
    const auto [end, error] = std::from_chars(depthText.data(), depthText.data() + depthText.size(), depth);
    if (error != std::errc{} || end != depthText.data() + depthText.size() || depth < 1 || depth > kMaxDepth) {
        std::fprintf(stderr, "DEPTH must be a whole number from 1 to %d, not \"%s\"\n", kMaxDepth, argv[2]);
        return 2;
    }
    try {
        // colour must hold the default before readBoard runs, since that may overwrite it through
        // the reference, and must be read for the move list only afterwards.
        int colour = DraughtsRules::of(*variant).firstToMove;
        DraughtsBoard board = argc == 4 ? readBoard(*variant, argv[3], colour) : draughtsStartBoard(*variant);
        const DraughtsMoveGen gen = DraughtsMoveGen::of(*variant);
        std::uint64_t total = 0;
        // One record serves all root moves in turn: make fills it and the unmake of the same move
        // uses it up.
        DraughtsUnmake record;
        std::vector<DraughtsMove> moves = gen.generate(board, colour);
        // The root list has to be merged by the same flag that goes down to draughtsPerft;
        // otherwise the first ply would be counted by another rule than the deeper ones.
        if (merge) moves = draughtsMergedRoutes(std::move(moves));
        for (const DraughtsMove& m : moves) {
            draughtsMake(board, m, record);
            // The root move has used up one ply, so DEPTH 5 searches 4 more below it, with the
            // other side to move.
            const std::uint64_t leaves = draughtsPerft(gen, board, draughtsOther(colour), depth - 1, merge);
            // The list was generated for the root board, so the board has to be back in that state
            // before the next move is made on it.
            draughtsUnmake(board, m, record);
            total += leaves;
            std::printf("%s: %llu\n", m.toString().c_str(), static_cast<unsigned long long>(leaves));
        }
        // The total is the sum of the lines above. A position without moves prints no such line
        // and a total of 0.
        std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    } catch (const kavo::KavoError& e) {
        // A bad BOARD text ends up here with exit code 1, whereas a bad variant or DEPTH was
        // answered with 2 before the try block.
        std::fprintf(stderr, "%s\n", e.describe().c_str());
        return 1;
    }
    return 0;
}
