// The path texts of the chess pieces.
#include "games/chess/chess_piece_art.h"

#include <array>

namespace kavo::chess {
namespace {

// Describes each chess piece as constant path layers and hands them out by type number as a view
// onto static storage, so a caller copies and frees nothing. Layers are listed in painting order,
// which lets a later part cover the edge of an earlier one. The six pieces share this foot as
// their last layer, and its top edge at y 35.5 is where their bodies end.
constexpr const char* kBase = "M10.5 37.5 C10.5 36.4 11.4 35.5 12.5 35.5 L32.5 35.5 C33.6 35.5 34.5 36.4 34.5 37.5 L34.5 39.5 L10.5 39.5 Z";

// The head is one arc that starts at its top, (22.5, 9.5), and ends 0.01 to the left. With equal
// end points an arc draws nothing, while this gap and the large-arc flag give nearly the whole
// circle, and Z closes it. With radius 5.6 it reaches down to y 20.7, just over the collar's top
// at 20.2.
constexpr std::array kPawnPaths{
    PieceLayer{"M15.5 35.5 C15.5 30.5 18.5 26.5 20.5 23.5 L24.5 23.5 C26.5 26.5 29.5 30.5 29.5 35.5 Z", true},
    PieceLayer{"M17 23.5 C17 21.6 19.3 20.2 22.5 20.2 C25.7 20.2 28 21.6 28 23.5 Z", true},
    PieceLayer{"M22.5 9.5 A5.6 5.6 0 1 1 22.49 9.5 Z", true},
    PieceLayer{kBase, true},
};

constexpr std::array kKnightPaths{
    PieceLayer{"M14 35.5 C14 29.5 16.5 25.5 20 22.5 C21.5 21 21 19 19 18.5 C16.5 20 14 21 12 20 C10 19 10 16.5 11.5 14.5 "
               "C14 11.5 16.5 8.5 18.5 6 L20.5 9 L22 5.5 C28.5 6.5 33.5 12 34 20 C34.5 27 32.5 31.5 31.5 35.5 Z",
               true},
    PieceLayer{"M17 11 A1.25 1.25 0 1 1 16.99 11 Z", false},
    PieceLayer{"M12.2 17.2 L13.8 16.6", false},
    PieceLayer{"M24 9 C28.5 12 30.8 17.5 30.2 25.5", false},
    PieceLayer{kBase, true},
};

constexpr std::array kBishopPaths{
    PieceLayer{"M17.5 35.5 C18 31 19.5 28 20 25 L25 25 C25.5 28 27 31 27.5 35.5 Z", true},
    PieceLayer{"M22.5 9.6 C18 13 15.8 17 16.3 20.5 C16.8 23.5 19.5 25.2 22.5 25.2 C25.5 25.2 28.2 23.5 28.7 20.5 "
               "C29.2 17 27 13 22.5 9.6 Z",
               true},
    PieceLayer{"M22.5 5 A2.3 2.3 0 1 1 22.49 5 Z", true},
    PieceLayer{"M25 13.5 L21 18.8", false},
    PieceLayer{"M19 28 L26 28", false},
    PieceLayer{kBase, true},
};

constexpr std::array kRookPaths{
    PieceLayer{"M15.5 35.5 L17 18.5 L28 18.5 L29.5 35.5 Z", true},
    PieceLayer{"M13.5 8.5 L17.5 8.5 L17.5 11.5 L20.5 11.5 L20.5 8.5 L24.5 8.5 L24.5 11.5 L27.5 11.5 L27.5 8.5 L31.5 8.5 "
               "L31.5 15 L13.5 15 Z",
               true},
    PieceLayer{"M13.5 15 L31.5 15 L29 18.5 L16 18.5 Z", true},
    PieceLayer{"M16 31.5 L29 31.5", false},
    PieceLayer{kBase, true},
};

// Each ball starts 3.1 above a crown tip and has radius 2.1, so its centre lies 1 above the tip
// and the two overlap. The middle one starts at y 5.4, is centred on 7.5 and ends at 9.6, past the
// tip at 8.5.
constexpr std::array kQueenPaths{
    PieceLayer{"M13 35.5 C14 30.5 15.5 26.5 16 23 L29 23 C29.5 26.5 31 30.5 32 35.5 Z", true},
    PieceLayer{"M9.5 12.5 L14 23 L31 23 L35.5 12.5 L29.5 18.5 L29 10 L25 17.5 L22.5 8.5 L20 17.5 L16 10 L15.5 18.5 Z", true},
    PieceLayer{"M9.5 9.4 A2.1 2.1 0 1 1 9.49 9.4 Z", true},
    PieceLayer{"M16 6.9 A2.1 2.1 0 1 1 15.99 6.9 Z", true},
    PieceLayer{"M22.5 5.4 A2.1 2.1 0 1 1 22.49 5.4 Z", true},
    PieceLayer{"M29 6.9 A2.1 2.1 0 1 1 28.99 6.9 Z", true},
    PieceLayer{"M35.5 9.4 A2.1 2.1 0 1 1 35.49 9.4 Z", true},
    PieceLayer{"M16 26.5 L29 26.5", false},
    PieceLayer{kBase, true},
};

constexpr std::array kKingPaths{
    PieceLayer{"M13 35.5 C14 31.5 15 28.5 16 25.5 L29 25.5 C30 28.5 31 31.5 32 35.5 Z", true},
    PieceLayer{"M22.5 14 C27 10.5 34 12 34 17.5 C34 21 31 24 29 25.5 L16 25.5 C14 24 11 21 11 17.5 C11 12 18 10.5 22.5 14 Z", true},
    PieceLayer{"M21.3 3.5 L23.7 3.5 L23.7 6.2 L26.2 6.2 L26.2 8.6 L23.7 8.6 L23.7 13 L21.3 13 L21.3 8.6 L18.8 8.6 L18.8 6.2 "
               "L21.3 6.2 Z",
               true},
    PieceLayer{"M22.5 14.5 L22.5 25", false},
    PieceLayer{"M16.5 29 L28.5 29", false},
    PieceLayer{kBase, true},
};

} // namespace

std::span<const PieceLayer> chessPieceArt(int type)
{
    switch (type) {
    case 1: return kPawnPaths;
    case 2: return kKnightPaths;
    case 3: return kBishopPaths;
    case 4: return kRookPaths;
    case 5: return kQueenPaths;
    case 6: return kKingPaths;
    // Type 0, which an empty square has, lands here too, so a loop over the layers simply runs
    // zero times.
    default: return {};
    }
}

} // namespace kavo::chess
