// The riichi referee over the client's tile core: the wall, draws and discards, call windows, kans with
// their replacement draws and indicators, furiten, wins scored by a small set of yaku (a fake server's
// table, not a full rule book), exhaustive draws, the hand counter and the match's end.
#include "server/riichi_referee.h"

#include "games/riichi/riichi_tenpai.h"
#include "games/riichi/riichi_tiles.h"
#include "server/missed_deadlines.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

namespace kavo::gameserver {
// Named so that the helpers never meet those of the other referees built in the same unit.
namespace mjref {
namespace {

using namespace kavo::riichi;
using Tiles = std::vector<std::string>;

constexpr int kSeats = 4;
// Each step adds one of the first three to its own time to set deadline_at: for the seat on turn,
// for a call window, and for the pause between hands. kComputerMillis is added to moved_at in
// wakeAt, so an automatic seat plays one second after the last step.
constexpr std::int64_t kTurnMillis = 15000;
constexpr std::int64_t kCallMillis = 8000;
constexpr std::int64_t kResultMillis = 15000;
constexpr std::int64_t kComputerMillis = 1000;
constexpr int kStartPoints = 25000;

// Its text is shown to the player. applyAt catches it ahead of std::exception, which keeps a
// broken rule apart from a position that cannot be read.
struct MjRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Hands, melds, rivers and walls are all arrays of short texts. Anything but an array gives an
// empty list, and entries that are not strings are skipped.
Tiles tilesOf(const Json& list)
{
    Tiles tiles;
    if (!list.is_array()) return tiles;
    for (const Json& tile : list)
        if (tile.is_string()) tiles.push_back(tile.get<std::string>());
    return tiles;
}

// A missing key, a list too short for the seat and an entry that is no boolean all read as false.
// A negative seat turns into a huge index and reads as false too.
bool flagAt(const Json& position, const char* key, int seat)
{
    const Json* flags = jsonMember(position, key);
    return flags && flags->is_array() && std::size_t(seat) < flags->size() && (*flags)[std::size_t(seat)].is_boolean()
           && (*flags)[std::size_t(seat)].get<bool>();
}

// Both sorts of seat are played by computerMove. "trusted" is switched by the player through
// applyTo, while "bots" stays fixed for the match and is carried into a rematch.
bool automatic(const Json& position, int seat) { return flagAt(position, "bots", seat) || flagAt(position, "trusted", seat); }

int kindOf(const std::string& tile) { return riichiKindOf(tile); }
// Kinds 0 to 26 are three suits of nine, 27 to 30 the winds and 31 to 33 the dragons. Below 27,
// kind / 9 is the suit and kind % 9 the rank counted from zero.
bool isHonour(int kind) { return kind >= 27; }
// True for honours as well as for ones and nines. Kind 17 has rank 17 % 9 = 8, the nine of the
// second suit.
bool isTerminal(int kind) { return isHonour(kind) || kind % 9 == 0 || kind % 9 == 8; }

// The tiles a meld text spells and whether it was claimed.
struct MeldShape {
    Tiles tiles;
    // Set by any character after the suit letter that is not a digit, which is the claim mark. A
    // concealed kan has none, so it leaves the hand closed.
    bool open = false;
    bool run = false;
};

// A meld text is a suit letter, then digits, with the mark right after the claimed digit. "m3-45"
// gives m3, m4 and m5, open and a run; "p7777" gives four tiles and stays closed.
MeldShape shapeOf(const std::string& meld)
{
    MeldShape shape;
    if (meld.empty()) return shape;
    for (std::size_t index = 1; index < meld.size(); ++index) {
        const char c = meld[index];
        if (c >= '0' && c <= '9') shape.tiles.push_back(std::string(1, meld[0]) + c);
        else shape.open = true;
    }
    // Comparing the first two tiles is enough, because the tiles of a run all differ in kind and
    // those of a triplet do not. Four tiles are a kan.
    shape.run = shape.tiles.size() == 3 && kindOf(shape.tiles[0]) != kindOf(shape.tiles[1]);
    return shape;
}

// The mark of a tile claimed by `seat` from `from`: the left neighbour "-", across "=", the right "+".
char markFrom(int seat, int from)
{
    // Counts how many seats after the claimer the discarder plays. Seat 0 claiming from seat 3
    // gives (3 - 0 + 4) % 4 = 3, the left neighbour; adding kSeats keeps the remainder from going
    // negative.
    const int step = (from - seat + kSeats) % kSeats;
    return step == 3 ? '-' : step == 2 ? '=' : '+';
}

// The suit letter is dropped, so the tiles must share a suit and the caller writes the letter
// once. Sorting makes the text independent of the order in the hand, which matters because choices
// are matched by comparing texts.
std::string digitsOf(const Tiles& tiles)
{
    std::string digits;
    for (const std::string& tile : riichiSorted(tiles)) digits += tile[1];
    return digits;
}

// ---- scoring -------------------------------------------------------------------------------------------

struct MjYaku {
    const char* name;
    const char* id;
    int han = 0;
    int yakuman = 0;
};

struct MjScore {
    std::vector<MjYaku> yaku;
    int han = 0;
    int fu = 0;
    int yakuman = 0;
    std::int64_t base = 0;
    [[nodiscard]] bool hasYaku() const
    {
        // "dora", "aka_dora" and "ura_dora" all contain "dora", so bonus tiles alone make no yaku.
        // A new yaku must not have that text in its id.
        return std::any_of(yaku.begin(), yaku.end(), [](const MjYaku& y) { return std::string(y.id).find("dora") == std::string::npos; });
    }
    // Ranks readings of the same hand: the base weighs a thousandfold, so the better paid reading
    // wins, and han and fu merely part readings with an equal base. Base 2000 with 5 han and 30 fu
    // gives 2000080.
    [[nodiscard]] std::int64_t value() const { return base * 1000 + han * 10 + fu; }
};

// A set of the concealed part: a triplet or a run starting at a kind.
struct MjSet {
    bool triplet;
    // The lowest tile of a run: a run with kind 3 covers kinds 3, 4 and 5.
    int kind;
};

// Collects every split of the counts into triplets and runs. The lowest kind left must be in a
// triplet or begin a run, as nothing below it remains. Three each of 1, 2 and 3 in one suit give
// two readings: three triplets, or the run 123 three times. counts and sets are changed in place
// and restored after each branch.
void splitSets(RiichiCounts& counts, int from, std::vector<MjSet>& sets, std::vector<std::vector<MjSet>>& out)
{
    while (from < kRiichiKinds && counts[std::size_t(from)] == 0) ++from;
    // Reached when all tiles are used up. A tile that fits neither branch ends its path earlier,
    // so partial splits are not collected.
    if (from == kRiichiKinds) {
        out.push_back(sets);
        return;
    }
    auto& count = counts[std::size_t(from)];
    // The recursion stays on the same kind, so a fourth copy can still begin a run.
    if (count >= 3) {
        count -= 3;
        sets.push_back({true, from});
        splitSets(counts, from, sets, out);
        sets.pop_back();
        count += 3;
    }
    // Rank 6 is the last that can begin a run. Without the limit, kind 7 would join 8 and 9, which
    // lie in different suits; honours form no runs.
    if (from < 27 && from % 9 <= 6 && counts[std::size_t(from + 1)] > 0 && counts[std::size_t(from + 2)] > 0) {
        for (int step = 0; step < 3; ++step) --counts[std::size_t(from + step)];
        sets.push_back({false, from});
        splitSets(counts, from, sets, out);
        sets.pop_back();
        for (int step = 0; step < 3; ++step) ++counts[std::size_t(from + step)];
    }
}

// The facts of one win, gathered by winContext so that scoreWin needs no table. The winds count
// from 0 for east.
struct MjWinContext {
    Tiles concealed; // without the winning tile
    std::string winTile;
    std::vector<std::string> melds;
    bool tsumo = false;
    bool riichi = false;
    bool dealer = false;
    int roundWind = 0;
    int seatWind = 0;
    Tiles dora;
    Tiles ura;
};

// The limits are tested from the top, and what remains is fu doubled han + 2 times, capped at
// 2000. 3 han with 40 fu give 40 << 5 = 1280; 4 han with 40 fu give 2560 and are capped.
std::int64_t baseOf(int han, int fu, int yakuman)
{
    // Tested first, because finish sets han to zero for a yakuman.
    if (yakuman > 0) return 8000LL * yakuman;
    if (han >= 13) return 8000;
    if (han >= 11) return 6000;
    if (han >= 8) return 4000;
    if (han >= 6) return 3000;
    const std::int64_t base = std::int64_t(fu) << (han + 2);
    return han >= 5 || base > 2000 ? 2000 : base;
}

// Each indicator is counted by itself: if two of them name the same dora, three matching tiles
// count six.
int doraCount(const Tiles& tiles, const Tiles& indicators)
{
    int count = 0;
    for (const std::string& indicator : indicators) {
        const std::string dora = riichiDoraOf(indicator);
        for (const std::string& tile : tiles) count += riichiKey5(riichiBase(tile)) == dora ? 1 : 0;
    }
    return count;
}

// The four tables are indexed by the wind, 0 for east, in the same order as the kinds 27 to 30.
constexpr std::array<const char*, 4> kRoundWindNames{"場風 東", "場風 南", "場風 西", "場風 北"};
constexpr std::array<const char*, 4> kSeatWindNames{"自風 東", "自風 南", "自風 西", "自風 北"};
constexpr std::array<const char*, 4> kRoundWindIds{"bakaze_east", "bakaze_south", "bakaze_west", "bakaze_north"};
constexpr std::array<const char*, 4> kSeatWindIds{"jikaze_east", "jikaze_south", "jikaze_west", "jikaze_north"};

// The best reading of a complete hand, or none when the tiles do not form one.
std::optional<MjScore> scoreWin(const MjWinContext& win)
{
    // Holds the melds too, for the checks that concern all tiles, such as tanyao and the bonus
    // tiles. The counts below cover the concealed part alone, and the melds enter there as a
    // number of finished sets.
    Tiles all = win.concealed;
    all.push_back(win.winTile);
    std::vector<MeldShape> melds;
    bool closed = true;
    for (const std::string& text : win.melds) {
        melds.push_back(shapeOf(text));
        closed = closed && !melds.back().open;
        for (const std::string& tile : melds.back().tiles) all.push_back(tile);
    }
    const RiichiCounts counts = riichiCounts([&] {
        Tiles hand = win.concealed;
        hand.push_back(win.winTile);
        return hand;
    }());
    const int meldCount = int(melds.size());
    if (!riichiIsComplete(counts, meldCount)) return std::nullopt;
    const int winKind = kindOf(win.winTile);

    // These hold however the tiles are split, so each reading starts from a copy of this list.
    std::vector<MjYaku> common;
    if (win.riichi) common.push_back({"立直", "riichi", 1});
    if (win.tsumo && closed) common.push_back({"門前清自摸和", "menzen_tsumo", 1});
    if (std::all_of(all.begin(), all.end(), [](const std::string& t) { return !isTerminal(kindOf(t)); }))
        common.push_back({"断幺九", "tanyao", 1});

    // Turns one reading's yaku and fu into a score. A yakuman drops the ordinary yaku and their
    // han. Otherwise the bonus tiles are added, but only to a hand that already has han.
    auto finish = [&](std::vector<MjYaku> yaku, int fu) {
        MjScore score;
        score.fu = fu;
        for (const MjYaku& y : yaku) {
            score.han += y.han;
            score.yakuman += y.yakuman;
        }
        if (score.yakuman > 0) {
            std::erase_if(yaku, [](const MjYaku& y) { return y.yakuman == 0; });
            score.han = 0;
        } else if (score.han > 0) {
            const int dora = doraCount(all, win.dora);
            int red = 0;
            for (const std::string& tile : all) red += riichiIsRed(tile) ? 1 : 0;
            // The ura indicators are in the context for every win and count for a riichi hand
            // alone.
            const int ura = win.riichi ? doraCount(all, win.ura) : 0;
            if (dora > 0) yaku.push_back({"ドラ", "dora", dora});
            if (red > 0) yaku.push_back({"赤ドラ", "aka_dora", red});
            if (ura > 0) yaku.push_back({"裏ドラ", "ura_dora", ura});
            score.han += dora + red + ura;
        }
        score.yaku = std::move(yaku);
        score.base = baseOf(score.han, score.fu, score.yakuman);
        return score;
    };

    std::optional<MjScore> best;
    // Readings without a yaku are dropped, so a complete hand can still score as none; choicesOf
    // and callChoices then offer no win on it. On equal value the reading found first stays.
    auto keep = [&best](const MjScore& score) {
        if (!score.hasYaku()) return;
        if (!best || score.value() > best->value()) best = score;
    };

    // Thirteen orphans.
    if (meldCount == 0) {
        // Thirteen different terminal and honour kinds in fourteen tiles leave room for one
        // duplicate and no set, so no other reading needs to be tried.
        int orphans = 0;
        for (int kind = 0; kind < kRiichiKinds; ++kind) orphans += isTerminal(kind) && counts[std::size_t(kind)] > 0 ? 1 : 0;
        if (orphans == 13) {
            keep(finish({{"国士無双", "kokushi", 0, 1}}, 0));
            return best;
        }
        // Four of a kind does not count as two pairs. The search goes on afterwards, because seven
        // pairs can also be four runs and a pair: 22334455667788 reads as 234, 234, 567, 567 and
        // 88. The 25 fu are not rounded.
        int pairs = 0;
        for (int count : counts) pairs += count == 2 ? 1 : 0;
        if (pairs == 7) {
            std::vector<MjYaku> yaku = common;
            yaku.push_back({"七対子", "chiitoitsu", 2});
            keep(finish(yaku, 25));
        }
    }

    // Every kind held at least twice is tried as the pair, and the rest is split into sets.
    for (int pair = 0; pair < kRiichiKinds; ++pair) {
        if (counts[std::size_t(pair)] < 2) continue;
        RiichiCounts rest = counts;
        rest[std::size_t(pair)] -= 2;
        std::vector<MjSet> sets;
        std::vector<std::vector<MjSet>> readings;
        splitSets(rest, 0, sets, readings);
        for (const std::vector<MjSet>& reading : readings) {
            if (int(reading.size()) + meldCount != 4) continue;
            // Every place the winning tile may have completed: the pair or one of the concealed sets.
            std::vector<int> places;
            // -1 stands for the pair. With the runs 123 and 345, a winning 3 fits both: in the
            // first it fills an edge wait for 2 more fu, in the second a two-sided wait. Both are
            // scored, and keep takes the better.
            if (pair == winKind) places.push_back(-1);
            for (std::size_t index = 0; index < reading.size(); ++index) {
                const MjSet& set = reading[index];
                if (set.triplet ? set.kind == winKind : winKind >= set.kind && winKind <= set.kind + 2) places.push_back(int(index));
            }
            for (int place : places) {
                std::vector<MjYaku> yaku = common;
                int fu = 20;
                int triplets = 0;
                // Adds the yaku of an honour triplet or kan; other kinds add nothing. A wind that
                // is both the round's and the seat's gets both entries, two han in all.
                auto honourYaku = [&](int kind) {
                    if (kind == 31) yaku.push_back({"翻牌 白", "haku", 1});
                    if (kind == 32) yaku.push_back({"翻牌 發", "hatsu", 1});
                    if (kind == 33) yaku.push_back({"翻牌 中", "chun", 1});
                    const auto round = std::size_t(win.roundWind), own = std::size_t(win.seatWind);
                    if (kind == 27 + win.roundWind) yaku.push_back({kRoundWindNames[round], kRoundWindIds[round], 1});
                    if (kind == 27 + win.seatWind) yaku.push_back({kSeatWindNames[own], kSeatWindIds[own], 1});
                };
                for (std::size_t index = 0; index < reading.size(); ++index) {
                    const MjSet& set = reading[index];
                    if (!set.triplet) continue;
                    ++triplets;
                    // A triplet finished by another seat's discard earns fu like an open one,
                    // though the hand still counts as closed. A triplet of nines gives 4 * 2 = 8
                    // fu by tsumo and 4 by ron.
                    const bool openByRon = !win.tsumo && int(index) == place;
                    fu += (isTerminal(set.kind) ? 4 : 2) * (openByRon ? 1 : 2);
                    honourYaku(set.kind);
                }
                for (const MeldShape& meld : melds) {
                    if (meld.run) continue;
                    ++triplets;
                    const int kind = kindOf(meld.tiles[0]);
                    // A kan is worth four times its triplet: a concealed kan of nines gives 4 * 2
                    // * 4 = 32 fu, an open kan of fives 2 * 1 * 4 = 8.
                    const int unit = (isTerminal(kind) ? 4 : 2) * (meld.open ? 1 : 2);
                    fu += meld.tiles.size() == 4 ? unit * 4 : unit;
                    honourYaku(kind);
                }
                if (triplets == 4) yaku.push_back({"対々和", "toitoi", 2});
                // A dragon pair adds 2 fu. A pair of a wind that is both the round's and the
                // seat's adds 2 twice.
                if (pair >= 31) fu += 2;
                if (pair == 27 + win.roundWind) fu += 2;
                if (pair == 27 + win.seatWind) fu += 2;
                bool twoSided = false;
                if (place >= 0 && !reading[std::size_t(place)].triplet) {
                    const int start = reading[std::size_t(place)].kind;
                    const int offset = winKind - start;
                    // The winning tile stood at an open end of two neighbours. Offset 0 fails for
                    // 789, since 89 waits on the 7 alone; offset 2 fails for 123, since 12 waits
                    // on the 3 alone. Offset 1 is the middle tile.
                    twoSided = (offset == 0 && start % 9 != 6) || (offset == 2 && start % 9 != 0);
                }
                // A wait on the pair, the middle or the edge adds 2 fu.
                const bool shapeFu = place == -1 || (place >= 0 && !reading[std::size_t(place)].triplet && !twoSided);
                if (shapeFu) fu += 2;
                if (win.tsumo) fu += 2;
                else if (closed) fu += 10;
                // Rounded up to the next ten and at least 30: 20 + 2 for a tsumo makes 22 and
                // becomes 30, while 32 becomes 40.
                fu = std::max(30, (fu + 9) / 10 * 10);
                keep(finish(yaku, fu));
            }
        }
    }
    return best;
}

// Rounds a payment up to whole hundreds: 7680 becomes 7700, and 7700 stays.
std::int64_t up100(std::int64_t points) { return (points + 99) / 100 * 100; }

// ---- the table -----------------------------------------------------------------------------------------

class MjTable {
public:
    // The table keeps its whole state in its own copy of the position. Methods read from that JSON
    // and write back to it, so each one sees what the previous one stored, and the order of writes
    // matters wherever one method calls another.
    explicit MjTable(Json position) : p_(std::move(position)) {}

