/*
 * Draws the illustrated rules of the game and registers the game's parts with the shell. The ids
 * of pdkRulePageIds drive everything: pdkRulesPages pairs the texts of an id with a
 * PdkRulesIllustration, whose constructor calls fill to pick the drawing for that id. Cards are
 * written as short labels such as "5 5 6 6" and turned into real deck ids by pdkRuleCards. The
 * small builders at the top compose the drawings and mostly take parentless widgets, which column
 * and row adopt.
 */
#include "games/paodekuai/pdk_rules_sheet.h"

#include "base/errors.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_rules_pages.h"
#include "games/cards/cards_rules_widgets.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/paodekuai_rules.h"
#include "games/paodekuai/pdk_cover.h"
#include "games/paodekuai/pdk_online_view.h"
#include "games/paodekuai/pdk_seat_fill.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_tokens.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kavo::paodekuai {
namespace {

constexpr QRgb kCaption = 0xFFF2F6FD;
constexpr QRgb kGold = 0xFFFFD166;
constexpr QRgb kRose = 0xFFFF9FB0;

// page selects the illustration, cards uses the label syntax of pdkRuleCards, and type is the key
// pdkTypeName turns into the caption. lastPlay adds the remark that the combination is allowed as
// the last play.
struct RuleExample {
    const char* page;
    const char* cards;
    const char* type;
    bool lastPlay;
};

// The combinations the basic and trio pages show.
constexpr RuleExample kExamples[] = {
    {"basic", "7", "single", false},
    {"basic", "9 9", "pair", false},
    {"basic", "5 5 6 6", "pairs", false},
    {"basic", "8 9 10 J Q", "straight", false},
    {"trio", "J J J 4 9", "triple2", false},
    {"trio", "7 7 7 8 8 8 3 5 K Q", "plane", false},
    {"trio", "6 6 6 6 3 9 K", "four3", false},
    {"trio", "Q Q Q 5", "triple2", true},
};

// Fixed at its own size hint, so the layouts around it can centre the text but not stretch it. The
// parent may be null when column or row is about to adopt it.
QWidget* feltText(const QString& text, double size, int weight, QRgb colour, QWidget* parent)
{
    auto* label = new PdkSuitText(text, {size, weight, colour}, Qt::AlignHCenter, std::nullopt, false, parent);
    label->setFixedSize(label->sizeHint());
    return label;
}

QWidget* chip(const QString& text, QWidget* parent, QRgb background = 0xF2FFFFFF, QRgb foreground = 0xFF1F2433)
{
    // The callback refers to text and foreground by reference, so it has to run before this
    // function returns.
    return new cards::CardsRuleChip(QStringLiteral("pdk-rules-chip"), background, [&](QWidget* chip) {
        return new PdkSuitText(text, {13, 800, foreground}, Qt::AlignLeft, 1, false, chip);
    }, parent);
}

// Stacks the items and takes them over: whatever parent an item had, it now belongs to the box. No
// item may be null.
QWidget* column(std::initializer_list<QWidget*> items, int spacing, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        item->setParent(box);
        layout->addWidget(item, 0, Qt::AlignHCenter);
    }
    return box;
}

QWidget* row(std::initializer_list<QWidget*> items, int spacing, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        item->setParent(box);
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    return box;
}

// width is that of a single card, not of the whole example; the row grows with the number of
// labels.
QWidget* example(const QWidget* context, const QString& cardsText, const QString& type, bool lastPlay, double width,
                 QWidget* parent)
{
    QString caption = pdkTypeName(context, type);
    if (lastPlay) caption += QStringLiteral(" · ") + pdkRulesText(context, QStringLiteral("last_play"));
    auto* cardsRow = new cards::DdzCardRow(pdkRuleCards(cardsText), width, 0.36, 12, cards::DdzRowAlign::center);
    auto* box = column({cardsRow, feltText(caption, 12, 700, kCaption, nullptr)}, 4, parent);
    box->setObjectName(QStringLiteral("pdk-rules-example"));
    return box;
}

// The second argument of the pill is set at exactly one card left, the same state the report page
// explains.
QWidget* seatFigure(int seat, int count, QWidget* parent)
{
    auto* robot = new GameRoundFace(cards::ddzRobotAvatar(seat), 40);
    return column({robot, new cards::DdzCountPill(count, count == 1)}, 4, parent);
}

QWidget* arrow(QWidget* parent) { return feltText(QStringLiteral("→"), 20, 800, kCaption, parent); }

