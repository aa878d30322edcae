// Fuzzes the room states of the table games: riichi (read for the viewer's seat), ludo and the tacit quiz,
// chosen by the first byte, which also names the riichi viewer; the rest is the state as JSON. A reader
// either refuses the state with a house error or reads it, and the questions its screens ask then answer or
// refuse cleanly for every seat.
#include "fuzz/room_input.h"
#include "games/ludo/ludo_model.h"
#include "games/riichi/riichi_model.h"
#include "games/tacit_quiz/tacit_quiz_model.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace kavo;

void readRiichi(const Json& state, int viewer)
{
    const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(state), viewer);
    fuzz::check(view.me >= 0 && view.me <= 3, "the riichi viewer sits at the table");
    (void)view.forcedTsumogiri();
    (void)view.calledTile();
    (void)view.handWithoutDrawn();
    (void)view.allLast();
    (void)view.overtime();
    for (std::int64_t seat = -1; seat <= 4; ++seat) (void)view.sightFor(seat);
    for (std::int64_t index = -1; index <= static_cast<std::int64_t>(view.hand.size()); ++index) {
        (void)view.discardFor(index, false);
        (void)view.discardFor(index, true);
    }
    for (const std::string& tile : view.hand) (void)view.hintFor(tile);
    fuzz::refusesCleanly([&] { (void)view.computeHints(); });
    fuzz::refusesCleanly([&] { (void)view.computeWaits(); });
}

void readLudo(const Json& state)
{
    // The online view shows its unavailable page for such a room and reads no view of it.
    if (ludo::ludoPositionUnavailable(state)) return;
    const ludo::LudoView view = ludo::LudoView::parse(state);
    fuzz::check(ludo::LudoView::parse(state) == view, "a ludo state reads the same twice");
    // What the table replays after the events seen so far: the newer ones in order, a gap before them missed.
    for (const std::int64_t seen : {std::numeric_limits<std::int64_t>::min(), std::max(view.seq, std::int64_t(-1)) - 1, view.seq,
                                    std::numeric_limits<std::int64_t>::max()}) {
        const ludo::LudoFreshEvents events = ludo::ludoFreshEvents(view, seen);
        for (const ludo::LudoViewEvent* event : events.fresh) fuzz::check(event->seq > seen, "a ludo event replayed twice");
        fuzz::check(!events.missed || !events.fresh.empty(), "ludo events missed with none to replay");
    }
    for (int seat = -1; seat <= view.players; ++seat) {
        (void)view.active(seat);
        (void)view.rankOf(seat);
        (void)view.colourOf(seat);
        (void)view.colourName(seat);
    }
}

void readTacit(const Json& state)
{
    const tacit::TacitView view = tacit::TacitView::parse(state);
    (void)view.toString();
    (void)view.presentSeats();
    (void)view.scoredSeats();
    (void)view.seatCount();
    (void)view.doneCount();
    (void)view.joinedCount();
    (void)view.subjectOf(view.question ? &*view.question : nullptr);
    (void)view.firstUnanswered({{1, 0}});
    for (std::int64_t q = -1; q <= view.count + 1; ++q) (void)view.questionNumber(q);
    for (tacit::TacitSeat seat = -1; seat <= view.seatCount(); ++seat) {
        (void)view.isPresent(seat);
        (void)view.progressOf(seat);
        (void)tacit::tacitOutcome(view, seat);
    }
    if (view.reveal) {
        (void)tacit::tacitGroups(view.reveal->answers);
        (void)tacit::tacitMatchOf(view.reveal->answers);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::roomInputOf(data, size);
    if (!input) return 0;
    const Json& state = input->state;
    switch (input->choice % 3) {
    case 0: fuzz::refusesCleanly([&] { readRiichi(state, input->choice / 3 % 6 - 1); }); break;
    case 1: fuzz::refusesCleanly([&] { readLudo(state); }); break;
    default: fuzz::refusesCleanly([&] { readTacit(state); }); break;
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using fuzz::roomSeed;
    return {
        roomSeed(3, R"({"status":"playing","stage":"play","turn":0,"hand":["1m","2m","3m","4p","5p","6p","7s","8s","9s","E","E","5m","5m"],)"
                R"("drawn":"6m","choices":[{"type":"discard","tile":"6m_"},{"type":"riichi","tile":"5m"}],"dora":["1p"]})"),
        roomSeed(6, R"({"v":2,"stage":"result","result":{"wins":[{"seat":1,"han":3,"fu":30,"yaku":[{"name":"riichi","han":1}]}]}})"),
        roomSeed(1, R"({"v":2,"players":4,"status":"playing","turn":1,"die":6,"pieces":[{"seat":0,"piece":0,"zone":"track","index":5}],)"
                R"("choices":[{"piece":0,"to":{"zone":"track","index":11}}],"colours":["red","green","yellow","blue"]})"),
        roomSeed(1, R"({"players":2,"status":"won","winner":0,"ranking":[{"seat":0,"rank":1}],"last":{"type":"roll"}})"),
        roomSeed(2, R"({"mode":"guess","status":"playing","phase":"reveal","count":3,"q_index":1,"present":[true,true,false],)"
                R"("question":{"q":1,"text":"Tea or coffee?","options":["tea","coffee"]},"reveal":{"answers":{"0":1,"1":0}}})"),
        roomSeed(2, R"({"error":"unavailable"})"),
        roomSeed(1, R"({"error":"unavailable"})"),
        roomSeed(1, R"({"v":2,"players":2,"status":"playing","turn":0,"seq":9,"round":1,"events":[)"
                R"({"seq":7,"seat":0,"kind":"roll","die":6},{"seq":9,"seat":0,"kind":"move","piece":0,)"
                R"("from":{"zone":"base","p":0},"to":{"zone":"track","p":1,"row":6,"col":1}}],"pieces":[]})"),
    };
}