    // Callers move the finished position out through this reference, after which the table has no
    // state left to work on.
    [[nodiscard]] Json& json() { return p_; }
    [[nodiscard]] const Json& json() const { return p_; }
    [[nodiscard]] std::string phase() const { return p_.value("phase", std::string()); }
    [[nodiscard]] std::string stage() const { return p_.value("stage", std::string()); }
    [[nodiscard]] bool playing() const { return p_.value("status", std::string()) == "playing" && stage() == "play"; }
    [[nodiscard]] int turn() const { return p_.value("turn", 0); }
    [[nodiscard]] int dealer() const { return p_.value("dealer", 0); }
    // at() throws when the list is missing or too short. applyAt answers that with a refusal,
    // advance with no step and view with a reduced position.
    [[nodiscard]] Tiles hand(int seat) const { return tilesOf(p_.at("hands").at(std::size_t(seat))); }
    [[nodiscard]] Tiles melds(int seat) const { return tilesOf(p_.at("melds").at(std::size_t(seat))); }
    [[nodiscard]] Tiles river(int seat) const { return tilesOf(p_.at("rivers").at(std::size_t(seat))); }
    [[nodiscard]] Tiles wall() const { return tilesOf(p_.at("wall")); }
    [[nodiscard]] std::optional<std::string> drawTile() const
    {
        const Json* drawn = jsonMember(p_, "draw_tile");
        return drawn && drawn->is_string() ? std::optional<std::string>(drawn->get<std::string>()) : std::nullopt;
    }
    [[nodiscard]] bool riichi(int seat) const { return flagAt(p_, "riichi", seat); }
    // The dealer is 0, east, and the others follow in turn order: with dealer 2, seat 1 is (1 - 2
    // + 4) % 4 = 3, north.
    [[nodiscard]] int windOf(int seat) const { return (seat - dealer() + kSeats) % kSeats; }
    [[nodiscard]] int kans() const { return p_.value("kans", 0); }
    [[nodiscard]] Tiles indicators() const
    {
        // The dead wall's fourteen tiles are laid out as 0 to 4 indicators, 5 to 9 ura indicators
        // and 10 to 13 replacement draws. One indicator shows at the start and one more per kan;
        // the choices stop at four kans, which keeps this within the first five.
        const Tiles dead = tilesOf(p_.at("dead"));
        return Tiles(dead.begin(), dead.begin() + 1 + kans());
    }
    [[nodiscard]] Tiles uraIndicators() const
    {
        const Tiles dead = tilesOf(p_.at("dead"));
        return Tiles(dead.begin() + 5, dead.begin() + 6 + kans());
    }
    [[nodiscard]] bool closed(int seat) const
    {
        const Tiles list = melds(seat);
        return std::none_of(list.begin(), list.end(), [](const std::string& meld) { return shapeOf(meld).open; });
    }