// The effect belongs to the child and covers everything inside it, so anything that must stay at
// full strength has to be a sibling.
QWidget* faded(QWidget* child, double opacity)
{
    auto* effect = new QGraphicsOpacityEffect(child);
    effect->setOpacity(opacity);
    child->setGraphicsEffect(effect);
    return child;
}

// The ♠2 with its gold glow.
class GlowCard final : public QWidget {
public:
    explicit GlowCard(int id, QWidget* parent = nullptr) : QWidget(parent), id_(id)
    {
        // Leaves 12 px around the 40 px card for the glow, since a widget can't paint outside its
        // own area.
        setFixedSize(QSizeF(40 + 24, 40 / cards::kDdzCardAspect + 24).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card(12, 12, 40, 40 / cards::kDdzCardAspect);
        painter.setPen(Qt::NoPen);
        // Paints from the widest ring inwards, each over the last, so the glow thickens towards
        // the card. The factor 1 - i / 13 rises from about 0.08 at i = 12 to about 0.85 at i = 2;
        // the card is painted last and covers the middle.
        for (int i = 12; i >= 1; i -= 2) {
            QColor glow = QColor::fromRgba(0xCCFFD166);
            glow.setAlphaF(glow.alphaF() * (1 - i / 13.0) * 0.45);
            painter.setBrush(glow);
            painter.drawRoundedRect(card.adjusted(-i - 1, -i - 1, i + 1, i + 1), 4 + i, 4 + i);
        }
        cards::paintDdzCard(painter, card, id_, font().family(), {}, &art_);
    }

private:
    int id_;
    cards::DdzCardArt art_;
};

// Installs the layout on the felt and fills it for one id, so it must run once per illustration.
// The final else draws the time page and would also catch an id that has no branch.
void fill(PdkRulesIllustration* felt, const QString& id)
{
    auto* layout = new QVBoxLayout(felt);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(10);
    const auto t = [felt](const char* key) { return pdkText(felt, QString::fromLatin1(key)); };
    if (id == u"goal") {
        cards::cardsRuleSpreadRow(layout, {seatFigure(1, 16, felt), column({cards::cardsRuleIcon(VeradGlyph::crown, 44, kGold), chip(QStringLiteral("0"), nullptr, kGold)}, 4, felt),
                                           seatFigure(2, 5, felt)}, 10);
    } else if (id == u"deck") {
        std::vector<QWidget*> removed;
        // Ids are face * 4 + suit with the ace as face 0 and the 2 as face 1: 0 is one ace, and 5,
        // 6 and 7 are three of the 2s. The remaining 2, id 4, is the one GlowCard shows on the
        // report page.
        for (const int card : {0, 5, 6, 7}) {
            auto* box = new QWidget;
            box->setFixedSize(QSizeF(34, 34 / cards::kDdzCardAspect).toSize());
            // Only the card is faded; the cross is a sibling in the same box and keeps its full
            // colour.
            faded(new cards::DdzCard(card, 34, true, true, box), 0.55);
            auto* cross = cards::cardsRuleIcon(VeradGlyph::close, 40, 0xFFFF4D6D, box);
            cross->move((box->width() - 40) / 2, (box->height() - 40) / 2);
            removed.push_back(box);
        }
        // The list is written out by index, so it has to be kept in step with the four ids of the
        // loop.
        cards::cardsRuleCentredRow(layout, {removed[0], removed[1], removed[2], removed[3],
                                            feltText(pdkRulesText(felt, QStringLiteral("removed")), 13, 700, kRose, nullptr)});
        layout->addSpacing(2);
        // One label per rank, thirteen in all; the width of a card is left to deckCardWidth, so
        // the row adapts to the sheet.
        layout->addWidget(new cards::CardsRuleDeckRow(QStringLiteral("pdk-rules-deck-row"),
                                                    pdkRuleCards(QStringLiteral("3 4 5 6 7 8 9 10 J Q K A 2")),
                                                    &PdkRulesIllustration::deckCardWidth, felt));
        cards::cardsRuleCentredRow(layout, {feltText(QStringLiteral("↙"), 16, 800, 0xCCDCE6F7, nullptr), feltText(QStringLiteral("———————"), 12, 400, 0xCCDCE6F7, nullptr),
                                            feltText(QStringLiteral("↗"), 18, 800, kGold, nullptr)});
    } else if (id == u"basic" || id == u"trio") {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(12);
        int i = 0;
        for (const RuleExample& e : kExamples) {
            // i counts the matching examples only, so the four of a page land at (0,0), (0,1),
            // (1,0) and (1,1) wherever they stand in the table.
            if (id != QLatin1String(e.page)) continue;
            grid->addWidget(example(felt, QString::fromLatin1(e.cards), QString::fromLatin1(e.type), e.lastPlay, 36, felt), i / 2, i % 2,
                            Qt::AlignCenter);
            ++i;
        }
        layout->addLayout(grid);
    } else if (id == u"bomb") {
        cards::cardsRuleCentredRow(layout, {example(felt, QStringLiteral("A A A 3 5"), QStringLiteral("triple2"), false, 30, felt), arrow(felt),
                                            example(felt, QStringLiteral("4 4 4 4"), QStringLiteral("bomb"), false, 30, felt), arrow(felt),
                                            example(felt, QStringLiteral("9 9 9 9"), QStringLiteral("bomb"), false, 30, felt)});
        cards::cardsRuleCentredRow(layout, {chip(QStringLiteral("+10 × 2"), felt, 0xFFE11D48, 0xFFFFFFFF)});
    } else if (id == u"beat") {
        cards::cardsRuleCentredRow(layout, {new cards::DdzCard(kPdkSpade3, 40, true, true), chip(t("spade3_tag"), nullptr, 0xFFFFC145)}, 10);
        cards::cardsRuleCentredRow(layout, {example(felt, QStringLiteral("5 6 7 8 9"), QStringLiteral("straight"), false, 30, felt), arrow(felt),
                                            example(felt, QStringLiteral("7 8 9 10 J"), QStringLiteral("straight"), false, 30, felt)});
        cards::cardsRuleCentredRow(layout, {chip(t("pass"), felt, 0x59FFFFFF, 0x991F2433), cards::cardsRuleIcon(VeradGlyph::block, 18, kRose, felt)});
    } else if (id == u"report") {
        auto* reported = column({seatFigure(1, 1, nullptr), new PdkReportTag(t("report_tag"))}, 4, felt);
        auto* top = column({new GlowCard(4), cards::cardsRuleIcon(VeradGlyph::check, 22, 0xFF4ADE80)}, 0, nullptr);
        auto* low = column({faded(new cards::DdzCard(pdkRuleCards(QStringLiteral("6"))[0], 40, true, true), 0.6),
                            cards::cardsRuleIcon(VeradGlyph::close, 22, 0xFFFF4D6D)}, 4, nullptr);
        cards::cardsRuleSpreadRow(layout, {reported, row({top, low}, 10, felt)}, 10);
    } else if (id == u"score") {
        cards::cardsRuleSpreadRow(layout, {column({cards::cardsRuleIcon(VeradGlyph::crown, 34, kGold), chip(QStringLiteral("+32"), nullptr, 0xFFFFE4E6, 0xFFE11D48)}, 6, felt),
                                           column({new cards::DdzCountPill(1, true), chip(QStringLiteral("0"), nullptr, 0xFFDCFCE7, 0xFF15803D)}, 6, felt),
                                           column({new cards::DdzCountPill(16, false), chip(QStringLiteral("−32"), nullptr, 0xFFDCFCE7, 0xFF15803D)}, 6, felt),
                                           chip(t("fx_spring"), felt, 0xFFFF4D8D, 0xFFFFFFFF)}, 10);
    } else {
        auto* robot = new GameRoundFace(cards::ddzRobotAvatar(0), 46);
        cards::cardsRuleSpreadRow(layout, {column({robot, chip(t("trust"), nullptr, 0xFF4F46E5, 0xFFFFFFFF)}, 6, felt),
                                           column({cards::cardsRuleIcon(VeradGlyph::clock, 40, 0xFFFFB020), chip(QStringLiteral("20 / 5"), nullptr)}, 6, felt),
                                           column({cards::cardsRuleIcon(VeradGlyph::leave, 40, kRose), chip(QStringLiteral("−16 × 2"), nullptr, 0xFFDCFCE7, 0xFF15803D)}, 6, felt)}, 10);
    }
}

} // namespace

