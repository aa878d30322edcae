// Riichi hand results, history and standings, and the version 1 conversion of the rules engine's results.
#include "games/riichi/riichi_results.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "games/riichi/riichi_json.h"
#include "games/riichi/riichi_tiles.h"

namespace kavo::riichi {
namespace {

using namespace detail;

using NameTable = std::map<std::string, std::string, std::less<>>;

// The table's std::less<> comparator lets find take the string_view as it is, without building a
// std::string. The id is returned as a copy, and an unknown name gives none rather than an error.
std::optional<std::string> lookUp(const NameTable& table, std::string_view name)
{
    const auto found = table.find(name);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

// Built once, on the first call. Names match byte for byte, so a different spelling or character
// variant finds nothing.
const NameTable& drawNames()
{
    static const NameTable table{
        {"荒牌平局", "exhaustive"}, {"九種九牌", "kyuushu"},        {"四風連打", "suufon"},
        {"四家立直", "suucha_riichi"}, {"四開槓", "suukaikan"},      {"三家和", "sanchahou"},
        {"流し満貫", "nagashi_mangan"},
    };
    return table;
}

// The wind yaku have an entry per wind, and the space inside those names is part of the key.
const NameTable& yakuNames()
{
    static const NameTable table{
        {"立直", "riichi"},
        {"ダブル立直", "double_riichi"},
        {"一発", "ippatsu"},
        {"門前清自摸和", "menzen_tsumo"},
        {"平和", "pinfu"},
        {"断幺九", "tanyao"},
        {"一盃口", "iipeikou"},
        {"場風 東", "bakaze_east"},
        {"場風 南", "bakaze_south"},
        {"場風 西", "bakaze_west"},
        {"場風 北", "bakaze_north"},
        {"自風 東", "jikaze_east"},
        {"自風 南", "jikaze_south"},
        {"自風 西", "jikaze_west"},
        {"自風 北", "jikaze_north"},
        {"翻牌 白", "haku"},
        {"翻牌 發", "hatsu"},
        {"翻牌 中", "chun"},
        {"嶺上開花", "rinshan"},
        {"槍槓", "chankan"},
        {"海底摸月", "haitei"},
        {"河底撈魚", "houtei"},
        {"三色同順", "sanshoku"},
        {"一気通貫", "ittsu"},
        {"混全帯幺九", "chanta"},
        {"七対子", "chiitoitsu"},
        {"対々和", "toitoi"},
        {"三暗刻", "sanankou"},
        {"三槓子", "sankantsu"},
        {"三色同刻", "sanshoku_doukou"},
        {"混老頭", "honroutou"},
        {"小三元", "shousangen"},
        {"混一色", "honitsu"},
        {"純全帯幺九", "junchan"},
        {"二盃口", "ryanpeikou"},
        {"清一色", "chinitsu"},
        {"ドラ", "dora"},
        {"赤ドラ", "aka_dora"},
        {"裏ドラ", "ura_dora"},
        {"天和", "tenhou"},
        {"地和", "chiihou"},
        {"国士無双", "kokushi"},
        {"国士無双十三面", "kokushi_13"},
        {"四暗刻", "suuankou"},
        {"四暗刻単騎", "suuankou_tanki"},
        {"大三元", "daisangen"},
        {"小四喜", "shousuushii"},
        {"大四喜", "daisuushii"},
        {"字一色", "tsuuiisou"},
        {"緑一色", "ryuuiisou"},
        {"清老頭", "chinroutou"},
        {"四槓子", "suukantsu"},
        {"九蓮宝燈", "chuuren"},
        {"純正九蓮宝燈", "junsei_chuuren"},
    };
    return table;
}

// "id" when given, else the table's id for the text of "name"; both must be texts when present.
std::optional<std::string> idOf(const Json& map, const NameTable& table, std::string_view what)
{
    (void)textOrNull(member(map, "name"), std::string(what) + " name");
    // The call above runs for its check alone: the name goes through textOrNull even when an id
    // makes it unneeded.
    if (auto id = textOrNull(member(map, "id"), std::string(what) + " id"))
        return id;
    return lookUp(table, textOf(member(map, "name")));
}

// The reader passed in is the one difference between the two formats: RiichiYaku::fromJson or
// RiichiYaku::fromEngine. The yaku keep the order of the list.
std::vector<RiichiYaku> yakuList(const Json& value, RiichiYaku (*read)(const Json&))
{
    std::vector<RiichiYaku> out;
    for (const Json* map : maps(value))
        out.push_back(read(*map));
    return out;
}

// Element winds[s] of an engine list for each seat s.
RiichiSeats bySeat(const Json& value, const RiichiSeats& winds)
{
    // With winds {3, 0, 1, 2}, the engine list [8000, -8000, 0, 0] becomes {0, 8000, -8000, 0}:
    // seat 1 holds wind 0 and so takes the first element.
    RiichiSeats out{};
    for (std::size_t s = 0; s < out.size(); ++s)
        out[s] = intOr(element(value, static_cast<std::size_t>(winds[s]))); // a negative wind finds nothing
    return out;
}

RiichiWin winFromEngine(const Json& entry, const RiichiSeats& winds, const std::vector<std::string>& dora)
{
    RiichiWin win;
    // Taken as a seat directly, unlike "baojia" below, which is a wind and has to be turned back
    // into a seat.
    win.seat = intOr(member(entry, "seat"));
    if (const auto dealtIn = intOrNull(member(entry, "baojia"))) {
        // The reverse of bySeat's lookup: with winds {3, 0, 1, 2}, a "baojia" of 1 is found at
        // index 2, so seat 2 dealt in.
        const auto seat = std::find(winds.begin(), winds.end(), *dealtIn);
        // -1 marks a wind that no seat holds; without a "baojia" the field stays empty, so the two
        // cases remain distinct.
        win.from = seat == winds.end() ? -1 : seat - winds.begin();
    }
    const Json& shoupai = member(entry, "shoupai");
    auto [tiles, melds] = riichiParseShoupai(shoupai.is_null() ? std::string() : textOf(shoupai));
    // The winning tile is the last concealed one in the text, so it must be taken off before the
    // sort below loses that position. "m123p456s78z11s9,p555=" gives s9 as the winning tile and
    // leaves ten tiles in the hand.
    if (!tiles.empty()) {
        win.winTile = tiles.back();
        tiles.pop_back();
    }
    win.hand = riichiSorted(std::move(tiles));
    win.melds = std::move(melds);
    win.yaku = yakuList(member(entry, "hupai"), &RiichiYaku::fromEngine);
    win.han = intOrNull(member(entry, "fanshu"));
    win.fu = intOrNull(member(entry, "fu"));
    win.yakuman = intOr(member(entry, "damanguan"));
    win.points = intOr(member(entry, "defen"));
    win.dora = dora;
    // An empty array still sets uraDora, to an empty list; a missing or null value leaves it
    // unset.
    if (member(entry, "fubaopai").is_array())
        win.uraDora = texts(member(entry, "fubaopai"));
    win.payments = bySeat(member(entry, "fenpei"), winds);
    return win;
}

} // namespace

std::optional<std::string> riichiDrawId(std::string_view engineName) { return lookUp(drawNames(), engineName); }

std::optional<std::string> riichiYakuId(std::string_view engineName) { return lookUp(yakuNames(), engineName); }

RiichiYaku RiichiYaku::fromJson(const Json& map)
{
    // The values fill the aggregate by position, so the order of RiichiYaku's fields must match
    // here and in fromEngine.
    return {textOf(member(map, "name")), idOf(map, yakuNames(), "A yaku"), intOrNull(member(map, "han")),
            intOr(member(map, "yakuman"))};
}

RiichiYaku RiichiYaku::fromEngine(const Json& map)
{
    const Json& fanshu = member(map, "fanshu");
    const std::string name = textOf(member(map, "name"));
    // size() counts bytes, so it equals the multiple as long as the marks are single-byte
    // characters: "**" gives yakuman 2, while the number 3 gives han 3 and yakuman 0.
    return {name, riichiYakuId(name), intOrNull(fanshu),
            fanshu.is_string() ? static_cast<std::int64_t>(fanshu.get_ref<const std::string&>().size()) : 0};
}

RiichiWin RiichiWin::fromJson(const Json& map)
{
    RiichiWin win;
    win.seat = intOr(member(map, "seat"));
    win.from = intOrNull(member(map, "from"));
    // The hand is kept in the order sent and the winning tile has its own key, so nothing is split
    // off or sorted as in winFromEngine.
    win.hand = texts(member(map, "hand"));
    win.melds = texts(member(map, "melds"));
    win.winTile = textOf(member(map, "win_tile"));
    win.yaku = yakuList(member(map, "yaku"), &RiichiYaku::fromJson);
    win.han = intOrNull(member(map, "han"));
    win.fu = intOrNull(member(map, "fu"));
    win.yakuman = intOr(member(map, "yakuman"));
    win.points = intOr(member(map, "points"));
    win.dora = texts(member(map, "dora"));
    if (member(map, "ura_dora").is_array())
        win.uraDora = texts(member(map, "ura_dora"));
    win.payments = ints4(member(map, "payments"));
    return win;
}

RiichiRoundResult RiichiRoundResult::fromJson(const Json& map)
{
    RiichiRoundResult result;
    result.kind = textOf(member(map, "kind"));
    result.honba = intOr(member(map, "honba"));
    result.riichiSticks = intOr(member(map, "riichi_sticks"));
    for (const Json* win : maps(member(map, "wins")))
        result.wins.push_back(RiichiWin::fromJson(*win));
    // Read from the result's own key, not added up from the wins as resultFromEngine does.
    result.payments = ints4(member(map, "payments"));
    result.name = textOrNull(member(map, "name"), "A hand result's name");
    result.id = idOf(map, drawNames(), "A hand result's");
    result.tenpai = bools4(member(map, "tenpai"));
    const Json& hands = member(map, "hands");
    // A seat without an array keeps no hand, which differs from an empty array: that counts as a
    // hand with no tiles.
    for (std::size_t s = 0; s < result.hands.size(); ++s) {
        if (element(hands, s).is_array())
            result.hands[s] = texts(element(hands, s));
    }
    return result;
}

RiichiHistoryEntry RiichiHistoryEntry::fromJson(const Json& map)
{
    RiichiHistoryEntry entry;
    entry.round = RiichiRound::fromJson(member(map, "round"));
    entry.kind = textOf(member(map, "kind"));
    entry.name = textOrNull(member(map, "name"), "A history entry's name");
    // Taken as sent: unlike a hand result's id, it is not looked up from the name when missing.
    entry.id = textOrNull(member(map, "id"), "A history entry's id");
    const Json& winners = member(map, "winners");
    if (winners.is_array()) {
        // Entries that yield no integer are skipped, so the list can be shorter than the array.
        for (const auto& seat : winners)
            if (const auto s = intOrNull(seat))
                entry.winners.push_back(*s);
    }
    entry.payments = ints4(member(map, "payments"));
    return entry;
}

RiichiFinal RiichiFinal::fromJson(const Json& map)
{
    RiichiFinal standings;
    standings.ranks = ints4(member(map, "ranks"));
    standings.points = ints4(member(map, "points"));
    const Json& pt = member(map, "pt");
    for (std::size_t s = 0; s < standings.pt.size(); ++s) {
        const Json& value = element(pt, s);
        // get<double> throws on a text or null, hence the check; whole numbers pass it too and are
        // converted.
        standings.pt[s] = value.is_number() ? value.get<double>() : 0.0;
    }
    return standings;
}

std::pair<std::vector<std::string>, std::vector<std::string>> riichiParseShoupai(std::string_view text)
{
    std::vector<std::string> melds;
    const auto comma = text.find(',');
    // Without a comma, the npos count takes the whole text and the loop below does not run.
    std::vector<std::string> tiles = riichiTilesOf(text.substr(0, comma));
    for (auto at = comma; at != std::string_view::npos;) {
        const auto next = text.find(',', at + 1);
        // at is the index of a comma, so at + 1 is at most the text's length and substr cannot
        // throw. For the last piece, the npos count reaches to the end.
        const std::string_view part = text.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        // Doubled or trailing commas add no empty meld.
        if (!part.empty())
            melds.emplace_back(part);
        at = next;
    }
    return {std::move(tiles), std::move(melds)};
}

namespace detail {

std::optional<RiichiRoundResult> resultFromEngine(const std::vector<const Json*>& results, const RiichiSeats& winds,
                                                  const std::vector<std::string>& dora)
{
    if (results.empty())
        return std::nullopt;
    RiichiRoundResult result;
    for (const Json* entry : results) {
        if (textOf(member(*entry, "type")) == "win")
            result.wins.push_back(winFromEngine(*entry, winds, dora));
    }
    // A single win decides the kind, and draw entries beside it are then ignored.
    if (!result.wins.empty()) {
        result.kind = "win";
        // Several winners add up seat by seat: {8000, -8000, 0, 0} and {0, -2000, 2000, 0} give
        // {8000, -10000, 2000, 0}.
        for (const auto& win : result.wins)
            for (std::size_t s = 0; s < result.payments.size(); ++s)
                result.payments[s] += win.payments[s];
        return result;
    }
    // Static, so the reference draw can bind to it without a copy. With neither a win nor a draw
    // entry, the result is still a draw, read from this empty object.
    static const Json noDraw = Json::object();
    const auto found = std::find_if(results.begin(), results.end(),
                                    [](const Json* e) { return textOf(member(*e, "type")) == "draw"; });
    const Json& draw = found == results.end() ? noDraw : **found;
    result.kind = "draw";
    result.name = textOrNull(member(draw, "name"), "A draw's name");
    result.id = lookUp(drawNames(), textOf(member(draw, "name")));
    // Under other draw names a hand may still be shown, but its seat is not marked tenpai. A
    // missing name compares unequal to both texts.
    const bool shown = result.name == "荒牌平局" || result.name == "流し満貫";
    const Json& shoupai = member(draw, "shoupai");
    for (std::size_t s = 0; s < result.hands.size(); ++s) {
        const Json& hand = element(shoupai, static_cast<std::size_t>(winds[s])); // a negative wind finds nothing
        // Just the concealed tiles are kept; the melds parsed from the text are dropped. An empty
        // text counts as not shown.
        if (hand.is_string() && !hand.get_ref<const std::string&>().empty())
            result.hands[s] = riichiSorted(riichiParseShoupai(hand.get_ref<const std::string&>()).first);
        result.tenpai[s] = shown && result.hands[s].has_value();
    }
    result.payments = bySeat(member(draw, "fenpei"), winds);
    return result;
}

} // namespace detail

} // namespace kavo::riichi
