// The four draughts variants, their rules records, the board bytes and the small rule functions.
#pragma once

#include "games/draughts/draughts_geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::draughts {

// n x n cells in row-major order, row 0 at the top (Black's side); only dark squares hold pieces.
using DraughtsBoard = std::vector<std::uint8_t>;

inline constexpr int kBlack = 1;
inline constexpr int kWhite = 2;
inline constexpr std::uint8_t kKingBit = 4;
// A piece already jumped in the capture being built; only on working copies, never in a position.
inline constexpr std::uint8_t kTaken = 8;

enum class DraughtsVariant : std::uint8_t { international, english, russian, brazilian };
inline constexpr std::array<DraughtsVariant, 4> kDraughtsVariants{
    DraughtsVariant::international, DraughtsVariant::english, DraughtsVariant::russian, DraughtsVariant::brazilian};

// What a man that reaches the far row in the middle of a capture does.
enum class DraughtsCrown : std::uint8_t { stops, continues, passes };

// Material of one side as (kings, men).
struct DraughtsCount {
    int kings = 0;
    int men = 0;
    friend bool operator==(const DraughtsCount&, const DraughtsCount&) = default;
};

// One material configuration: one side's count against the other's, whichever side holds which.
struct DraughtsMaterial {
    DraughtsCount one;
    DraughtsCount other;
};

// An endgame move limit: within its material class the game is drawn after movesEach moves per side.
struct DraughtsEndgameCount {
    std::vector<DraughtsMaterial> sides;
    // Total piece counts on the board; when not empty it decides instead of `sides`, and both sides need a king.
    std::vector<int> totals;
    int movesEach = 0;
    // Count only since the material last changed rather than since it entered the class.
    bool restartOnChange = false;
};

struct DraughtsRules {
    int size;
    int rowsOfMen;
    bool menCaptureBackwards;
    bool flyingKings;
    bool mustTakeMost;
    DraughtsCrown crown;
    std::optional<int> repetitionLimit;
    std::vector<DraughtsEndgameCount> endgames;
    int kingOnlyPlies;
    int firstToMove;
    std::shared_ptr<const DraughtsGeometry> geometry; // of the size x size board

    // The one constant record of a variant.
    [[nodiscard]] static const DraughtsRules& of(DraughtsVariant variant);
};

[[nodiscard]] constexpr bool draughtsIsKing(std::uint8_t cell) noexcept { return (cell & kKingBit) != 0; }
[[nodiscard]] constexpr int draughtsColorOf(std::uint8_t cell) noexcept { return cell & 3; }
[[nodiscard]] constexpr int draughtsOther(int colour) noexcept { return colour ^ 3; }
// A piece of the colour (taken markers excluded).
[[nodiscard]] constexpr bool draughtsIsPieceOf(std::uint8_t cell, int colour) noexcept
{
    return cell != 0 && cell != kTaken && draughtsColorOf(cell) == colour;
}

// The name stored in preferences and record keys: "international", "english", "russian", "brazilian".
[[nodiscard]] std::string_view draughtsVariantName(DraughtsVariant variant) noexcept;
[[nodiscard]] std::optional<DraughtsVariant> draughtsVariantOfName(std::string_view name) noexcept;
// The room game id: "draughts_10", "checkers", "draughts_russian", "draughts_brazilian".
[[nodiscard]] std::string_view draughtsGameId(DraughtsVariant variant) noexcept;
// The variant whose room game id is the text, or none.
[[nodiscard]] std::optional<DraughtsVariant> draughtsVariantOfGameId(std::string_view id) noexcept;
// The variant of a room game id, international when none matches.
[[nodiscard]] DraughtsVariant draughtsVariantForGameId(std::string_view id) noexcept;
// The variant's place in the order international, english, russian, brazilian, and back (ArgumentError).
[[nodiscard]] int draughtsVariantIndex(DraughtsVariant variant) noexcept;
[[nodiscard]] DraughtsVariant draughtsVariantAt(int index);

[[nodiscard]] DraughtsBoard draughtsStartBoard(DraughtsVariant variant);
// Numbers 1.. of the dark squares (international, english) or coordinates such as "a1" (russian, brazilian).
// ArgumentError for a square off the board.
[[nodiscard]] std::string draughtsSquareName(DraughtsVariant variant, int square);

// Refuses with ArgumentError a board of the wrong length, a byte other than 0, 1, 2, 5, 6 or a piece on a
// light square, and a colour other than 1 or 2.
void checkDraughtsBoard(DraughtsVariant variant, const DraughtsBoard& board);
void checkDraughtsColour(int colour);

} // namespace kavo::draughts