const QStringList& pdkRulePageIds()
{
    // The order is that of the pages. An id is also the branch key in fill, so renaming one here
    // alone would send it to the time drawing.
    static const QStringList ids{"goal", "deck", "basic", "trio", "bomb", "beat", "report", "score", "time"};
    return ids;
}

// Turns labels into distinct deck ids. The suit to try first moves on with every label, not per
// rank, so neighbours differ: "5 5 6 6" starts at 16, 17, 22 and 23. If a card is missing from the
// deck or already used, the next suit is tried, wrapping round after the fourth.
std::vector<int> pdkRuleCards(const QString& text)
{
    const std::vector<int>& deck = pdkDeck();
    std::vector<int> ids;
    std::set<int> taken;
    int counter = 0;
    for (const QString& label : text.split(u' ', Qt::SkipEmptyParts)) {
        int rank = 0;
        if (label == u"J") rank = 11;
        else if (label == u"Q") rank = 12;
        else if (label == u"K") rank = 13;
        else if (label == u"A") rank = 14;
        else if (label == u"2") rank = 15;
        else rank = label.toInt();
        // Ranks run from 3 to 15 with ace and 2 on top, while ids put ace and 2 first: 14 becomes
        // face 0, 15 face 1, 3 face 2 and 13 face 12. A label that is no number gives rank 0 and
        // face -1, which the loop below rejects.
        const int face = rank == 14 ? 0 : rank == 15 ? 1 : rank - 1;
        std::optional<int> chosen;
        for (int i = 0; i < 4 && !chosen && face >= 0 && face <= 12; ++i) {
            const int id = face * 4 + (counter + i) % 4;
            // The binary search needs pdkDeck in ascending order; in an unsorted deck it could
            // miss cards that are there.
            if (std::binary_search(deck.begin(), deck.end(), id) && !taken.contains(id)) chosen = id;
        }
        // Reached by an unreadable label and by asking for more cards of a rank than the deck has,
        // such as a fifth 7.
        if (!chosen) throw StateError("no more " + label.toStdString());
        taken.insert(*chosen);
        ids.push_back(*chosen);
        counter = (counter + 1) % 4;
    }
    return ids;
}