    void setHand(int seat, Tiles tiles)
    {
        // View hides "hands" but shows "hand_counts", so a hand has to change through this method
        // for the two to agree.
        p_["hands"][std::size_t(seat)] = tiles;
        p_["hand_counts"][std::size_t(seat)] = int(tiles.size());
    }
    void moved(std::int64_t now) { p_["moved_at"] = now; }
    void deadline(std::int64_t at) { p_["deadline_at"] = at; }

    // Deals the hand the "round" map names: a shuffled wall, 14 tiles of dead wall, 13 each and the dealer's draw.
    void deal(GameRandom& random, std::int64_t now)
    {
        // 3 * 9 * 4 suit tiles and 7 * 4 honours make 136. The first copy of each five is spelled
        // with the digit 0, the red five.
        Tiles wall;
        for (const char suit : std::string("mps"))
            for (int digit = 1; digit <= 9; ++digit)
                for (int copy = 0; copy < 4; ++copy)
                    wall.push_back(std::string(1, suit) + char('0' + (digit == 5 && copy == 0 ? 0 : digit)));
        for (int digit = 1; digit <= 7; ++digit)
            for (int copy = 0; copy < 4; ++copy) wall.push_back(std::string("z") + char('0' + digit));
        std::shuffle(wall.begin(), wall.end(), random);
        // Set aside before anything is dealt: 136 - 14 leaves 122, the four hands take 52, and the
        // dealer's draw brings the wall from 70 to 69.
        const Tiles dead(wall.end() - 14, wall.end());
        wall.resize(wall.size() - 14);
        p_["dead"] = dead;
        p_["kans"] = 0;
        p_["hands"] = Json::array();
        p_["hand_counts"] = Json::array();
        p_["rivers"] = Json::array();
        p_["melds"] = Json::array();
        for (int seat = 0; seat < kSeats; ++seat) {
            p_["hands"].push_back(Json::array());
            p_["hand_counts"].push_back(0);
            p_["rivers"].push_back(Json::array());
            p_["melds"].push_back(Json::array());
        }
        for (int seat = 0; seat < kSeats; ++seat) {
            // The first thirteen tiles go to the dealer, the next ones to the seats after it.
            const int taker = (dealer() + seat) % kSeats;
            setHand(taker, riichiSorted(Tiles(wall.begin() + seat * 13, wall.begin() + (seat + 1) * 13)));
        }
        wall.erase(wall.begin(), wall.begin() + 52);
        p_["wall"] = wall;
        p_["riichi"] = std::vector<bool>(kSeats, false);
        p_["skip_ron"] = std::vector<bool>(kSeats, false);
        p_["ready"] = std::vector<bool>(kSeats, false);
        p_["riichi_pending"] = Json();
        p_["window"] = Json::array();
        p_["answers"] = Json::array({Json(), Json(), Json(), Json()});
        p_["result"] = Json();
        p_["stage"] = "play";
        p_["calls"] = false;
        p_["winds"] = Json::array();
        for (int seat = 0; seat < kSeats; ++seat) p_["winds"].push_back(windOf(seat));
        // Needs "dead" and "kans" from above. The draw comes last, since it takes from the stored
        // wall and sets the turn, the phase and the deadline.
        p_["dora"] = indicators();
        draw(dealer(), false, now);
    }

    // The seat draws from the wall (or the dead wall after a kan) and must act.
    void draw(int seat, bool replacement, std::int64_t now)
    {
        Tiles wall = this->wall();
        std::string tile;
        if (replacement) {
            const Tiles dead = tilesOf(p_.at("dead"));
            // The kan being replaced must already be counted: the first kan takes tile 10, the
            // fourth tile 13.
            tile = dead.at(std::size_t(10 + kans() - 1));
            wall.pop_back(); // the dead wall stays at fourteen tiles
        } else {
            // The wall must not be empty here. resolveWindow ends the hand before it would draw
            // from an empty wall.
            tile = wall.front();
            wall.erase(wall.begin());
        }
        p_["wall"] = wall;
        p_["remaining"] = int(wall.size());
        Tiles hand = this->hand(seat);
        // The drawn tile stays last and the hand unsorted until the discard: tsumoScore, choicesOf
        // and discard take it off with pop_back. Sorting here would make them remove another tile.
        hand.push_back(tile);
        setHand(seat, hand);
        p_["draw_tile"] = tile;
        p_["turn"] = seat;
        p_["phase"] = "zimo";
        p_["window"] = Json::array();
        p_["answers"] = Json::array({Json(), Json(), Json(), Json()});
        moved(now);
        deadline(now + kTurnMillis);
    }

    // After a chi or pon: the caller discards without drawing.
    void callerTurn(int seat, std::int64_t now)
    {
        // Without a drawn tile choicesOf offers discards alone, because riichi, tsumo, kan and the
        // abort all ask for one.
        p_["draw_tile"] = Json();
        p_["turn"] = seat;
        p_["phase"] = "zimo";
        p_["window"] = Json::array();
        p_["answers"] = Json::array({Json(), Json(), Json(), Json()});
        moved(now);
        deadline(now + kTurnMillis);
    }

    // ---- choices ----

    [[nodiscard]] MjWinContext winContext(int seat, Tiles concealed, std::string winTile, bool tsumo) const
    {
        // The concealed tiles must come without the winning one, as scoreWin adds it itself. The
        // rest is read from the table as it stands, so the indicators include those turned by kans
        // in this hand.
        MjWinContext win;
        win.concealed = std::move(concealed);
        win.winTile = std::move(winTile);
        win.melds = melds(seat);
        win.tsumo = tsumo;
        win.riichi = riichi(seat);
        win.dealer = seat == dealer();
        win.roundWind = p_.at("round").value("wind", 0);
        win.seatWind = windOf(seat);
        win.dora = indicators();
        win.ura = uraIndicators();
        return win;
    }

    [[nodiscard]] std::optional<MjScore> tsumoScore(int seat) const
    {
        // None after a chi or pon, so the claimed tile cannot count as a tsumo.
        const std::optional<std::string> drawn = drawTile();
        if (!drawn) return std::nullopt;
        Tiles hand = this->hand(seat);
        hand.pop_back();
        return scoreWin(winContext(seat, hand, *drawn, true));
    }

