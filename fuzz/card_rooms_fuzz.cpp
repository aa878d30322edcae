// Fuzzes the card tables' room positions: doudizhu, paodekuai and guandan, chosen by the first byte; the rest
// is the position as JSON. A view either refuses the position with a house error or reads it; then, for every
// seat, as given and again as that seat's turn without the server's hints, the hints, the hint table, the
// selection check and the smart swipe of the own hand answer or refuse cleanly.
#include "fuzz/room_input.h"
#include "games/doudizhu/doudizhu_model.h"
#include "games/doudizhu/doudizhu_selection.h"
#include "games/guandan/guandan_model.h"
#include "games/guandan/guandan_selection.h"
#include "games/guandan/guandan_tribute.h"
#include "games/paodekuai/paodekuai_model.h"
#include "games/paodekuai/paodekuai_selection.h"
#include "games/paodekuai/paodekuai_settle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

using namespace kavo;

// The position as the seat's own turn in play, with the client's hints in place of the server's.
Json asTurnOf(const Json& position, int seat)
{
    // A position that is an array, number or other non-object is replaced by an empty object,
    // because setting a named member on it would throw.
    Json turn = position.is_object() ? position : Json::object();
    turn["turn"] = seat;
    turn["phase"] = "playing";
    // Erasing an absent key does nothing, so positions that came without hints need no check.
    turn.erase("hints");
    return turn;
}

// Runs check on the position as given, then once per seat, so three seats mean four calls. Nothing
// is caught here: when check throws, for instance because the view refuses the position as given,
// the remaining seats are skipped and the error goes to the caller.
template <class Check>
void eachPosition(const Json& position, int seats, Check check)
{
    check(position);
    for (int seat = 0; seat < seats; ++seat) check(asTurnOf(position, seat));
}

// Parsing stands outside the inner guards, so a refused position ends the whole reading, while a
// refusal for one seat leaves the other seats to be tried.
void readDoudizhu(const Json& position)
{
    eachPosition(position, 3, [](const Json& p) {
        const doudizhu::DdzView view = doudizhu::DdzView::parse(p);
        (void)view.unseenByRank();
        for (const auto& entry : view.trick) (void)entry.key();
        // Seats run one past both ends of 0 to 2, so the lookups also meet -1 and 3.
        for (int seat = -1; seat <= 3; ++seat) {
            (void)view.trickOf(seat);
            (void)view.lastBidOf(seat);
            fuzz::refusesCleanly([&] {
                for (const auto& hint : view.hintsFor(seat)) {
                    doudizhu::DdzToBeat toBeat;
                    // Only another seat's play has to be beaten. With no last play, or one by this
                    // seat itself, toBeat keeps its default. The parsed kind is preferred; without
                    // one, the bare cards are passed.
                    if (view.last && view.last->seat != seat)
                        toBeat = view.last->kind ? doudizhu::DdzToBeat(*view.last->kind) : doudizhu::DdzToBeat(view.last->cards);
                    (void)doudizhu::ddzCheckSelection(hint, toBeat);
                }
            });
        }
        // Tried once per position, outside the seat loop, because it takes only the own hand and
        // nothing to beat.
        fuzz::refusesCleanly([&] { (void)doudizhu::ddzSmartSwipe(view.hand, std::monostate{}); });
    });
}

// Follows the same pattern as the doudizhu reader, but each rule question has its own guard, so a
// refusal by one does not keep the next from being asked.
void readPaodekuai(const Json& position)
{
    eachPosition(position, 3, [](const Json& p) {
        const paodekuai::PdkView view = paodekuai::PdkView::parse(p);
        (void)view.unseenByRank();
        (void)view.bombCount();
        // Settling is tried on every position, not just finished ones, so a refusal here must not
        // stop the seat loop.
        fuzz::refusesCleanly([&] { (void)paodekuai::pdkSettle(view); });
        for (const auto& entry : view.trick) (void)entry.key();
        for (int seat = -1; seat <= 3; ++seat) {
            (void)view.trickOf(seat);
            fuzz::refusesCleanly([&] { (void)view.mustTop(seat); });
            fuzz::refusesCleanly([&] { (void)view.canPass(seat); });
            fuzz::refusesCleanly([&] {
                // Hints and swipe share this one table; if building it is refused, both are
                // skipped for the seat.
                const paodekuai::PdkTable table = view.tableFor(seat);
                for (const auto& hint : view.hintsFor(seat)) (void)paodekuai::pdkCheckSelection(table, hint);
                (void)paodekuai::pdkSmartSwipe(table, view.hand);
            });
        }
    });
}