QString pdkRulesText(const QWidget* context, const QString& key) { return cards::cardsRulesText(pdkRulesTexts(), context, key); }

PdkRulesIllustration::PdkRulesIllustration(const QString& id, QWidget* parent)
    : CardsRuleFelt(QStringLiteral("pdk-rules-"), id, 18, parent)
{
    // Runs after the base is built, because fill uses the illustration as a widget for its layout
    // and for looking up texts.
    fill(this, id);
}

// Takes 24 px off the available width and caps the card at 44: 200 px gives 176 / 6.04, about 29,
// while 300 px would give 45.7 and is cut to 44.
double PdkRulesIllustration::deckCardWidth(double available) { return std::min((available - 24) / 6.04, 44.0); }

void PdkRulesIllustration::paintFelt(QPainter& painter) const { PdkFeltPainter{gameTokens(this).isDark(), {}}.paint(painter, size()); }

std::vector<RulesPage> pdkRulesPages(QWidget* context)
{
    // Texts and drawings are made from the same ids, which keeps a page's words and its picture
    // together.
    return cards::cardsRulesPages(pdkRulePageIds(), [context](const QString& key) { return pdkRulesText(context, key); },
                                  [](const QString& id) { return new PdkRulesIllustration(id); });
}

RulesSheetOptions pdkRulesOptions() { return boardRulesOptions(0.82, 460, 720); }

QCoro::Task<void> showPdkRules(QWidget* context) { return showRulesSheet(context, pdkRulesPages(context), pdkRulesOptions()); }

// To be called once at start-up with services that outlive the game's screens: the online view and
// the seat fill are given the address of feedback and the clock itself, not copies. The rules
// sheet and the hall entry are filed under the same key, "paodekuai".
void registerPaodekuaiGame(GameServices& games, GameCoachTip::StoreOpener store)
{
    games.rulesSheets.add(QStringLiteral("paodekuai"), [](QWidget* context, GameRulesRequest) { return showPdkRules(context); });
    registerPdkCover(games.coverArts);
    // store is moved away here, so nothing further down may use it.
    registerPdkOnlineView(games.onlineViews, PdkOnlineServices{&games.feedback, games.clock, std::move(store)});
    registerPdkSeatFill(games.preStartPanels, &games.feedback, &games.clock);
    registerPdkComputerSeats(games.computerSeats);
    GameHallEntry entry;
    // The hall creates the rooms from its own table (two computers, or friends); the sheet names the game.
    entry.modeTitle = [](QWidget* context) { return pdkText(context, QStringLiteral("paodekuai")); };
    games.hallEntries.add(QStringLiteral("paodekuai"), std::move(entry));
}

} // namespace kavo::paodekuai