    [[nodiscard]] RiichiSight sightOf(int seat) const
    {
        // Gathers the tiles the seat can see: indicators, all melds, its own hand and all rivers.
        // A claimed discard stays in the river with a mark at its end and also stands in the
        // claimer's meld, so it is left out here and counts once.
        Tiles meldTiles, riverTiles;
        for (int other = 0; other < kSeats; ++other) {
            for (const std::string& meld : melds(other))
                for (const std::string& tile : shapeOf(meld).tiles) meldTiles.push_back(tile);
            for (const std::string& text : river(other)) {
                const char last = text.back();
                if (last != '+' && last != '=' && last != '-') riverTiles.push_back(riichiBase(text));
            }
        }
        return RiichiSight(indicators(), meldTiles, hand(seat), riverTiles);
    }

    // Furiten of a waiting hand: a wait the seat discarded itself, or a ron it let pass.
    [[nodiscard]] bool furiten(int seat) const
    {
        if (flagAt(p_, "skip_ron", seat)) return true;
        const std::optional<std::vector<RiichiWait>> waits = riichiWaitsNow(hand(seat), int(melds(seat).size()), sightOf(seat));
        if (!waits) return false;
        std::set<std::string> discarded;
        // Claimed discards are included, since a claim just adds a mark to the river entry. One
        // discarded wait bars ron on all of them: waiting on m3 and m6 with m3 in the river bars
        // m6 as well.
        for (const std::string& text : river(seat)) discarded.insert(riichiKey5(riichiBase(text)));
        return std::any_of(waits->begin(), waits->end(), [&](const RiichiWait& wait) { return discarded.contains(wait.tile); });
    }

    [[nodiscard]] std::optional<MjScore> ronScore(int seat, const std::string& tile) const
    {
        // Furiten bars a ron and not a tsumo, which is why tsumoScore does not ask for it.
        if (furiten(seat)) return std::nullopt;
        return scoreWin(winContext(seat, hand(seat), tile, false));
    }

    // The discard texts of the seat on turn: every tile held, the drawn one marked "_".
    [[nodiscard]] Tiles discardTexts(int seat) const
    {
        Tiles hand = this->hand(seat);
        const std::optional<std::string> drawn = drawTile();
        // After riichi the hand may not change, so the drawn tile is the one discard left.
        if (riichi(seat) && drawn) return {*drawn + "_"};
        Tiles texts;
        // The drawn tile is last and handled apart; equal tiles are listed once. With m5 in the
        // hand and another m5 drawn, both "m5" and "m5_" are offered, so the river can show which
        // one was played.
        const std::size_t plain = drawn ? hand.size() - 1 : hand.size();
        for (std::size_t index = 0; index < plain; ++index)
            if (std::find(texts.begin(), texts.end(), hand[index]) == texts.end()) texts.push_back(hand[index]);
        if (drawn) texts.push_back(*drawn + "_");
        return texts;
    }

    [[nodiscard]] Json choicesOf(int seat) const
    {
        // The one list of what a seat may do: applyTo accepts game moves from it, view shows it
        // and computerMove picks from it. A change of the rules here reaches all three. An empty
        // list means the seat has nothing to do now.
        Json choices = Json::array();
        if (seat < 0 || seat >= kSeats || p_.value("status", std::string()) != "playing") return choices;
        if (stage() == "result") {
            if (!flagAt(p_, "ready", seat)) choices.push_back(Json{{"type", "next"}});
            return choices;
        }
        if (stage() != "play") return choices;
        const std::string phase = this->phase();
        if (phase == "zimo") {
            if (turn() != seat) return choices;
            const Tiles discards = discardTexts(seat);
            for (const std::string& tile : discards) choices.push_back(Json{{"type", "discard"}, {"tile", tile}});
            const std::optional<std::string> drawn = drawTile();
            const Tiles hand = this->hand(seat);
            const int meldCount = int(melds(seat).size());
            // Riichi needs a drawn tile, a closed hand, the 1000 points of the stick and at least
            // four tiles in the wall.
            if (drawn && !riichi(seat) && closed(seat) && p_.at("scores").at(std::size_t(seat)).get<int>() >= 1000
                && wall().size() >= 4) {
                for (const std::string& tile : discards) {
                    // Each discard is tried on a copy of the hand, and riichi is offered for those
                    // that leave it waiting. A text longer than two characters is the drawn tile,
                    // the last in the hand.
                    Tiles rest = hand;
                    const std::string base = riichiBase(tile);
                    if (tile.size() > 2) rest.pop_back();
                    else rest.erase(std::find(rest.begin(), rest.end(), base));
                    if (riichiWaitsNow(rest, meldCount, sightOf(seat))) choices.push_back(Json{{"type", "riichi"}, {"tile", tile}});
                }
            }
            if (const auto score = tsumoScore(seat); score) choices.push_back(Json{{"type", "tsumo"}});
            // Each kan takes one of four replacement tiles and one tile off the end of the wall,
            // hence the limit of four and the check for an empty wall.
            if (drawn && !riichi(seat) && kans() < 4 && !wall().empty()) {
                const RiichiCounts counts = riichiCounts(hand);
                for (int kind = 0; kind < kRiichiKinds; ++kind) {
                    if (counts[std::size_t(kind)] != 4) continue;
                    Tiles four;
                    for (const std::string& tile : hand)
                        if (kindOf(tile) == kind) four.push_back(tile);
                    choices.push_back(Json{{"type", "kan"}, {"meld", std::string(1, four[0][0]) + digitsOf(four)}});
                }
                for (const std::string& meld : melds(seat)) {
                    const MeldShape shape = shapeOf(meld);
                    // Just an open triplet can grow into a kan. The new text is the old one plus a
                    // digit, "p777=" becoming "p777=7", and declareKan takes it apart the same
                    // way.
                    if (shape.run || shape.tiles.size() != 3 || !shape.open) continue;
                    for (const std::string& tile : hand)
                        if (kindOf(tile) == kindOf(shape.tiles[0])) {
                            choices.push_back(Json{{"type", "kan"}, {"meld", meld + tile[1]}});
                            break;
                        }
                }
            }
            // Offered on the seat's first turn and only while no seat has claimed or declared a
            // kan. The set counts different kinds, so duplicates do not help to reach nine.
            if (drawn && river(seat).empty() && !p_.value("calls", false)) {
                std::set<int> orphans;
                for (const std::string& tile : hand)
                    if (isTerminal(kindOf(tile))) orphans.insert(kindOf(tile));
                if (orphans.size() >= 9) choices.push_back(Json{{"type", "abort"}});
            }
            return choices;
        }
        if (phase != "dapai" && phase != "gang") return choices;
        // An answer is final: a seat that has given one gets no further choices in this window.
        if (!p_.at("answers").at(std::size_t(seat)).is_null()) return choices;
        const Json& window = p_.at("window");
        if (std::find(window.begin(), window.end(), Json(seat)) == window.end()) return choices;
        return callChoices(seat);
    }

    // The tile a call window is about.
    [[nodiscard]] std::string calledTile() const { return p_.value("called_tile", std::string()); }

    [[nodiscard]] Json callChoices(int seat) const
    {
        Json choices = Json::array();
        // During a window the turn still names the seat that discarded or declared the kan.
        const int from = turn();
        if (seat == from) return choices;
        const std::string tile = calledTile();
        if (ronScore(seat, tile)) choices.push_back(Json{{"type", "ron"}});
        // In the "gang" phase a ron is the one call possible. A riichi hand may not change, and a
        // discard with the wall empty can be won but not claimed.
        if (phase() == "dapai" && !riichi(seat) && !wall().empty()) {
            const Tiles hand = this->hand(seat);
            const int kind = kindOf(tile);
            Tiles same;
            for (const std::string& held : hand)
                if (kindOf(held) == kind) same.push_back(held);
            const char mark = markFrom(seat, from);
            // Chi is for the next seat in turn and for suit tiles.
            if (seat == (from + 1) % kSeats && kind < 27) {
                // Every run the tile completes, once per distinct pair of held tiles (a red five apart).
                std::set<std::string> seen;
                for (int start = kind - 2; start <= kind; ++start) {
                    // Drops runs that leave the suit. For kind 8, a nine, just start 6 stays; for
                    // kind 9, the one of the next suit, starts 7 and 8 fall below 9 and are
                    // dropped.
                    if (start < (kind / 9) * 9 || start + 2 > (kind / 9) * 9 + 8) continue;
                    // Grows every combination of held tiles for the two other places. Claiming m3
                    // with m4, m5 and m0 in hand gives two melds, one with the plain and one with
                    // the red five. If a needed kind is not held, codes is empty, the options
                    // become empty and no meld is offered.
                    std::vector<Tiles> options{{}};
                    for (int other = start; other <= start + 2; ++other) {
                        if (other == kind) continue;
                        std::set<std::string> codes;
                        for (const std::string& held : hand)
                            if (kindOf(held) == other) codes.insert(held);
                        std::vector<Tiles> grown;
                        for (const Tiles& option : options)
                            for (const std::string& code : codes) {
                                Tiles next = option;
                                next.push_back(code);
                                grown.push_back(next);
                            }
                        options = grown;
                    }
                    for (const Tiles& option : options) {
                        // In a chi the claimed digit stands first, followed by the mark: claiming
                        // m3 with m4 and m5 gives "m3-45".
                        const std::string meld = std::string(1, tile[0]) + tile[1] + mark + digitsOf(option);
                        if (seen.insert(meld).second) choices.push_back(Json{{"type", "chi"}, {"meld", meld}});
                    }
                }
            }
            if (same.size() >= 2) {
                // A pon with a red five when one is held, else with two plain tiles.
                Tiles two = riichiSorted(same);
                two.resize(2);
                // In a pon or kan the claimed digit stands after the held ones, just before the
                // mark.
                choices.push_back(Json{{"type", "pon"}, {"meld", std::string(1, tile[0]) + digitsOf(two) + tile[1] + mark}});
            }
            if (same.size() == 3 && kans() < 4)
                choices.push_back(Json{{"type", "kan"}, {"meld", std::string(1, tile[0]) + digitsOf(same) + tile[1] + mark}});
        }
        // Pass is added only beside a real call. A seat with an empty list is left out of the
        // window, so the game does not wait for it.
        if (!choices.empty()) choices.push_back(Json{{"type", "pass"}});
        return choices;
    }

