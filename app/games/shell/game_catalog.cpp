// The family table, the categories, names and summary lines of catalogue entries.
#include "games/shell/game_catalog.h"

#include "games/shell/hall_texts.h"
#include "session/app_state.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace kavo {
namespace {

using Art = VeradGameArtKind;
using Tone = VeradGameTone;

// Equal rows share one record, so callers can compare families by address too.
const VeradGameFamily kStones{QStringLiteral("board_games"), Art::stones, Tone::board};
const VeradGameFamily kChess{QStringLiteral("board_games"), Art::chess, Tone::board};
const VeradGameFamily kXiangqi{QStringLiteral("board_games"), Art::xiangqi, Tone::board};
// Differs from kFan in the art alone; the category key is the text inCategory compares.
const VeradGameFamily kCards{QStringLiteral("card_games"), Art::cards, Tone::cards};
const VeradGameFamily kFan{QStringLiteral("card_games"), Art::fan, Tone::cards};
const VeradGameFamily kMahjong{QStringLiteral("card_games"), Art::mahjong, Tone::mahjong};
const VeradGameFamily kGems{QStringLiteral("casual"), Art::gems, Tone::casual};
const VeradGameFamily kLudo{QStringLiteral("casual"), Art::ludo, Tone::casual};
const VeradGameFamily kPuzzle{QStringLiteral("casual"), Art::puzzle, Tone::casual};
const VeradGameFamily kGeneric{QStringLiteral("casual"), Art::generic, Tone::casual};

// Maps the entry's "family" text to its record. Several names may lead to one record: "puzzle",
// "escape" and "jigsaw" all give &kPuzzle. The array size must follow the number of rows: too many
// rows do not compile, and too few leave null pointers at the end.
const std::array<std::pair<const char*, const VeradGameFamily*>, 15> kFamilies{{
    {"board", &kStones},
    {"chess", &kChess},
    {"xiangqi", &kXiangqi},
    {"cards", &kCards},
    {"paodekuai", &kCards},
    {"guandan", &kFan},
    {"mahjong", &kMahjong},
    {"match", &kGems},
    {"ludo", &kLudo},
    {"puzzle", &kPuzzle},
    {"escape", &kPuzzle},
    {"jigsaw", &kPuzzle},
    {"match3", &kGems},
    {"tacit", &kGeneric},
    {"quiz", &kGeneric},
}};

// A replacement title for the entry with this id, in the index order communityGameNameFor reads.
struct HallName {
    const char* id;
    std::array<const char*, 3> title; // English, Chinese, Japanese
};

// These are matched against the entry's "id", not its "family", though "ludo" occurs as a key in
// both tables.
const std::array<HallName, 4> kHallNames{{
    {"go_9", {"Go", "围棋", "囲碁"}},
    {"draughts_10", {"Draughts", "西洋跳棋", "チェッカー"}},
    {"ludo", {"Flying Chess", "飞行棋", "飛行棋"}},
    {"chinese_checkers", {"Chinese Checkers", "跳棋", "チャイニーズチェッカー"}},
}};

// An entry of unknown or missing family is in none of the keyed categories and shows up under
// "all" alone.
bool inCategory(const Json& game, const char* key)
{
    const VeradGameFamily* family = veradGameFamilyOf(game);
    return family != nullptr && family->categoryKey == QLatin1String(key);
}

// A missing member and one that is not a string both come out as an empty string, so callers need
// only one check.
QString textMember(const Json& game, const char* key)
{
    const Json* value = jsonMember(game, key);
    return value != nullptr ? jsonString(*value).value_or(QString()) : QString();
}

// A seat count cut toward zero; none when missing, not a number, or beyond what a count can be.
std::optional<std::int64_t> seatCount(const Json& game, const char* key)
{
    const Json* value = jsonMember(game, key);
    if (value == nullptr)
        return std::nullopt;
    const std::optional<double> number = jsonDouble(*value);
    if (!number)
        return std::nullopt;
    // 3.9 becomes 3 and -3.9 becomes -3. A NaN fails both comparisons of the range test below, and
    // the negation around them turns that into a rejection.
    const double whole = std::trunc(*number);
    // Checked in doubles before the conversion, which is undefined outside the range.
    if (!(whole >= double(std::numeric_limits<int>::min()) && whole <= double(std::numeric_limits<int>::max())))
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace

// The match is exact and case-sensitive. The record is static, so the caller may keep the pointer
// and must not delete it; null means no known family.
const VeradGameFamily* veradGameFamilyOf(const Json& game)
{
    const QString family = textMember(game, "family");
    if (family.isEmpty())
        return nullptr;
    for (const auto& [name, record] : kFamilies)
        if (family == QLatin1String(name))
            return record;
    return nullptr;
}

const std::vector<VeradGameCategory>& veradGameCategories()
{
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const std::vector<VeradGameCategory> categories{
        {QStringLiteral("all"), [](const Json&) { return true; }},
        {QStringLiteral("board_games"), [](const Json& game) { return inCategory(game, "board_games"); }},
        {QStringLiteral("card_games"), [](const Json& game) { return inCategory(game, "card_games"); }},
        {QStringLiteral("casual"), [](const Json& game) { return inCategory(game, "casual"); }},
    };
    return categories;
}

// Falls back step by step: the title in the wanted language, then the English one, then the id.
// With Chinese wanted and a title of just ["Go"], index 1 is not below size 1, so the result is
// "Go".
QString communityGameNameFor(AppLanguage language, const Json& game)
{
    const Json* title = jsonMember(game, "title");
    // Ruling out an empty array here is what allows the read of index 0 further down.
    if (title == nullptr || !title->is_array() || title->empty())
        return textMember(game, "id");
    // Every language other than Chinese and Japanese takes index 0.
    const std::size_t wanted = language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
    if (wanted < title->size())
        if (std::optional<QString> name = jsonString((*title)[wanted]))
            return *name;
    if (std::optional<QString> english = jsonString((*title)[0]))
        return *english;
    return textMember(game, "id");
}

QString communityGameName(const AppState& state, const Json& game)
{
    return communityGameNameFor(state.config().language(), game);
}

// Gives an entry listed in kHallNames its title from there; null and unlisted entries come back as
// the same pointer.
std::shared_ptr<const Json> hallCardGame(std::shared_ptr<const Json> game)
{
    if (game == nullptr)
        return game;
    const QString id = textMember(*game, "id");
    for (const HallName& hall : kHallNames) {
        if (id != QLatin1String(hall.id))
            continue;
        // The title is set on a full copy, since the entry is const and other holders of the
        // pointer must keep seeing their own title.
        auto renamed = std::make_shared<Json>(*game);
        (*renamed)["title"] = Json::array({hall.title[0], hall.title[1], hall.title[2]});
        return renamed;
    }
    return game;
}

// With seats 4 and min_seats 2 the text is the range 2 to 4; with min_seats 4, or none, it is the
// single count 4. Missing or unusable seats count as 0, which also leads to the single form.
QString veradGamePlayersFor(AppLanguage language, const Json& game)
{
    const std::int64_t most = seatCount(game, "seats").value_or(0);
    const std::optional<std::int64_t> fewest = seatCount(game, "min_seats");
    if (!fewest || *fewest >= most)
        return veradGameTextFor(language, QStringLiteral("players"), {most, std::nullopt, std::nullopt});
    // The slots differ by text: "players" reads its count from the first, "playersRange" its two
    // bounds from the second and third.
    return veradGameTextFor(language, QStringLiteral("playersRange"), {std::nullopt, *fewest, most});
}

QString veradGamePlayers(const AppState& state, const Json& game)
{
    return veradGamePlayersFor(state.config().language(), game);
}

QString veradGameMetaFor(AppLanguage language, const Json& game)
{
    QString meta = veradGamePlayersFor(language, game);
    const Json* mode = jsonMember(game, "mode");
    if (mode != nullptr && mode->is_string()) {
        // The is_string() test above guards this dereference. A mode "x" looks up "mode_x", and a
        // mode without a text adds nothing, so no raw key reaches the line.
        const QString key = QStringLiteral("mode_") + *jsonString(*mode);
        if (veradGameTextHas(key))
            meta += QStringLiteral(" \u00B7 ") + veradGameTextFor(language, key);
    }
    return meta;
}

QString veradGameMeta(const AppState& state, const Json& game)
{
    return veradGameMetaFor(state.config().language(), game);
}

} // namespace kavo
