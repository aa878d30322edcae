/*
 * Turns keys, tile codes, and draw, yaku and score results into text in a given language. Three
 * tables come from separate sections of one asset, each loaded on first use and kept for the rest
 * of the run. The functions ending in "For" take a language code and do the work; their widget
 * counterparts find the code with riichiLanguageOf() and pass it on. Draw and yaku lookups try the
 * table first and then the caller's fallback.
 */
#include "games/riichi/riichi_strings.h"

#include "games/shell/game_texts.h"

#include <array>

namespace kavo::riichi {
namespace {

// Indexed by the digit shown. The zero entry keeps index and digit equal; a red five, coded 0, is
// looked up as 5.
constexpr std::array<const char16_t*, 10> kCjkNumerals{u"〇", u"一", u"二", u"三", u"四",
                                                       u"五", u"六", u"七", u"八", u"九"};

// A digit of -1 marks a code that cannot be read as a tile; callers test for that before using the
// suit.
struct TileParts {
    QChar suit;
    int digit = -1;
};

// A code's suit and digit; the marks after the second character are not part of the tile.
TileParts tilePartsOf(QStringView tile)
{
    if (tile.size() < 2 || !tile[1].isDigit()) return {tile.isEmpty() ? QChar() : tile[0], -1};
    return {tile[0], tile[1].digitValue()};
}

// An absent id gives no name, just as an id the table lacks does, so callers need a single test
// before their fallback.
std::optional<QString> nameIn(const GameTextTable& table, QStringView code, const std::optional<QString>& id)
{
    if (!id) return std::nullopt;
    return table.text(*id, gameTextColumn(code));
}

} // namespace

const GameTextTable& riichiTextTable()
{
    // Parsed once from a built-in asset and never changed: constants every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("riichi_text.json"), "texts");
    return table;
}

const GameTextTable& riichiYakuTable()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the returned reference stays valid while the program runs.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("riichi_text.json"), "yaku");
    return table;
}

const GameTextTable& riichiDrawTable()
{
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("riichi_text.json"), "draws");
    return table;
}

QString riichiLanguageOf(const QWidget* context) { return gameLanguageOf(context); }

QString riichiTextFor(QStringView code, const QString& key, const GameTextArgs& args)
{
    return gameTableText(riichiTextTable(), code, key, args);
}

QString riichiText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return riichiTextFor(riichiLanguageOf(context), key, args);
}

QString riichiTileNameFor(QStringView code, QStringView tile)
{
    const TileParts parts = tilePartsOf(tile);
    // An unreadable code is shown as it came, which keeps the text useful instead of empty.
    if (parts.digit < 0) return tile.toString();
    // Suit z has one text per digit, so "z1" looks up "tile_z1". This test comes before the
    // handling of zero, which applies to the numbered suits.
    if (parts.suit == u'z')
        return riichiTextFor(code, QStringLiteral("tile_z") + QString::number(parts.digit));
    // Zero stands for a red five. "m0" first builds the ordinary name from "tile_m" with n = 5 and
    // cn = 五, then wraps it in "tile_red"; "m3" returns after the first step.
    const int shown = parts.digit == 0 ? 5 : parts.digit;
    const QString name = riichiTextFor(code, QStringLiteral("tile_") + parts.suit,
                                       {{QStringLiteral("n"), shown},
                                        {QStringLiteral("cn"), QString::fromUtf16(kCjkNumerals[std::size_t(shown)])}});
    if (parts.digit != 0) return name;
    return riichiTextFor(code, QStringLiteral("tile_red"), {{QStringLiteral("name"), name}});
}

QString riichiTileName(const QWidget* context, QStringView tile)
{
    return riichiTileNameFor(riichiLanguageOf(context), tile);
}

QString riichiTileShortFor(QStringView code, QStringView tile)
{
    if (code == u"zh" || code == u"ja" || code == u"ko") return riichiTileNameFor(code, tile);
    const TileParts parts = tilePartsOf(tile);
    if (parts.digit < 0 || parts.suit == u'z') return riichiTileNameFor(code, tile);
    // The code puts the suit first and the short form puts it last: "p3" becomes "3p", and "m0"
    // becomes "5m*", the star marking the red five.
    QString text = QString::number(parts.digit == 0 ? 5 : parts.digit) + parts.suit;
    if (parts.digit == 0) text += u'*';
    return text;
}

QString riichiTileShort(const QWidget* context, QStringView tile)
{
    return riichiTileShortFor(riichiLanguageOf(context), tile);
}

// Always yields a text, unlike the yaku lookup below, which may come back empty.
QString riichiDrawNameFor(QStringView code, const std::optional<QString>& id, const std::optional<QString>& fallback)
{
    if (std::optional<QString> name = nameIn(riichiDrawTable(), code, id)) return *name;
    if (fallback) return *fallback;
    return riichiTextFor(code, QStringLiteral("draw_title"));
}

QString riichiDrawName(const QWidget* context, const std::optional<QString>& id, const std::optional<QString>& fallback)
{
    return riichiDrawNameFor(riichiLanguageOf(context), id, fallback);
}

std::optional<QString> riichiYakuNameFor(QStringView code, const std::optional<QString>& id,
                                         const std::optional<QString>& fallback)
{
    if (std::optional<QString> name = nameIn(riichiYakuTable(), code, id)) return name;
    return fallback;
}

std::optional<QString> riichiYakuName(const QWidget* context, const std::optional<QString>& id,
                                      const std::optional<QString>& fallback)
{
    return riichiYakuNameFor(riichiLanguageOf(context), id, fallback);
}

std::optional<QString> riichiLimitNameFor(QStringView code, std::optional<int> fu, std::optional<int> han,
                                          int yakumanMultiple)
{
    // Yakuman are settled first, so han and fu do not matter once the multiple is at least one.
    if (yakumanMultiple >= 2)
        return riichiTextFor(code, QStringLiteral("yakuman_n"), {{QStringLiteral("n"), yakumanMultiple}});
    if (yakumanMultiple == 1) return riichiTextFor(code, QStringLiteral("yakuman"));
    // Missing values count as zero, which reaches no limit: 0 fu times 4 stays below 2000.
    const int h = han.value_or(0);
    const int f = fu.value_or(0);
    const char* key = nullptr;
    // Runs from the highest limit down, so the first match is the best one. Under five han, fu
    // times 2 to the power han + 2 must reach 2000: 4 han 30 fu gives 1920 and no limit, 4 han 40
    // fu gives 2560 and mangan, 3 han 70 fu gives 2240 and mangan. The shift is at most 6 there,
    // and the 64-bit product cannot overflow for any int fu.
    if (h >= 13) key = "kazoe";
    else if (h >= 11) key = "sanbaiman";
    else if (h >= 8) key = "baiman";
    else if (h >= 6) key = "haneman";
    else if (h == 5) key = "mangan";
    // Below five han the basic points decide; a negative han never reaches the shift.
    else if (h >= 0 && std::int64_t(f) * (std::int64_t(1) << (h + 2)) >= 2000) key = "mangan";
    if (key == nullptr) return std::nullopt;
    return riichiTextFor(code, QString::fromLatin1(key));
}

std::optional<QString> riichiLimitName(const QWidget* context, std::optional<int> fu, std::optional<int> han,
                                       int yakumanMultiple)
{
    return riichiLimitNameFor(riichiLanguageOf(context), fu, han, yakumanMultiple);
}

} // namespace kavo::riichi