    // ---- actions ----

    void discard(int seat, const std::string& text, bool declare, std::int64_t now)
    {
        Tiles hand = this->hand(seat);
        const std::string tile = riichiBase(text);
        // The "_" says which copy to remove: the drawn one at the end, even if an equal tile is
        // held. The hand is sorted after that.
        const bool tsumogiri = text.size() > 2 && text[2] == '_';
        if (tsumogiri) hand.pop_back();
        else hand.erase(std::find(hand.begin(), hand.end(), tile));
        setHand(seat, riichiSorted(hand));
        std::string river = tile + (tsumogiri ? "_" : "");
        if (declare) {
            // The river entry gets a "*", and the riichi flag is set at once. The stick is merely
            // noted as pending, because a ron on this very tile saves it.
            river += "*";
            p_["riichi"][std::size_t(seat)] = true;
            p_["riichi_pending"] = seat;
        }
        p_["rivers"][std::size_t(seat)].push_back(river);
        // A ron let pass bars the seat until its own next discard; once it is in riichi, the bar
        // is no longer lifted.
        if (!riichi(seat)) p_["skip_ron"][std::size_t(seat)] = false;
        p_["draw_tile"] = Json();
        // Must be stored before the window opens, because callChoices reads it. The turn stays on
        // the discarder until the window is resolved.
        p_["called_tile"] = tile;
        openWindow("dapai", now);
    }

    void openWindow(const char* phase, std::int64_t now)
    {
        // Set before the loop below, since callChoices offers different calls for "dapai" and
        // "gang".
        p_["phase"] = phase;
        p_["answers"] = Json::array({Json(), Json(), Json(), Json()});
        Json window = Json::array();
        p_["window"] = Json::array({0, 1, 2, 3});
        for (int seat = 0; seat < kSeats; ++seat)
            if (seat != turn() && !callChoices(seat).empty()) window.push_back(seat);
        p_["window"] = window;
        moved(now);
        deadline(now + kCallMillis);
        // If nobody can call, the window is resolved in the same step, and the position handed
        // back already has the next draw or the end of the hand.
        if (window.empty()) resolveWindow(now);
    }

    void answer(int seat, const Json& action, std::int64_t now)
    {
        p_["answers"][std::size_t(seat)] = action;
        // Letting a winning tile go, by a pass or by another call, makes the seat furiten. A pass
        // without a possible ron has no such effect.
        const bool couldRon = ronScore(seat, calledTile()).has_value();
        if (couldRon && action.value("type", std::string()) != "ron") p_["skip_ron"][std::size_t(seat)] = true;
        // The window stays open until all its seats have answered, even if one has already said
        // ron, since a second seat may win on the same tile.
        for (const Json& waiting : p_.at("window"))
            if (p_.at("answers").at(waiting.get<std::size_t>()).is_null()) return moved(now);
        resolveWindow(now);
    }

    // Every seat of the window answered: wins first, then a pon or kan, then a chi, else the next draw.
    void resolveWindow(std::int64_t now)
    {
        const int from = turn();
        std::vector<int> rons;
        std::optional<std::pair<int, Json>> call;
        // Going round from the seat after the discarder puts the winners in turn order, and
        // winHand gives the repeats and sticks to the first of them.
        for (int step = 1; step < kSeats; ++step) {
            const int seat = (from + step) % kSeats;
            const Json& answer = p_.at("answers").at(std::size_t(seat));
            if (!answer.is_object()) continue;
            const std::string type = answer.value("type", std::string());
            // The next seat alone can chi, so a chi is met first and then replaced if a later seat
            // has a pon or kan.
            if (type == "ron") rons.push_back(seat);
            else if ((type == "pon" || type == "kan") && (!call || call->second.value("type", "") == "chi")) call = {seat, answer};
            else if (type == "chi" && !call) call = {seat, answer};
        }
        // Wins come before settleRiichi, so a riichi tile that is won on costs no stick.
        if (!rons.empty()) return winHand(rons, from, false, now);
        // Nobody robbed the added kan, so its declarer, still on turn, draws the replacement.
        if (phase() == "gang") return draw(from, true, now);
        settleRiichi();
        if (call) return claim(call->first, call->second, now);
        // Tested after wins and calls, so the last discard can still be won before the hand is
        // drawn.
        if (wall().empty()) return exhaustiveDraw(now);
        draw((from + 1) % kSeats, false, now);
    }

    // A riichi whose tile went by without a win puts its stick on the table.
    void settleRiichi()
    {
        // Does nothing when no riichi is pending. Otherwise 1000 points move to the table, 25000
        // becoming 24000, and the pending seat is cleared so the stick is paid once. This happens
        // even if the tile is then claimed.
        const std::optional<int> seat = refereeInt(p_, "riichi_pending");
        if (!seat) return;
        p_["scores"][std::size_t(*seat)] = p_.at("scores").at(std::size_t(*seat)).get<int>() - 1000;
        p_["round"]["riichi_sticks"] = p_.at("round").value("riichi_sticks", 0) + 1;
        p_["riichi_pending"] = Json();
    }

    void claim(int seat, const Json& action, std::int64_t now)
    {
        const int from = turn();
        const std::string meld = action.value("meld", std::string());
        const std::string tile = calledTile();
        // The claimed tile leaves the river marked by the claimer's direction.
        Json& river = p_["rivers"][std::size_t(from)];
        // Here the mark is seen from the discarder: a tile of seat 0 taken by seat 1 gets "+". It
        // must be the last character, because sightOf looks there for claimed tiles.
        river.back() = river.back().get<std::string>() + markFrom(from, seat);
        Tiles hand = this->hand(seat);
        MeldShape shape = shapeOf(meld);
        // The meld text names the claimed tile along with the held ones, so one copy equal to it
        // is skipped and the others leave the hand. For a pon of m5 spelled "m555=", the first m5
        // is skipped and two are erased. Those tiles are in the hand because callChoices built the
        // text from it.
        bool claimedRemoved = false;
        for (const std::string& used : shape.tiles) {
            if (!claimedRemoved && used == tile) {
                claimedRemoved = true;
                continue;
            }
            hand.erase(std::find(hand.begin(), hand.end(), used));
        }
        setHand(seat, hand);
        p_["melds"][std::size_t(seat)].push_back(meld);
        p_["calls"] = true;
        if (shape.tiles.size() == 4) {
            // The count goes up first: indicators() turns one tile more by it, and draw finds the
            // replacement tile by it.
            p_["kans"] = kans() + 1;
            p_["dora"] = indicators();
            return draw(seat, true, now);
        }
        callerTurn(seat, now);
    }

    void declareKan(int seat, const std::string& meld, std::int64_t now)
    {
        Tiles hand = this->hand(seat);
        const MeldShape shape = shapeOf(meld);
        // A concealed kan counts as a call here as well and ends the nine-terminals abort for all
        // seats.
        p_["calls"] = true;
        // No mark means a concealed kan. It opens no window, so it cannot be robbed and the
        // replacement is drawn at once.
        if (!shape.open) {
            for (const std::string& tile : shape.tiles) hand.erase(std::find(hand.begin(), hand.end(), tile));
            setHand(seat, riichiSorted(hand));
            p_["melds"][std::size_t(seat)].push_back(meld);
            p_["kans"] = kans() + 1;
            p_["dora"] = indicators();
            return draw(seat, true, now);
        }
        // An added kan: the pon it extends becomes the kan and the added tile may be robbed.
        const std::string added = std::string(1, meld[0]) + meld.back();
        // The last digit of the text is the added tile: "p777=7" takes p7 from the hand and
        // replaces the meld "p777=".
        hand.erase(std::find(hand.begin(), hand.end(), added));
        setHand(seat, riichiSorted(hand));
        Json& melds = p_["melds"][std::size_t(seat)];
        for (Json& existing : melds)
            if (existing.get<std::string>() == meld.substr(0, meld.size() - 1)) existing = meld;
        p_["kans"] = kans() + 1;
        p_["dora"] = indicators();
        // The hand has been sorted again, so its last tile is no longer known to be the drawn one.
        // The replacement is drawn once the window closes without a ron.
        p_["draw_tile"] = Json();
        p_["called_tile"] = added;
        openWindow("gang", now);
    }

    // ---- the hand's end ----

    [[nodiscard]] Json roundJson() const { return p_.at("round"); }

