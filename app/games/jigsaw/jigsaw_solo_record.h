// The solo puzzle as it is saved between sessions: picture, wanted piece count, seed, board, play time and
// move count, with the JSON record that must still match its cut to be resumed.
#pragma once

#include "base/json_fwd.h"
#include "games/jigsaw/jigsaw_board.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_source.h"

#include <cstdint>
#include <optional>

namespace kavo::jigsaw {

inline constexpr const char* kJigsawSaveKey = "games.jigsaw.save.v1";

class JigsawSoloRecord final {
public:
    // The grid follows from the piece count and the source's shape, the cut from the grid, the seed's low
    // 32 bits and the flag; without a board the game starts fresh. ArgumentError for a board of another grid.
    JigsawSoloRecord(int pieces, bool rotate, JigsawSource source, std::uint64_t seed,
                     std::optional<JigsawBoard> board = std::nullopt, std::int64_t elapsedMs = 0, std::int64_t drops = 0);

    // None for a record of another version, a source or board that does not read, a board that does not
    // fit the grid, or a "cut_hash" that the seed no longer cuts.
    [[nodiscard]] static std::optional<JigsawSoloRecord> fromJson(const Json& record);
    // The record as written at savedAtMs (milliseconds since 1970); elapsedMs is written as it stands.
    [[nodiscard]] Json toJson(std::int64_t savedAtMs) const;

    [[nodiscard]] const JigsawSource& source() const { return source_; }
    [[nodiscard]] int pieces() const { return pieces_; }
    [[nodiscard]] bool rotate() const { return rotate_; }
    [[nodiscard]] std::uint32_t seed() const { return cut_.seed(); }
    [[nodiscard]] const JigsawCut& cut() const { return cut_; }

private:
    JigsawSource source_;
    int pieces_;
    bool rotate_;
    JigsawCut cut_;

public:
    // Declared after the cut, which the fresh board is made from. Replaced by every successful move.
    JigsawBoard board;
    std::int64_t elapsedMs = 0;
    std::int64_t drops = 0;
};

} // namespace kavo::jigsaw
