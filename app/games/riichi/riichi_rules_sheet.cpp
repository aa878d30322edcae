/*
 * Fills the shared rules sheet with the riichi pages and opens it over a context widget. The
 * ordered page ids drive the work: the pages and their pictures are built from them, and the same
 * order later names the scrolling columns. Page texts come from the sheet's own table in the
 * context's language, while the words for han and yakuman come from the game's general texts.
 */
#include "games/riichi/riichi_rules_sheet.h"

#include "games/cards/cards_rules_pages.h"
#include "games/riichi/riichi_rules_pictures.h"
#include "games/riichi/riichi_strings.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_texts.h"
#include "verad/verad_overlay_host.h"

#include <QPushButton>
#include <QScrollArea>

#include <array>

namespace kavo::riichi {
namespace {

// In a tile text a suit letter applies to the digits after it until the next letter, and a letter
// may return: "m123p456s789z11s45" is 3 + 3 + 3 + 2 + 2 = 13 tiles. A row more than the stated
// size does not compile, and a row fewer leaves an entry with a null id.
constexpr std::array<RiichiRuleYaku, 12> kRuleYaku{{
    {"riichi", 1, std::nullopt, "m123p456s789z11s45"},
    {"tanyao", 1, 1, "m234p567s345s66m78"},
    {"pinfu", 1, std::nullopt, "m123p456s789m45p99"},
    {"haku", 1, 1, "z555"},
    {"iipeikou", 1, std::nullopt, "m112233"},
    {"sanshoku", 2, 1, "m345p345s345"},
    {"ittsu", 2, 1, "p123456789"},
    {"toitoi", 2, 2, "m111p999s555z222"},
    {"chiitoitsu", 2, std::nullopt, "m1199p22s55z66z77"},
    {"honitsu", 3, 2, "m123456z111z55"},
    {"chinitsu", 6, 5, "s11123456789"},
    {"daisangen", 13, 13, "z555666777"},
}};

// The han column is text because it holds ranges. Each dealer value is one and a half times the
// other, as 8000 gives 12000, so change the two together.
constexpr std::array<RiichiRuleLimit, 5> kRuleLimits{{
    {"mangan", "5", 8000, 12000},
    {"haneman", "6–7", 12000, 18000},
    {"baiman", "8–10", 16000, 24000},
    {"sanbaiman", "11–12", 24000, 36000},
    {"yakuman", "13+", 32000, 48000},
}};

} // namespace

const QStringList& riichiRulePageIds()
{
    static const QStringList ids{"flow", "shape", "yaku", "riichi", "furiten", "dora", "score", "match"};
    return ids;
}

const GameTextTable& riichiRulesTable()
{
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("riichi_rules_text.json"));
    return table;
}

QString riichiRulesTextFor(QStringView code, const QString& key, const GameTextArgs& args)
{
    return gameTableText(riichiRulesTable(), code, key, args);
}

QString riichiRulesText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return riichiRulesTextFor(riichiLanguageOf(context), key, args);
}

std::span<const RiichiRuleYaku> riichiRuleYaku() { return kRuleYaku; }

std::span<const RiichiRuleLimit> riichiRuleLimits() { return kRuleLimits; }

QString riichiRuleYakuValue(QStringView code, const RiichiRuleYaku& yaku)
{
    // Tested first, so a 13 han row returns the name alone and never gains an open value.
    if (yaku.closed >= 13) return riichiTextFor(code, QStringLiteral("yakuman"));
    QString value = riichiTextFor(code, QStringLiteral("han_n"), {{QStringLiteral("n"), yaku.closed}});
    // With 3 closed and 2 open the open text is added; with 2 and 2, or no open value, it is not.
    if (yaku.open && *yaku.open != yaku.closed) value += riichiRulesTextFor(code, QStringLiteral("open_n"), {{QStringLiteral("n"), *yaku.open}});
    return value;
}

RulesSheetOptions riichiRulesOptions() { return boardRulesOptions(0.86, 480, 760); }

std::vector<RulesPage> riichiRulesPages(QWidget* context)
{
    // Both lambdas keep the bare context pointer, so the context must live for as long as they can
    // be called.
    return cards::cardsRulesPages(riichiRulePageIds(), [context](const QString& key) { return riichiRulesText(context, key); },
                                  [context](const QString& id) { return new RiichiRulesIllustration(id, context); });
}

RulesSheetFrame* makeRiichiRulesSheet(QWidget* context)
{
    std::vector<RulesPage> pages = riichiRulesPages(context);
    // The pictures are collected before the pages are moved into the frame, because the vector
    // must not be read for them afterwards.
    std::vector<QWidget*> pictures;
    for (const RulesPage& page : pages) pictures.push_back(page.diagram);
    auto* sheet = new RulesSheetFrame(context, std::move(pages), riichiRulesOptions());
    sheet->button()->setObjectName(QStringLiteral("riichi-rules-next"));
    // Each page's scrolling column takes the page's key; the frame holds it above the picture.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (QWidget* up = pictures[i]->parentWidget(); up != nullptr && up != sheet; up = up->parentWidget())
            if (auto* column = qobject_cast<QScrollArea*>(up)) {
                // Only the nearest scroll area above the picture is named. The index is shared
                // with the id list, so pages must stay in that order, one for each id.
                column->setObjectName(QStringLiteral("riichi-rules-") + riichiRulePageIds()[int(i)]);
                break;
            }
    return sheet;
}

QCoro::Task<void> showRiichiRules(QWidget* context)
{
    auto opening = VeradOverlayHost::of(context)->open(makeRiichiRulesSheet(context));
    (void)co_await std::move(opening);
}

void registerRiichiRulesSheet(GameRulesSheets& sheets)
{
    // The request is ignored: the sheet depends on the context alone.
    sheets.add(QStringLiteral("mahjong_riichi"), [](QWidget* context, GameRulesRequest) { return showRiichiRules(context); });
}

} // namespace kavo::riichi