    void winHand(const std::vector<int>& winners, int from, bool tsumo, std::int64_t now)
    {
        // Clears a riichi declared on the tile that was won on, without taking its stick.
        p_["riichi_pending"] = Json();
        std::array<int, kSeats> payments{};
        Json wins = Json::array();
        // Both are read before the sticks are reset below, so the result can still report them.
        const int honba = p_.at("round").value("honba", 0);
        const int sticks = p_.at("round").value("riichi_sticks", 0);
        bool first = true;
        bool dealerWon = false;
        for (int seat : winners) {
            Tiles hand = this->hand(seat);
            std::string tile = tsumo ? *drawTile() : calledTile();
            if (tsumo) hand.pop_back();
            // A score is there because the win was offered only after the same calculation on the
            // same hand and tile gave one.
            const MjScore score = *scoreWin(winContext(seat, hand, tile, tsumo));
            const bool dealerWin = seat == dealer();
            dealerWon = dealerWon || dealerWin;
            std::array<int, kSeats> own{};
            std::int64_t points = 0;
            if (tsumo) {
                for (int other = 0; other < kSeats; ++other) {
                    if (other == seat) continue;
                    // Dealers pay and receive double. With base 1280 and a winner who is not the
                    // dealer, the dealer pays 2560 rounded to 2600 and the two others 1300 each,
                    // 5200 in all. Each share is rounded by itself, then 100 per repeat is added.
                    const std::int64_t share = up100(score.base * (dealerWin || other == dealer() ? 2 : 1));
                    points += share;
                    own[std::size_t(other)] -= int(share + 100 * honba);
                    own[std::size_t(seat)] += int(share + 100 * honba);
                }
            } else {
                // The discarder pays for everyone: base 1280 gives 5120, rounded to 5200, or 7680,
                // rounded to 7700, for a dealer. The 300 per repeat goes to the first winner
                // alone.
                points = up100(score.base * (dealerWin ? 6 : 4));
                const int bonus = first ? 300 * honba : 0;
                own[std::size_t(from)] -= int(points) + bonus;
                own[std::size_t(seat)] += int(points) + bonus;
            }
            // The sticks come from the table and not from a player, so the payments of such a hand
            // add up to 1000 per stick instead of zero.
            if (first) own[std::size_t(seat)] += 1000 * sticks;
            first = false;
            for (int other = 0; other < kSeats; ++other) payments[std::size_t(other)] += own[std::size_t(other)];
            Json yaku = Json::array();
            for (const MjYaku& y : score.yaku)
                yaku.push_back(Json{{"name", y.name}, {"id", y.id}, {"han", y.yakuman > 0 ? Json() : Json(y.han)}, {"yakuman", y.yakuman}});
            wins.push_back(Json{{"seat", seat},
                                {"from", tsumo ? Json() : Json(from)},
                                {"hand", riichiSorted(hand)},
                                {"melds", melds(seat)},
                                {"win_tile", tile},
                                {"yaku", yaku},
                                {"han", score.yakuman > 0 ? Json() : Json(score.han)},
                                {"fu", score.yakuman > 0 ? Json() : Json(score.fu)},
                                {"yakuman", score.yakuman},
                                {"points", points},
                                {"dora", indicators()},
                                {"ura_dora", riichi(seat) ? Json(uraIndicators()) : Json()},
                                {"payments", own}});
        }
        // Must come before endHand, which copies the round into the next one; otherwise the sticks
        // would be paid out again.
        p_["round"]["riichi_sticks"] = 0;
        Json result{{"kind", "win"}, {"honba", honba}, {"riichi_sticks", sticks}, {"wins", wins}, {"payments", payments},
                    {"name", Json()}, {"id", Json()}, {"tenpai", std::vector<bool>(kSeats, false)},
                    {"hands", Json::array({Json(), Json(), Json(), Json()})}};
        std::vector<int> winnerList = winners;
        endHand(result, winnerList, dealerWon, false, now);
    }

    void exhaustiveDraw(std::int64_t now)
    {
        std::array<bool, kSeats> tenpai{};
        int ready = 0;
        for (int seat = 0; seat < kSeats; ++seat) {
            tenpai[std::size_t(seat)] = riichiWaitsNow(hand(seat), int(melds(seat).size()), sightOf(seat)).has_value();
            ready += tenpai[std::size_t(seat)] ? 1 : 0;
        }
        std::array<int, kSeats> payments{};
        // The seats that are not ready pay 3000 in all to those that are: one ready seat gets 3000
        // and the others pay 1000 each, two get 1500 each, three get 1000 each. With none or four
        // ready nobody pays, which also avoids a division by zero.
        if (ready > 0 && ready < kSeats)
            for (int seat = 0; seat < kSeats; ++seat)
                payments[std::size_t(seat)] = tenpai[std::size_t(seat)] ? 3000 / ready : -3000 / (kSeats - ready);
        Json hands = Json::array();
        // Ready hands are laid open in the result; the others appear as null.
        for (int seat = 0; seat < kSeats; ++seat) hands.push_back(tenpai[std::size_t(seat)] ? Json(riichiSorted(hand(seat))) : Json());
        Json result{{"kind", "draw"}, {"honba", p_.at("round").value("honba", 0)}, {"riichi_sticks", p_.at("round").value("riichi_sticks", 0)},
                    {"wins", Json::array()}, {"payments", payments}, {"name", "荒牌平局"}, {"id", "exhaustive"},
                    {"tenpai", tenpai}, {"hands", hands}};
        endHand(result, {}, tenpai[std::size_t(dealer())], true, now);
    }

    void abortHand(std::int64_t now)
    {
        // Nobody pays. The two true flags passed on to endHand keep the dealer and add a repeat.
        Json result{{"kind", "draw"}, {"honba", p_.at("round").value("honba", 0)}, {"riichi_sticks", p_.at("round").value("riichi_sticks", 0)},
                    {"wins", Json::array()}, {"payments", std::vector<int>(kSeats, 0)}, {"name", "九種九牌"}, {"id", "kyuushu"},
                    {"tenpai", std::vector<bool>(kSeats, false)}, {"hands", Json::array({Json(), Json(), Json(), Json()})}};
        endHand(result, {}, true, true, now);
    }

    // Pays the hand, records it, and moves the counter on: the dealer keeps the seat after its win or
    // its ready draw, a draw adds a repeat, and the match ends after its last hand or when a seat busts.
    void endHand(const Json& result, const std::vector<int>& winners, bool dealerKeeps, bool drawn, std::int64_t now)
    {
        for (int seat = 0; seat < kSeats; ++seat)
            p_["scores"][std::size_t(seat)] = p_.at("scores").at(std::size_t(seat)).get<int>() + result.at("payments").at(std::size_t(seat)).get<int>();
        // Recorded before the counter moves, so the entry names the hand just played.
        p_["history"].push_back(Json{{"round", roundJson()}, {"kind", result.at("kind")}, {"name", result.at("name")},
                                     {"id", result.at("id")}, {"winners", winners}, {"payments", result.at("payments")}});
        p_["result"] = result;
        p_["phase"] = "";
        p_["draw_tile"] = Json();
        p_["window"] = Json::array();
        Json next = roundJson();
        next["index"] = next.value("index", 0) + 1;
        // A draw adds a repeat even when the dealer's seat moves on; a win by another seat sets
        // the repeats back to zero.
        if (dealerKeeps || drawn) next["honba"] = next.value("honba", 0) + 1;
        else next["honba"] = 0;
        bool over = false;
        // While the dealer keeps the seat, neither number nor wind moves and the match cannot be
        // over this way, so the last hand is repeated until the dealer loses it or a seat busts.
        if (!dealerKeeps) {
            int number = next.value("number", 1) + 1;
            int wind = next.value("wind", 0);
            // After the fourth hand of east, number 5 becomes hand 1 of wind 1. That ends an east
            // match, as 1 > 0, while "riichi_half" goes on until wind 2.
            if (number > 4) {
                number = 1;
                ++wind;
            }
            next["number"] = number;
            next["wind"] = wind;
            over = wind > (p_.value("rules", std::string()) == "riichi_half" ? 1 : 0);
        }
        bool bust = false;
        // A seat with exactly zero points plays on.
        for (int seat = 0; seat < kSeats; ++seat) bust = bust || p_.at("scores").at(std::size_t(seat)).get<int>() < 0;
        p_["next_round"] = next;
        if (over || bust) return finishMatch(bust ? "bust" : Json(), now);
        p_["stage"] = "result";
        // Computers count as ready from the start, so the next hand waits for the other seats or
        // for the deadline.
        p_["ready"] = p_.at("bots");
        moved(now);
        deadline(now + kResultMillis);
    }

    void finishMatch(const Json& reason, std::int64_t now)
    {
        std::array<int, kSeats> order{0, 1, 2, 3};
        const int first = p_.value("first_dealer", 0);
        // Equal scores are ranked in turn order from the match's first dealer: with first dealer
        // 2, seat 3 is placed ahead of seat 0.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int pa = p_.at("scores").at(std::size_t(a)).get<int>(), pb = p_.at("scores").at(std::size_t(b)).get<int>();
            if (pa != pb) return pa > pb;
            return (a - first + kSeats) % kSeats < (b - first + kSeats) % kSeats;
        });
        // The four values add up to 20. Four scores of 100000 in all, less 30000 each, come to
        // -20, so the final points sum to zero when no stick is left on the table.
        static constexpr std::array<double, kSeats> uma{35.0, 5.0, -5.0, -15.0};
        std::array<int, kSeats> ranks{};
        std::array<double, kSeats> pt{};
        for (int place = 0; place < kSeats; ++place) {
            const int seat = order[std::size_t(place)];
            ranks[std::size_t(seat)] = place + 1;
            // First place with 40000 points gets 10.0 + 35.0 = 45.0.
            pt[std::size_t(seat)] = (p_.at("scores").at(std::size_t(seat)).get<int>() - 30000) / 1000.0 + uma[std::size_t(place)];
        }
        p_["final"] = Json{{"ranks", ranks}, {"points", p_.at("scores")}, {"pt", pt}};
        p_["stage"] = "finished";
        p_["status"] = "finished";
        p_["reason"] = reason;
        p_["turn"] = Json();
        p_["deadline_at"] = Json();
        // Computers agree to a rematch in advance, so applyTo waits for the people alone.
        p_["rematch"] = p_.at("bots");
        moved(now);
    }