// Four seats here, so the lookups run from -1 to 4, and five positions are read for each input.
// The level goes into the selection check, the swipe and the tribute choice alike.
void readGuandan(const Json& position)
{
    eachPosition(position, 4, [](const Json& p) {
        const guandan::GdView view = guandan::GdView::parse(p);
        (void)view.unseenByPower();
        for (int seat = -1; seat <= 4; ++seat) {
            (void)view.trickOf(seat);
            (void)view.placeOf(seat);
            (void)view.countOf(seat);
            fuzz::refusesCleanly([&] {
                const guandan::GdHintTable table = view.tableFor(seat);
                for (const auto& hint : view.hintsFor(seat))
                    (void)guandan::gdCheckSelection(hint.cards, view.level, table.toBeat);
                (void)guandan::gdSmartSwipe(view.hand, view.level, table.toBeat);
            });
        }
        // Both the tribute and its options are optional, and the options are dereferenced in the
        // call below, so both are tested first.
        if (view.tribute && view.tribute->options)
            fuzz::refusesCleanly([&] { (void)guandan::gdBotGive(view.hand, *view.tribute->options, view.level, true); });
    });
}

// The order is part of the input format: the seeds pass 0, 1 and 2 as the choice and expect
// doudizhu, paodekuai and guandan. Reordering the list would send stored inputs to another game.
const std::array<std::function<void(const Json&)>, 3>& readers()
{
    static const std::array<std::function<void(const Json&)>, 3> all{readDoudizhu, readPaodekuai, readGuandan};
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::roomInputOf(data, size);
    // Input that yields no choice and state is passed over before any reader runs.
    if (!input) return 0;
    // The remainder keeps the index inside the list, so a choice of 4 reaches paodekuai. This
    // outer guard takes the refusals thrown by parsing, which the readers leave uncaught.
    fuzz::refusesCleanly([&] { readers()[input->choice % readers().size()](input->state); });
    return 0;
}

// Two positions per game, each pair reaching different branches: play and bidding, an opening turn
// and a won game with scores, play at level 5 and a tribute with options. In the seeds that give
// card counts, the first count matches the hand, such as 14 cards for doudizhu, so they start out
// consistent.
std::vector<QByteArray> kavoFuzzSeeds()
{
    using fuzz::roomSeed;
    return {
        roomSeed(0, R"({"v":2,"phase":"playing","turn":0,"landlord":0,"hand":[8,9,10,12,13,14,16,20,24,28,32,36,52,53],)"
                R"("hand_counts":[14,17,17],"last":{"seat":2,"cards":[44,45],"type":"DUI_ZI"},"trick":[{"seat":2,"cards":[44,45]},{"seat":1}]})"),
        roomSeed(0, R"({"phase":"bidding","bid_stage":"call","bid_history":[{"seat":0,"action":"call"}],"bids":[1,null,0],)"
                R"("hand":[0,1,2,3],"revealed":[[1],[2],[3]],"multiplier":{"total":4,"doubles":[1,2,1]}})"),
        roomSeed(1, R"({"turn":0,"first_play":true,"hand":[8,9,10,12,13,14,16,17,18,32,33,34,36,37,38,4],)"
                R"("hand_counts":[16,16,1],"played":[[],[11],[]]})"),
        roomSeed(1, R"({"turn":1,"hand":[8,12,16,20,24],"last":{"seat":0,"cards":[9,13,17,21,25]},"status":"won","winner":0,"scores":[3,-1,-2]})"),
        roomSeed(2, R"({"v":2,"phase":"playing","turn":0,"level":5,"hand":[0,1,54,55,12,13,66,67,100,101,102,103],)"
                R"("card_counts":[12,27,27,27],"last":{"seat":3,"combo":{"type":"pair","rank":3,"len":2}}})"),
        roomSeed(2, R"({"v":2,"phase":"tribute","hand":[0,1,2,52,53],"tribute":{"kind":"single","payers":[0],"receivers":[1],"options":[52,53]}})"),
    };
}
