// The solo record and its checks on the way back in.
#include "games/jigsaw/jigsaw_solo_record.h"

#include "base/errors.h"
#include "games/jigsaw/jigsaw_cut_hash.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/core/room_reader.h"
#include "games/jigsaw/jigsaw_json.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace kavo::jigsaw {

namespace {

// Writes a solo puzzle as JSON and rebuilds it only when it would resume as the same puzzle. The
// constructor derives the grid from piece count and picture shape, and the cut from grid, seed and
// turning flag. fromJson works out the same grid first, to read the board against it, then goes
// through the constructor and compares the stored hash with the new cut.
JigsawCut cutFor(int pieces, bool rotate, const JigsawSource& source, std::uint64_t seed)
{
    const JigsawAspect shape = source.aspect();
    const JigsawGridSize grid = jigsawGrid(pieces, shape.width, shape.height);
    return JigsawCut(grid.rows, grid.cols, seed, rotate);
}

// A number where one is written; 0 when absent; none when something else stands there.
std::optional<std::int64_t> countOrZero(const Json& record, const char* key)
{
    const Json* value = jigsawMember(record, key);
    if (value == nullptr) return 0;
    return games::numberAsInt64(*value);
}

} // namespace

JigsawSoloRecord::JigsawSoloRecord(int pieces, bool rotate, JigsawSource source, std::uint64_t seed,
                                   std::optional<JigsawBoard> given, std::int64_t elapsed, std::int64_t moves)
    : source_(std::move(source)),
      pieces_(pieces),
      rotate_(rotate),
      cut_(cutFor(pieces, rotate, source_, seed)),
      board(JigsawBoard::fresh(cut_)),
      elapsedMs(elapsed),
      drops(moves)
{
    // The member starts as a fresh board of the new cut, so a given board has to match that cut's
    // rows and columns before it takes its place.
    if (given) {
        if (given->rows() != cut_.rows() || given->cols() != cut_.cols())
            throw ArgumentError("The board does not fit the puzzle's grid");
        board = std::move(*given);
    }
}

std::optional<JigsawSoloRecord> JigsawSoloRecord::fromJson(const Json& record)
{
    if (!record.is_object()) return std::nullopt;
    const Json* sourceJson = jigsawMember(record, "source");
    if (sourceJson == nullptr) return std::nullopt;
    auto source = JigsawSource::fromJson(*sourceJson);
    if (!source) return std::nullopt;
    const Json* version = jigsawMember(record, "v");
    // Compared as a double, so both 1 and 1.0 pass, while 1.5 or the string "1" means no saved
    // game.
    if (version == nullptr || !version->is_number() || version->get<double>() != 1.0) return std::nullopt;

    const Json* piecesJson = jigsawMember(record, "pieces");
    const Json* seedJson = jigsawMember(record, "seed");
    if (piecesJson == nullptr || seedJson == nullptr) return std::nullopt;
    const auto pieces = jigsawInteger(*piecesJson, INT_MIN, INT_MAX);
    // Read as signed and cast to unsigned further down; the cut keeps the low 32 bits, so -1 ends
    // as 4294967295.
    const auto seed = games::numberAsInt64(*seedJson);
    if (!pieces || !seed) return std::nullopt;
    const Json* rotateJson = jigsawMember(record, "rotate");
    const bool rotate = rotateJson != nullptr && games::flagOf(*rotateJson);

    const JigsawAspect shape = source->aspect();
    const JigsawGridSize grid = jigsawGrid(static_cast<int>(*pieces), shape.width, shape.height);
    const Json* boardJson = jigsawMember(record, "board");
    if (boardJson == nullptr) return std::nullopt;
    std::optional<JigsawBoard> board;
    try {
        // Columns go in before rows here, the reverse of the JigsawCut constructor. Only
        // FormatError is turned into "no saved game"; another exception passes on to the caller.
        board = JigsawBoard::fromView(*boardJson, grid.cols, grid.rows);
    } catch (const FormatError&) {
        return std::nullopt; // a board that does not read or fit means no saved game
    }

    const auto elapsed = countOrZero(record, "elapsed_ms");
    const auto drops = countOrZero(record, "drops");
    if (!elapsed || !drops) return std::nullopt;

    JigsawSoloRecord restored(static_cast<int>(*pieces), rotate, std::move(*source), static_cast<std::uint64_t>(*seed),
                              std::move(board), *elapsed, *drops);
    // Checked last because the cut exists only once the record is built. A record without a hash
    // is accepted; one whose hash is not a string is refused.
    if (const Json* hash = jigsawMember(record, "cut_hash")) {
        if (!hash->is_string() || hash->get<std::string>() != cutHash(restored.cut())) return std::nullopt;
    }
    return restored;
}

Json JigsawSoloRecord::toJson(std::int64_t savedAtMs) const
{
    Json out = Json::object();
    out["v"] = 1;
    out["source"] = source_.toJson();
    out["pieces"] = pieces_;
    out["rotate"] = rotate_;
    // The cut's own 32-bit seed is written, not the wider number the constructor was given; it
    // yields the same cut when read back.
    out["seed"] = cut_.seed();
    // Rows and columns are written along, but fromJson does not read them: it derives the grid
    // from "pieces" and the source's shape.
    out["rows"] = cut_.rows();
    out["cols"] = cut_.cols();
    out["cut_hash"] = cutHash(cut_);
    out["board"] = board.toJson();
    out["elapsed_ms"] = elapsedMs;
    out["drops"] = drops;
    out["saved_at"] = savedAtMs;
    return out;
}

} // namespace kavo::jigsaw