    void nextHand(GameRandom& random, std::int64_t now)
    {
        p_["round"] = p_.at("next_round");
        const Json& round = p_.at("round");
        // The dealer follows from the hand number: first dealer 2 and hand 4 give (2 + 4 - 1) % 4
        // = 1. It is set before the deal, which hands out tiles and winds from the dealer on.
        p_["dealer"] = (p_.value("first_dealer", 0) + round.value("number", 1) - 1) % kSeats;
        deal(random, now);
    }

    // ---- computers ----

    [[nodiscard]] std::vector<RiichiHint> hintsFor(int seat, const Json& choices) const
    {
        Tiles candidates;
        std::set<std::string> riichiTiles;
        // The candidates are the discard texts as offered, "_" included, so a hint's discard can
        // be matched with a choice again. Without a discard to make there are no hints.
        for (const Json& choice : choices) {
            if (choice.value("type", "") == "discard") candidates.push_back(choice.value("tile", std::string()));
            if (choice.value("type", "") == "riichi") riichiTiles.insert(choice.value("tile", std::string()));
        }
        if (candidates.empty()) return {};
        return riichiTenpaiHints(hand(seat), candidates, flagAt(p_, "skip_ron", seat), riichi(seat), int(melds(seat).size()),
                                 river(seat), riichiTiles, sightOf(seat));
    }

    // The move of a computer or trusted seat: win when offered, riichi when ready and closed, pon of a
    // dragon, otherwise the discard that keeps the most waits or the drawn tile.
    [[nodiscard]] std::optional<Json> computerMove(int seat) const
    {
        // The move is picked from the offered choices, so it passes the comparison in applyTo.
        const Json choices = choicesOf(seat);
        if (choices.empty()) return std::nullopt;
        auto find = [&choices](const char* type) -> std::optional<Json> {
            for (const Json& choice : choices)
                if (choice.value("type", "") == type) return choice;
            return std::nullopt;
        };
        // These belong to different moments, the pause after a hand, the own turn and a call
        // window, so their order does not matter. An offered win is taken.
        for (const char* type : {"next", "tsumo", "ron"})
            if (auto choice = find(type)) return choice;
        // A pass is offered in call windows only. Chi, kan and every pon but a dragon's are
        // declined.
        if (find("pass")) {
            if (auto pon = find("pon"); pon && kindOf(calledTile()) >= 31) return pon;
            return find("pass");
        }
        const std::vector<RiichiHint> hints = hintsFor(seat, choices);
        // The comparison below is strict, so of equal hints the first stays. A riichi on the best
        // discard is preferred to the plain discard of the same tile.
        const RiichiHint* best = nullptr;
        for (const RiichiHint& hint : hints)
            if (!best || hint.total() > best->total()) best = &hint;
        if (best) {
            for (const Json& choice : choices)
                if (choice.value("type", "") == "riichi" && choice.value("tile", "") == best->discard) return choice;
            for (const Json& choice : choices)
                if (choice.value("type", "") == "discard" && choice.value("tile", "") == best->discard) return choice;
        }
        // No discard leaves the hand waiting, so the drawn tile goes. After a chi or pon there is
        // none, and the first discard offered is taken.
        for (const Json& choice : choices)
            if (choice.value("type", "") == "discard" && choice.value("tile", std::string()).ends_with("_")) return choice;
        return find("discard");
    }

private:
    Json p_;
};

Json newMatch(const std::vector<bool>& computers, const std::string& rules, int match, GameRandom& random, std::int64_t now)
{
    std::vector<bool> bots = computers;
    // Seats beyond the given flags are filled as people, and flags beyond four are cut off.
    bots.resize(kSeats, false);
    const int first = int(random.below(kSeats));
    Json position{{"v", 2},
                  {"status", "playing"},
                  {"stage", "play"},
                  {"rules", rules},
                  {"match", match},
                  {"first_dealer", first},
                  {"dealer", first},
                  {"scores", std::vector<int>(kSeats, kStartPoints)},
                  {"round", Json{{"wind", 0}, {"number", 1}, {"honba", 0}, {"riichi_sticks", 0}, {"index", 0}}},
                  {"bots", bots},
                  {"trusted", std::vector<bool>(kSeats, false)},
                  {"left", std::vector<bool>(kSeats, false)},
                  {"rematch", std::vector<bool>(kSeats, false)},
                  {"history", Json::array()},
                  {"final", Json()},
                  {"reason", Json()}};
    // The fields of the single hand, such as the wall, the hands, the winds and the phase, are
    // written by deal, which reads the dealer set above.
    MjTable table(std::move(position));
    table.deal(random, now);
    return std::move(table.json());
}

bool sameChoice(const Json& choice, const Json& action)
{
    // A key that neither side has compares as null with null. Other members of the action are
    // ignored.
    for (const char* key : {"type", "tile", "meld"})
        if (choice.value(key, Json()) != action.value(key, Json())) return false;
    return true;
}

Json applyTo(const Json& position, int seat, const Json& action, const GameMoment& moment)
{
    if (seat < 0 || seat >= kSeats) throw MjRefusal("Only a player can play");
    const std::string type = action.value("type", std::string());
    const std::int64_t now = moment.nowMillis;
    MjTable table(position);
    if (type == "rematch") {
        // A rematch is the one action taken after the end of a match and is refused before it.
        if (position.value("status", std::string()) == "playing") throw MjRefusal("The match is still running");
        Json& wishes = table.json()["rematch"];
        wishes[std::size_t(seat)] = true;
        // Until the last person agrees, the wish is just recorded in the finished position.
        for (int other = 0; other < kSeats; ++other)
            if (!flagAt(table.json(), "rematch", other) && !flagAt(table.json(), "bots", other)) return std::move(table.json());
        std::vector<bool> computers;
        // The computers keep their seats; scores, first dealer and history start anew under the
        // next match number.
        for (int other = 0; other < kSeats; ++other) computers.push_back(flagAt(position, "bots", other));
        return newMatch(computers, position.value("rules", std::string("riichi_east")), position.value("match", 1) + 1, moment.random, now);
    }
    if (position.value("status", std::string()) != "playing") throw MjRefusal("The match is over");
    if (type == "trust" || type == "untrust") {
        // Handled before the choices, so a player can switch at any time, on turn or not. Setting
        // moved_at lets an automatic seat wait its second from here on.
        table.json()["trusted"][std::size_t(seat)] = type == "trust";
        table.moved(now);
        return std::move(table.json());
    }
    const Json choices = table.choicesOf(seat);
    const auto chosen = std::find_if(choices.begin(), choices.end(), [&action](const Json& choice) { return sameChoice(choice, action); });
    if (chosen == choices.end()) throw MjRefusal(choices.empty() ? "Nothing to do now" : "That is not one of your choices");
    // From here on the offered choice is used in place of the action sent, so extra members of an
    // action do not end up in the stored answers.
    const Json choice = *chosen;
    if (type == "next") {
        table.json()["ready"][std::size_t(seat)] = true;
        table.moved(now);
        // The next hand is dealt when the last seat is ready; until then the flag is all that
        // changes.
        for (int other = 0; other < kSeats; ++other)
            if (!flagAt(table.json(), "ready", other)) return std::move(table.json());
        table.nextHand(moment.random, now);
        return std::move(table.json());
    }
    const std::string phase = table.phase();
    // In a window a choice is only an answer. What becomes of it is decided by resolveWindow once
    // all answers are in, so even a ron goes this way.
    if (phase == "dapai" || phase == "gang") {
        table.answer(seat, choice, now);
        return std::move(table.json());
    }
    if (type == "discard" || type == "riichi") table.discard(seat, choice.value("tile", std::string()), type == "riichi", now);
    else if (type == "tsumo") table.winHand({seat}, seat, true, now);
    else if (type == "kan") table.declareKan(seat, choice.value("meld", std::string()), now);
    else if (type == "abort") table.abortHand(now);
    return std::move(table.json());
}

// The seats whose move is awaited now.
std::vector<int> awaited(const Json& position)
{
    // The pause after a hand waits for all seats not yet ready, a turn for one seat, and a window
    // for those that have not answered.
    std::vector<int> seats;
    const MjTable table(position);
    const std::string stage = table.stage();
    if (stage == "result") {
        for (int seat = 0; seat < kSeats; ++seat)
            if (!flagAt(position, "ready", seat)) seats.push_back(seat);
        return seats;
    }
    if (stage != "play") return seats;
    const std::string phase = table.phase();
    if (phase == "zimo") return {table.turn()};
    for (const Json& seat : position.value("window", Json::array()))
        if (position.at("answers").at(seat.get<std::size_t>()).is_null()) seats.push_back(seat.get<int>());
    return seats;
}

// View shows every other member of the position to all viewers, so a new member that must stay
// secret has to be listed here. The viewer's own hand, drawn tile and choices are added back under
// names of their own.
const std::set<std::string> kHidden{"hands", "wall", "dead", "draw_tile", "answers", "window", "skip_ron", "moved_at",
                                    "first_dealer", "riichi_pending", "next_round", "kans", "calls", "called_tile", "ready",
                                    "timeouts"};

} // namespace
} // namespace mjref

