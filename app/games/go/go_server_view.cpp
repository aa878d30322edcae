// Reads a go room state.
#include "games/go/go_server_view.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/core/room_reader.h"
#include "games/go/go_position.h"

namespace kavo::go {
namespace {

// Turns one go room state into typed fields and answers questions that follow from them. parse
// checks the size, then reads the state part by part, so that missing parts leave the member
// defaults in place. The queries below it combine those fields with the room's common getters, and
// koPoint draws on the last move, its captures, the board and the choices together. Points are
// numbered row * size + col throughout.
constexpr double kDefaultKomi = 6.5;
// A point entry that does not read is no point and is dropped, whatever its coordinates hold.
constexpr games::BadPoint kDrop = games::BadPoint::drop;

// The map under key, or nullptr when the key holds anything else.
const Json* mapAt(const Json& state, const char* key)
{
    if (!state.is_object()) return nullptr;
    const auto found = state.find(key);
    return found != state.end() && found->is_object() ? &*found : nullptr;
}

// A key that holds null counts as present, so a caller that treats null as absent has to test for
// it as well.
bool hasKey(const Json& state, const char* key) { return state.is_object() && state.contains(key); }

} // namespace

GoServerView GoServerView::parse(const Json& state, int size)
{
    // Comes first because size * size fixes the number of cells the board is read with.
    goCheckSize(size);
    GoServerView view(state, size);
    view.board_ = games::roomCells(state, "board", static_cast<std::size_t>(size * size));
    view.seatStones_ = games::roomSeatStones(state);

    if (const Json* last = mapAt(state, "last")) {
        view.lastStone_ = last->contains("stone") ? games::discOf((*last)["stone"]) : 0;
        const std::int64_t row = games::roomNumberOr(*last, "row", -1);
        const std::int64_t col = games::roomNumberOr(*last, "col", -1);
        // A missing coordinate reads as -1 and so makes the move a pass. Coordinates past the edge
        // are neither a pass nor a point: on size 9, row 2 and column 3 give point 21, while row 9
        // sets nothing.
        if (games::roomTextIs(*last, "kind", "pass") || row < 0 || col < 0) {
            view.lastPass_ = true;
        } else if (row < size && col < size) {
            view.lastPoint_ = static_cast<int>(row * size + col);
        }
        view.lastCaptured_ = games::roomPoints(*last, "captured", size, size, kDrop);
    }

    // For another kind of choice choices_ stays empty, meaning "not told", which differs from a
    // list without legal points.
    const bool placeChoices = !hasKey(state, "choice_kind") || state["choice_kind"].is_null() ||
                              games::roomTextIs(state, "choice_kind", "place");
    if (placeChoices) view.choices_ = games::roomPointSet(state, "choices", size, size, kDrop);

    if (const Json* scores = mapAt(state, "scores")) {
        const auto komi = scores->find("komi");
        // Null keeps the default, but any other value that is no number rejects the whole state.
        if (komi != scores->end() && !komi->is_null()) {
            if (!komi->is_number()) throw FormatError("go room state holds a komi that is no number");
            view.komi_ = komi->get<double>();
        }
    }
    // A top-level komi that is no number is ignored.
    if (hasKey(state, "komi") && state["komi"].is_number()) view.komi_ = state["komi"].get<double>();

    // Presence alone counts here, whatever the value: it switches koPoint to the strict test.
    view.hasMoveCount_ = hasKey(state, "move_count");
    view.moveCount_ = games::roomNumber(state, "move_count");
    view.handicap_ = games::roomNumberOr(state, "handicap", 0);
    if (const Json* captures = mapAt(state, "captures")) {
        view.captures_ = GoServerCaptures{games::roomNumberOr(*captures, "black", 0),
                                          games::roomNumberOr(*captures, "white", 0)};
    }

    view.scoringRule_ = hasKey(state, "scoring");
    if (const Json* scoring = mapAt(state, "scoring")) {
        view.scoringOpen_ = true;
        view.dead_ = games::roomPointSet(*scoring, "dead", size, size, kDrop).value_or(std::vector<int>{});
        // Only a list of exactly two entries is taken; otherwise both flags stay false.
        if (const Json* accepted = games::roomList(*scoring, "accepted"); accepted && accepted->size() == 2) {
            view.accepted_ = {games::flagOf((*accepted)[0]), games::flagOf((*accepted)[1])};
        }
        view.deadlineAt_ = games::roomNumber(*scoring, "deadline_at");
        view.scoringResult_ = games::roomText(*scoring, "result");
    }
    if (const Json* clock = mapAt(state, "clock")) view.serverNow_ = games::roomNumber(*clock, "server_now");
    return view;
}

std::optional<int> GoServerView::pointOf(const Json& value) const { return games::pointOf(value, size_, size_, kDrop); }

bool GoServerView::inScoring() const { return playing() && scoringOpen_; }

bool GoServerView::counted() const { return !playing() && reason() == "territory"; }

int GoServerView::stoneOfSeat(std::int64_t seat) const noexcept
{
    return seatStones_[static_cast<std::size_t>(games::seatIndex(seat))];
}

int GoServerView::turnStone() const { return stoneOfSeat(turnSeat()); }

std::optional<int> GoServerView::koPoint() const
{
    // A ko can only follow a move that took exactly one stone, and nothing is banned after a pass
    // or while counting.
    if (!playing() || inScoring() || lastPass_ || lastCaptured_.size() != 1) return std::nullopt;
    const int point = lastCaptured_.front();
    if (board_[static_cast<std::size_t>(point)] != kGoEmpty) return std::nullopt;
    if (!hasMoveCount_) return point;
    // With a move count the server plays strict ko: only a lone stone with one liberty makes one.
    if (!lastPoint_ || goKoAfter(board_, size_, *lastPoint_, lastCaptured_) != point) return std::nullopt;
    // The server's list has the last word: a point it offers is not reported as ko. Without a list
    // the computed point stands.
    if (choices_ && std::find(choices_->begin(), choices_->end(), point) != choices_->end()) return std::nullopt;
    return point;
}

int GoServerView::stoneCount() const noexcept { return games::occupiedCells(board_); }

} // namespace kavo::go