Json RiichiReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // A table without computers. A negative number of seats is taken as zero, and newMatch fills
    // the flags up to four anyway.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json RiichiReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    using namespace mjref;
    // Whatever is not "half" is played as an east match; optionsRefusal is the place where other
    // lengths are turned down.
    const std::string length = options.is_object() ? options.value("length", std::string("east")) : std::string("east");
    return newMatch(table.computers, length == "half" ? "riichi_half" : "riichi_east", std::max(table.round, 1), random, table.nowMillis);
}

std::optional<QString> RiichiReferee::optionsRefusal(const Json& options) const
{
    // Options without a length are accepted, as startTable falls back to "east".
    if (!options.is_object() || !options.contains("length")) return std::nullopt;
    const Json& length = options.at("length");
    if (length.is_string() && (length == "east" || length == "half")) return std::nullopt;
    return QStringLiteral("The length is \"east\" or \"half\"");
}

GameReferee::Outcome RiichiReferee::apply(const Json& position, int seat, const Json& action) const
{
    const auto round = position.value("round", Json::object());
    // No clock or random source is passed in, so both come from the position, and the same action
    // on the same position gives the same result. Hand index 2 of match 1 seeds with 2 * 7919 + 1
    // = 15839.
    GameRandom random(std::uint64_t(round.is_object() ? round.value("index", 0) : 0) * 7919u + std::uint64_t(position.value("match", 1)));
    return applyAt(position, seat, action, GameMoment{position.value("moved_at", std::int64_t(0)), random});
}

GameReferee::Outcome RiichiReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    using namespace mjref;
    // The step is made on a copy, so a refusal leaves the caller's position as it was. The missed
    // deadlines are cleared only after the action was accepted.
    try {
        Json next = applyTo(position, seat, action, moment);
        clearMissedDeadlines(next, seat);
        return {std::move(next), {}};
    } catch (const MjRefusal& refusal) {
        return {std::nullopt, QString::fromUtf8(refusal.what())};
    } catch (const std::exception&) {
        return {std::nullopt, QStringLiteral("The position is not a riichi game")};
    }
}

Json RiichiReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    using namespace mjref;
    try {
        const MjTable table(position);
        const bool mine = seat >= 0 && seat < kSeats;
        Json shown = Json::object();
        // Starts from what everybody may see; the lines below add what belongs to this viewer. A
        // seat outside 0 to 3 is an onlooker and gets an empty hand and no choices.
        for (auto it = position.begin(); it != position.end(); ++it)
            if (!kHidden.contains(it.key())) shown[it.key()] = it.value();
        shown["server_now"] = nowMillis;
        shown["hand"] = mine ? position.at("hands").at(std::size_t(seat)) : Json::array();
        const std::optional<std::string> drawn = table.drawTile();
        // The drawn tile and the discard hints go to the seat on turn alone.
        const bool onTurn = mine && table.stage() == "play" && table.phase() == "zimo" && table.turn() == seat;
        shown["drawn"] = onTurn && drawn ? Json(*drawn) : Json();
        const Json choices = mine ? table.choicesOf(seat) : Json::array();
        shown["choices"] = choices;
        const std::string phase = table.phase();
        const bool window = phase == "dapai" || phase == "gang";
        // The viewer has answered the call window, and other seats are still being waited for.
        shown["pending"] = mine && window && position.at("answers").at(std::size_t(seat)).is_object();
        if (shown["status"] != "playing") shown["deadline_at"] = Json();
        shown["tenpai_hints"] = Json();
        shown["waits"] = Json();
        shown["furiten"] = false;
        if (mine && table.stage() == "play") {
            if (onTurn) {
                Json hints = Json::array();
                for (const auto& hint : table.hintsFor(seat, choices)) {
                    Json waits = Json::array();
                    for (const auto& wait : hint.waits) waits.push_back(Json{{"tile", wait.tile}, {"left", wait.left}});
                    hints.push_back(Json{{"discard", hint.discard}, {"riichi", hint.riichi}, {"furiten", hint.furiten}, {"waits", waits}});
                }
                shown["tenpai_hints"] = hints;
            }
            const auto waits = riichi::riichiWaitsNow(table.hand(seat), int(table.melds(seat).size()), table.sightOf(seat));
            if (waits) {
                Json list = Json::array();
                for (const auto& wait : *waits) list.push_back(Json{{"tile", wait.tile}, {"left", wait.left}});
                shown["waits"] = list;
                shown["furiten"] = table.furiten(seat);
            }
        }
        return shown;
    } catch (const std::exception&) {
        // A position that cannot be read as a table is still shown without its hidden members.
        Json shown = position;
        for (const std::string& key : kHidden) shown.erase(key);
        return shown;
    }
}

std::optional<Json> RiichiReferee::sharedPhase(const Json& position) const
{
    // Names the phase in which several seats act side by side, so that two positions of the same
    // phase give the same value. None means that one seat at a time is to move.
    if (!position.is_object() || position.value("status", std::string()) != "playing") return std::nullopt;
    const Json match = position.value("match", Json());
    const Json roundOf = position.value("round", Json::object());
    const Json round = roundOf.is_object() ? Json::array({roundOf.value("index", Json()), roundOf.value("honba", Json())}) : Json();
    const std::string stage = position.value("stage", std::string());
    // After a hand every seat says "next"; after a discard the seats of the call window answer together.
    if (stage == "result") return Json::array({"result", match, round});
    const std::string phase = position.value("phase", std::string());
    const Json window = position.value("window", Json::array());
    if (stage != "play" || (phase != "dapai" && phase != "gang") || !window.is_array() || window.empty()) return std::nullopt;
    // The wall's size is part of the value, so it changes as soon as a tile is drawn.
    return Json::array({"call", match, round, position.value("wall", Json::array()).size(), position.value("turn", Json()), phase});
}

bool RiichiReferee::takesAnyRevision(const Json& action) const
{
    // These two touch nothing but the seat's own flag and moved_at and are accepted by applyTo in
    // any phase of a running match.
    const std::string type = action.value("type", std::string());
    return type == "untrust" || type == "trust";
}

std::optional<std::int64_t> RiichiReferee::wakeAt(const Json& position) const
{
    using namespace mjref;
    if (position.value("status", std::string()) != "playing") return std::nullopt;
    // The earlier of two times: the deadline, and one second after the last step if an automatic
    // seat is awaited. With moved_at 100000 and a deadline of 115000 a computer's turn wakes at
    // 101000, a person's at 115000.
    std::optional<std::int64_t> wake;
    if (const Json* deadline = jsonMember(position, "deadline_at"); deadline && deadline->is_number_integer())
        wake = deadline->get<std::int64_t>();
    for (int seat : awaited(position))
        if (automatic(position, seat)) {
            const std::int64_t soon = position.value("moved_at", std::int64_t(0)) + kComputerMillis;
            wake = wake ? std::min(*wake, soon) : soon;
        }
    return wake;
}

std::optional<Json> RiichiReferee::advance(const Json& position, const GameMoment& moment) const
{
    using namespace mjref;
    const std::optional<std::int64_t> due = wakeAt(position);
    // Nothing is due yet. Each call makes at most one step, and the position it returns has its
    // own next wakeAt.
    if (!due || *due > moment.nowMillis) return std::nullopt;
    try {
        // The step is dated to when it was due and not to when it is made, so a late wake-up does
        // not lengthen the deadlines that follow.
        const GameMoment at{*due, moment.random};
        const Json* deadline = jsonMember(position, "deadline_at");
        const bool late = deadline && deadline->is_number_integer() && deadline->get<std::int64_t>() <= *due;
        MjTable table(position);
        // The pause is over: the next hand is dealt without waiting for the seats that did not say
        // "next".
        if (table.stage() == "result" && late) {
            table.nextHand(moment.random, *due);
            return std::move(table.json());
        }
        std::vector<int> seats = awaited(position);
        // Before the deadline just the automatic seats are moved; once it has passed, every
        // awaited seat is.
        std::erase_if(seats, [&](int seat) { return !late && !automatic(position, seat); });
        if (seats.empty()) return std::nullopt;
        // One seat per call. In a missed window the deadline stays as it was while answers are
        // open, so the next call takes the next seat.
        const int seat = seats.front();
        Json moving = position;
        const std::string phase = table.phase();
        // Counted on a copy and for a person's own turn alone; a missed call window is not
        // counted. The move itself is then chosen by computerMove.
        if (late && !automatic(position, seat) && phase == "zimo") countMissedDeadline(moving, seat);
        // A missed call window lets the tile go.
        std::optional<Json> action = (late && !automatic(position, seat) && phase != "zimo")
                                         ? std::optional<Json>(Json{{"type", "pass"}})
                                         : MjTable(moving).computerMove(seat);
        if (!action) return std::nullopt;
        return applyTo(moving, seat, *action, at);
    } catch (const std::exception&) {
        // A position that cannot be played on gives no step instead of an exception.
        return std::nullopt;
    }
}

} // namespace kavo::gameserver
