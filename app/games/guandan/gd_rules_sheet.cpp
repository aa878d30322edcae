/*
 * Builds the illustrated guandan rules as a sheet of pages, each with a drawing on a felt above
 * its text. A short card notation such as "8 8 7h" is the common source: gdRuleCards turns it into
 * card ids, which the row and card widgets paint for a given level. Constructing a
 * GdRulesIllustration calls fill, which picks the fill function for the page id and lays its
 * widgets out on the felt. The list from gdRulePageIds ties everything together, since its order
 * gives the page indexes used for the opening page and for requests naming a rule. Callers come in
 * through showGdRules or through the entry registered for "guandan".
 */
#include "games/guandan/gd_rules_sheet.h"

#include "base/errors.h"
#include "games/cards/cards_rules_pages.h"
#include "games/cards/cards_rules_widgets.h"
#include "games/cards/cards_table_widgets.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_online_pieces.h"
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/gd_table_controls.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace kavo::guandan {
namespace {

// Colours are 0xAARRGGBB. On the goal page gold marks the viewer and partner and blue marks the
// opponents.
constexpr QRgb kRuleInk = 0xFFFFF6EE;
constexpr QRgb kRuleGold = 0xFFFFC23D;
constexpr QRgb kRuleBlue = 0xFF5DB8FF;
constexpr QRgb kRuleChipGold = 0xFFFFC94A;
constexpr QRgb kRuleChipGoldInk = 0xFF2A1A00;

// One captioned example: page is the rule page id that shows it, cards a notation for gdRuleCards,
// type the combination named in the caption, and level the rank being played, which decides which
// heart is wild.
struct GdRuleExample {
    const char* page;
    const char* cards;
    const char* type;
    int level;
};

// Examples appear in table order within their page. The wild page plays level 7, so 7h is the wild
// card: it stands for the third 8, then for the jack between 10 and Q, then for the missing 7 of
// spades. The other rows use level 2 and hold no 2, so no level card confuses them.
constexpr GdRuleExample kGdRuleExamples[] = {
    {"wild", "8 8 7h", "triple", 7},
    {"wild", "9 10 7h Q K", "straight", 7},
    {"wild", "5s 6s 7h 8s 9s", "straight_flush", 7},
    {"basic", "7", "single", 2},
    {"basic", "9 9", "pair", 2},
    {"basic", "J J J", "triple", 2},
    {"basic", "Q Q Q 5 5", "full_house", 2},
    {"chain", "5 6 7 8 9", "straight", 2},
    {"chain", "3 3 4 4 5 5", "tube", 2},
    {"chain", "8 8 8 9 9 9", "plate", 2},
    {"bomb", "6 6 6 6", "bomb", 2},
    {"bomb", "10s Js Qs Ks As", "straight_flush", 2},
    {"bomb", "9 9 9 9 9 9", "bomb", 2},
    {"bomb", "SJ SJ BJ BJ", "joker_bomb", 2},
};

// Fixing the widget at its own size hint keeps layouts from stretching or squeezing the text, so
// centring and spacing in the rows stay exact.
QWidget* ruleText(const QString& text, double size, int weight, QRgb colour, QWidget* parent = nullptr)
{
    auto* line = new GdLine(text, size, weight, colour, parent, 0, Qt::AlignCenter);
    line->setFixedSize(line->sizeHint());
    return line;
}

QWidget* chip(const QString& text, QRgb background = 0xF2FFFFFF, QRgb foreground = 0xFF1F2433)
{
    // The lambda captures the arguments by reference, so it may run only while this call is still
    // on the stack.
    return new cards::CardsRuleChip(QStringLiteral("gd-rules-chip"), background,
                                    [&](QWidget* chip) { return new GdLine(text, 13, 800, foreground, chip); }, nullptr);
}

// Adding the items to the layout makes the new box their parent. The box itself has no parent
// until the caller puts it into a layout, so a result that is not placed anywhere leaks.
template <typename Layout>
QWidget* lineOf(std::initializer_list<QWidget*> items, int spacing, Qt::Alignment alignment)
{
    auto* box = new QWidget;
    auto* layout = new Layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) layout->addWidget(item, 0, alignment);
    return box;
}

QWidget* column(std::initializer_list<QWidget*> items, int spacing) { return lineOf<QVBoxLayout>(items, spacing, Qt::AlignHCenter); }

// The cards of a notation over their caption.
QWidget* example(const QString& notation, const QString& caption, int level, double width = 36)
{
    // The level goes both to gdRuleCards, which avoids picking the wild heart for a plain token,
    // and to the row that paints the cards.
    auto* cardsRow = new GdCardRow(gdRuleCards(notation, level), width, level, 0.36, 12, cards::DdzRowAlign::center);
    auto* box = column({cardsRow, ruleText(caption, 12, 700, kRuleInk)}, 4);
    box->setObjectName(QStringLiteral("gd-rules-example"));
    return box;
}

QString exampleCaption(const QWidget* context, const GdRuleExample& e)
{
    const QString type = QString::fromLatin1(e.type);
    // The size of a bomb is read from the notation as spaces plus one: "6 6 6 6" has three spaces
    // and gives 4. Notations of this type therefore need exactly one space between cards and none
    // at the ends.
    if (type == u"bomb")
        return gdText(context, QStringLiteral("bomb_n"), {{QStringLiteral("n"), int(QString::fromLatin1(e.cards).count(u' ') + 1)}});
    return gdTypeName(context, type);
}

// A circle tinted with the colour around a person, over its label.
class GdSeatDot final : public QWidget {
public:
    GdSeatDot(QRgb colour, bool me, QWidget* parent = nullptr) : QWidget(parent), colour_(colour)
    {
        setFixedSize(40, 40);
        // The viewer's own person icon is larger, 22 against 18, and is centred by hand because
        // the dot has no layout.
        auto* person = cards::cardsRuleIcon(VeradGlyph::person, me ? 22 : 18, kRuleInk, this);
        person->move((40 - person->width()) / 2, (40 - person->height()) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(colour_);
        fill.setAlphaF(0.25f);
        painter.setBrush(fill);
        painter.setPen(QPen(QColor::fromRgba(colour_), 3));
        // The pen is 3 wide and straddles the outline, so the circle is inset by half of that,
        // 1.5, to keep the ring from being cut off at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }

private:
    QRgb colour_;
};

QWidget* seatDot(const QString& label, QRgb colour, bool me = false)
{
    auto* dot = column({new GdSeatDot(colour, me), ruleText(label, 11.5, 800, kRuleInk)}, 3);
    dot->setAccessibleName(label);
    return dot;
}

QWidget* arrow(const QString& glyph = QStringLiteral("→"), QRgb colour = kRuleInk) { return ruleText(glyph, 20, 800, colour); }

// The single order from the big joker down to the 2, its card width following the width it is given.
class GdLevelOrderRow final : public QWidget {
public:
    // Level 7 lifts the 7 out of its natural place between 8 and 6 and puts it just below the
    // jokers, above the ace. The order row is meant to show exactly this, so the notation and the
    // level must change together, along with the 7 passed when painting.
    explicit GdLevelOrderRow(QWidget* parent = nullptr)
        : QWidget(parent), ids_(gdRuleCards(QStringLiteral("BJ SJ 7s A K Q J 10 9 8 6 5 4 3 2"), 7))
    {
        setObjectName(QStringLiteral("gd-rules-level-row"));
        // The height is reserved for the widest card, 40, so the row keeps its height when a
        // narrow sheet makes the cards smaller.
        setMinimumHeight(int(std::ceil(40 / cards::kDdzCardAspect)) + 2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    [[nodiscard]] double cardWidth() const { return GdRulesIllustration::levelCardWidth(width()); }
    [[nodiscard]] const std::vector<int>& ids() const { return ids_; }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The extra 24 is the same margin that levelCardWidth takes off again, so at the hinted
        // width the cards reach their full 40.
        return QSizeF(GdCardRow::sizeOf(ids_.size(), 40, 0.42, 15).width() + 24, 40 / cards::kDdzCardAspect + 2).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = cardWidth();
        const QSizeF size = GdCardRow::sizeOf(ids_.size(), w, 0.42, 15);
        const auto places = GdCardRow::placesOf(ids_.size(), w, 0.42, 15, cards::DdzRowAlign::center);
        // The card places are relative to the row, so the left offset centres the whole row once
        // the cards have stopped growing at 40 and the widget is wider.
        const double left = (width() - size.width()) / 2;
        for (std::size_t i = 0; i < ids_.size(); ++i)
            paintGdCard(painter, QRectF(places[i] + QPointF(left, 0), QSizeF(w, w / cards::kDdzCardAspect)), ids_[i], true,
                        font().family(), 7, true, &art_);
    }

private:
    std::vector<int> ids_;
    cards::DdzCardArt art_;
};

// Stronger to the left: a gold arrow up-left, a thin line, a pale arrow down-right.
class GdOrderLine final : public QWidget {
public:
    explicit GdOrderLine(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(20);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(ruleText(QStringLiteral("↖"), 18, 800, 0xFFFFD166));
        line->addStretch(1);
        line->addWidget(ruleText(QStringLiteral("↘"), 16, 800, 0xD9FBE6DC));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgba(0xD9FBE6DC), 1.2));
        // The line starts 24 in and ends 22 before the right edge, leaving room for the two arrow
        // labels that the layout holds at the ends.
        painter.drawLine(QPointF(24, height() / 2.0), QPointF(width() - 22, height() / 2.0));
    }
};

QWidget* robotFace()
{
    return new GameRoundFace(cards::ddzRobotAvatar(1), 46);
}

QWidget* card(const QString& notation, int level, double width)
{
    // Only the first card is used, so the notation must hold at least one token; front() on an
    // empty vector is undefined.
    return new GdCard(GdCardPainter{gdRuleCards(notation, level).front(), level, true, true, std::nullopt, std::nullopt, {}}, width);
}

// Draws the table as seen by the viewer: own seat at the bottom, partner opposite, one opponent on
// either side, and the four finishing places in the middle.
void fillGoal(GdRulesIllustration* felt, QVBoxLayout* layout)
{
    const auto t = [felt](const char* key) { return gdText(felt, QString::fromLatin1(key)); };
    auto* stack = new QWidget;
    stack->setFixedHeight(170);
    auto* grid = new QVBoxLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(seatDot(t("partner"), kRuleGold), 0, Qt::AlignHCenter);
    auto* middle = new QHBoxLayout;
    middle->addWidget(seatDot(t("their_team"), kRuleBlue));
    middle->addStretch(1);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(4);
    for (int place = 1; place <= 4; ++place)
        badges->addWidget(new GdPlaceBadge(place, gdText(felt, QStringLiteral("place_%1").arg(place)), true), 0, Qt::AlignVCenter);
    middle->addLayout(badges);
    middle->addStretch(1);
    middle->addWidget(seatDot(t("their_team"), kRuleBlue));
    // The stretch factor gives the middle line all the height left of the fixed 170, which pushes
    // the partner to the top and the viewer to the bottom.
    grid->addLayout(middle, 1);
    grid->addWidget(seatDot(gameText(felt, QStringLiteral("you")), kRuleGold, true), 0, Qt::AlignHCenter);
    layout->addWidget(stack);
}

void fillLevel(GdRulesIllustration* felt, QVBoxLayout* layout)
{
    cards::cardsRuleCentredRow(layout, {chip(gdText(felt, QStringLiteral("level_of"), {{QStringLiteral("r"), QStringLiteral("7")}}), kRuleChipGold, kRuleChipGoldInk)});
    layout->addSpacing(2);
    layout->addWidget(new GdLevelOrderRow);
    layout->addWidget(new GdOrderLine);
    // The 7 is given as spades so that it is not the wild heart. It shows that a level card still
    // counts at its natural place inside a straight, although it ranks above the ace in the row
    // over it.
    cards::cardsRuleCentredRow(layout, {example(QStringLiteral("5 6 7s 8 9"), gdTypeName(felt, QStringLiteral("straight")), 7, 30)});
}

void fillExamples(GdRulesIllustration* felt, QVBoxLayout* layout, const QString& id)
{
    // Two to a line, centred: the wrapping row of the felt's width.
    std::vector<QWidget*> shown;
    for (const GdRuleExample& e : kGdRuleExamples)
        if (id == QLatin1String(e.page)) shown.push_back(example(QString::fromLatin1(e.cards), exampleCaption(felt, e), e.level));
    // An odd last example gets a line of its own: three examples give a line of two and a line of
    // one.
    for (std::size_t i = 0; i < shown.size(); i += 2) {
        if (i + 1 < shown.size()) cards::cardsRuleCentredRow(layout, {shown[i], shown[i + 1]}, 14);
        else cards::cardsRuleCentredRow(layout, {shown[i]}, 14);
    }
}

void fillBeat(GdRulesIllustration* felt, QVBoxLayout* layout)
{
    const QString pair = gdTypeName(felt, QStringLiteral("pair"));
    // Read from left to right, each play beats the one before: a higher pair beats a pair, and a
    // bomb of four beats the pair although its 3s are the lower rank.
    cards::cardsRuleCentredRow(layout, {example(QStringLiteral("4 4"), pair, 2, 32), arrow(), example(QStringLiteral("Q Q"), pair, 2, 32), arrow(),
                                        example(QStringLiteral("3 3 3 3"), gdText(felt, QStringLiteral("bomb_n"), {{QStringLiteral("n"), 4}}), 2, 32)});
    layout->addSpacing(4);
    // The name is left blank because no player is meant here, and trimmed() removes the space this
    // can leave at the end of the text.
    const QString report = gdText(felt, QStringLiteral("report"), {{QStringLiteral("name"), QString()}, {QStringLiteral("n"), 8}}).trimmed();
    cards::cardsRuleCentredRow(layout, {chip(gdText(felt, QStringLiteral("pass"))), chip(report, 0xE6F59E0B, 0xFFFFFFFF)});
}

void fillTribute(GdRulesIllustration* felt, QVBoxLayout* layout)
{
    const auto badge = [felt](int place) { return new GdPlaceBadge(place, gdText(felt, QStringLiteral("place_%1").arg(place)), false); };
    // The first line is the tribute, where fourth place hands its high card to first place. The
    // second is the return, a low card going back. The third shows that two big jokers together
    // let a side refuse the tribute.
    cards::cardsRuleCentredRow(layout, {badge(4), arrow(QStringLiteral("→"), 0xFFFFE08A), card(QStringLiteral("A"), 2, 34), arrow(QStringLiteral("→"), 0xFFFFE08A), badge(1)}, 8);
    cards::cardsRuleCentredRow(layout, {badge(1), arrow(QStringLiteral("↩"), 0xFFFFE08A), card(QStringLiteral("6"), 2, 34), arrow(QStringLiteral("→"), 0xFFFFE08A), badge(4)}, 8);
    cards::cardsRuleCentredRow(layout, {new GdCardRow(gdRuleCards(QStringLiteral("BJ BJ"), 2), 30, 2, 0.36, 10, cards::DdzRowAlign::center),
                                        chip(gdText(felt, QStringLiteral("fx_resist")), 0xFFEA580C, 0xFFFFFFFF)}, 8);
}

void fillUpgrade(GdRulesIllustration* felt, QVBoxLayout* layout)
{
    const auto badge = [felt](int place) { return new GdPlaceBadge(place, gdText(felt, QStringLiteral("place_%1").arg(place)), false); };
    // Each pair holds the partner's place and the levels gained when the other partner finishes
    // first: 1 + 2 gives 3, 1 + 3 gives 2 and 1 + 4 gives 1.
    for (const auto& [place, up] : std::array<std::pair<int, int>, 3>{{{2, 3}, {3, 2}, {4, 1}}})
        cards::cardsRuleCentredRow(layout, {badge(1), ruleText(QStringLiteral(" + "), 14, 900, kRuleInk), badge(place),
                                            chip(gdText(felt, QStringLiteral("upgrade_n"), {{QStringLiteral("n"), up}}), kRuleChipGold, kRuleChipGoldInk)}, 4);
    layout->addSpacing(2);
    // Level 14 is the ace, the last level, so the ace is painted as the level card beside the chip
    // for passing it.
    cards::cardsRuleCentredRow(layout, {card(QStringLiteral("A"), 14, 30), chip(gdText(felt, QStringLiteral("fx_pass_a")), 0xFFE11D48, 0xFFFFFFFF)}, 8);
}

void fillTime(GdRulesIllustration* felt, QVBoxLayout* layout)
{
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(column({robotFace(), chip(gdText(felt, QStringLiteral("trust")), 0xFF4F46E5, 0xFFFFFFFF)}, 6), 0, Qt::AlignCenter);
    line->addStretch(1);
    line->addWidget(column({cards::cardsRuleIcon(VeradGlyph::clock, 40, 0xFFFFB020), chip(QStringLiteral("30 / 5 / 15"))}, 6), 0, Qt::AlignCenter);
    line->addStretch(1);
    layout->addLayout(line);
}

// Installs the felt's only layout, so it may run just once for an illustration. The last branch
// takes any id not tested above it, so a new page id without its own branch would show the time
// page.
void fill(GdRulesIllustration* felt, const QString& id)
{
    auto* layout = new QVBoxLayout(felt);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(8);
    if (id == u"goal") fillGoal(felt, layout);
    else if (id == u"level") fillLevel(felt, layout);
    else if (id == u"wild" || id == u"basic" || id == u"chain" || id == u"bomb") fillExamples(felt, layout, id);
    else if (id == u"beat") fillBeat(felt, layout);
    else if (id == u"tribute") fillTribute(felt, layout);
    else if (id == u"upgrade") fillUpgrade(felt, layout);
    else fillTime(felt, layout);
}

// Returns 2 to 14 for plain cards with the ace high, and 16 and 17 for the small and big joker.
// Text that is no number gives 0, which gdRuleCards rejects.
int tokenRank(const QString& rankText)
{
    if (rankText == u"J") return 11;
    if (rankText == u"Q") return 12;
    if (rankText == u"K") return 13;
    if (rankText == u"A") return 14;
    if (rankText == u"SJ") return 16;
    if (rankText == u"BJ") return 17;
    bool ok = false;
    const int rank = rankText.toInt(&ok);
    return ok ? rank : 0;
}

} // namespace

// The order is the page order, and a position here is the page index that gdRulesOptions clamps
// and registerGdRulesSheet looks up. Each id also selects a drawing in fill, so renaming one means
// changing both.
const QStringList& gdRulePageIds()
{
    static const QStringList ids{"goal", "level", "wild", "basic", "chain", "bomb", "beat", "tribute", "upgrade", "time"};
    return ids;
}

// Turns a notation into distinct card ids from two decks of 54. An id is 54 * deck + 4 * r + suit,
// where r is 0 for the ace up to 12 for the king, and the suits 0 to 3 are spades, clubs, hearts
// and diamonds; jokers are 52 and 53. So 7h is 4 * 6 + 2 = 26, and its second copy is 80. An
// unreadable token, or a card with no copies left, throws StateError.
std::vector<int> gdRuleCards(const QString& notation, int level)
{
    static constexpr std::array<int, 4> kOrder{0, 3, 1, 2}; // spades, diamonds, clubs, hearts
    std::vector<int> ids;
    std::set<int> used;
    // Counts the plain cards placed so far, jokers excluded, and rotates the starting suit for
    // tokens without one. This keeps "5 6 7 8 9" from coming out as a straight flush: it becomes
    // spade, diamond, club, heart, spade.
    int placed = 0;
    for (const QString& token : notation.split(u' ', Qt::SkipEmptyParts)) {
        const bool joker = token == u"SJ" || token == u"BJ";
        const QChar last = token.isEmpty() ? QChar() : token.back();
        // The length test keeps a lone letter from being read as a suit without a rank. In "10s"
        // the last letter is cut off and "10" remains.
        const bool suited = !joker && token.size() >= 2 && QStringLiteral("schd").contains(last);
        const int rank = tokenRank(suited ? token.chopped(1) : token);
        if (rank == 16 || rank == 17) {
            const int base = rank == 16 ? 52 : 53;
            // Two copies of each joker: a third has none left.
            const std::optional<int> free = !used.contains(base) ? std::optional<int>(base)
                                             : !used.contains(base + 54) ? std::optional<int>(base + 54) : std::nullopt;
            if (!free) throw StateError("no more " + token.toStdString());
            used.insert(*free);
            ids.push_back(*free);
            continue;
        }
        if (rank < 2 || rank > 14) throw StateError("bad card token " + token.toStdString());
        const int r = rank == 14 ? 0 : rank - 1;
        std::vector<int> suits;
        if (suited) {
            suits.push_back(int(QStringLiteral("schd").indexOf(last)));
        } else {
            for (int i = 0; i < 4; ++i) {
                const int suit = kOrder[std::size_t((placed + i) % 4)];
                // The heart of the level rank is the wild card, so it is used only when the
                // notation names it. A plain token of that rank has six copies to draw from
                // instead of eight.
                if (rank == level && suit == 2) continue;
                suits.push_back(suit);
            }
        }
        std::optional<int> chosen;
        // Both decks are tried for a suit before the next suit is. In "9 9 9 9 9 9" the first four
        // take one suit each, and the fifth is back at spades, where 32 is taken, so it gets 32 +
        // 54 = 86.
        for (const int suit : suits) {
            for (const int deck : {0, 1}) {
                const int id = 54 * deck + 4 * r + suit;
                if (!used.contains(id)) {
                    chosen = id;
                    break;
                }
            }
            if (chosen) break;
        }
        if (!chosen) throw StateError("no more " + token.toStdString());
        used.insert(*chosen);
        ids.push_back(*chosen);
        ++placed;
    }
    return ids;
}

const GameTextBook& gdRulesTexts()
{
    // Built on the first call and shared by all later ones.
    static const GameTextBook texts(QStringLiteral("guandan_rules_text.json"));
    return texts;
}

QString gdRulesText(const QWidget* context, const QString& key) { return cards::cardsRulesText(gdRulesTexts(), context, key); }

GdRulesIllustration::GdRulesIllustration(const QString& id, QWidget* parent)
    : CardsRuleFelt(QStringLiteral("gd-rules-"), id, 18, parent)
{
    fill(this, id);
}

QSize GdRulesIllustration::sizeHint() const
{
    // As wide as the page lets it be: the sheet centres it at its hint, within the page's width.
    const QSize content = QWidget::sizeHint();
    // QWidget::sizeHint() reports the hint of the layout that fill installed, so the height
    // follows the content while the width is at least 560.
    return QSize(std::max(content.width(), 560), content.height());
}

// Fifteen cards that each show 0.42 of their width, with the last one whole, span 14 * 0.42 + 1 =
// 6.88 card widths. A width of 196 gives (196 - 24) / 6.88 = 25, and from about 300 on the cards
// stay at 40.
double GdRulesIllustration::levelCardWidth(double available) { return std::min((available - 24) / 6.88, 40.0); }

void GdRulesIllustration::paintFelt(QPainter& painter) const { paintGdFelt(painter, size(), gameTokens(this).isDark()); }

// The second lambda makes a new illustration without a parent on each call, so whoever calls it
// has to give the widget an owner.
std::vector<RulesPage> gdRulesPages(QWidget* context)
{
    return cards::cardsRulesPages(gdRulePageIds(), [context](const QString& key) { return gdRulesText(context, key); },
                                  [](const QString& id) { return new GdRulesIllustration(id); });
}

RulesSheetOptions gdRulesOptions(int initialPage)
{
    RulesSheetOptions options = boardRulesOptions(0.84, 460, 740);
    // An index outside the list is pulled to the nearest page: with ten pages, 12 opens the last
    // one and -1 the first.
    options.initialPage = std::clamp(initialPage, 0, int(gdRulePageIds().size()) - 1);
    return options;
}

RulesSheetFrame* makeGdRulesSheet(QWidget* context, int initialPage)
{
    auto* sheet = new RulesSheetFrame(context, gdRulesPages(context), gdRulesOptions(initialPage));
    sheet->button()->setObjectName(QStringLiteral("gd-rules-next"));
    return sheet;
}

// A QCoro task runs at once up to its first suspension, so the sheet is already being opened when
// this returns; the task ends when the host's own task for the overlay does.
QCoro::Task<void> showGdRules(QWidget* context, int initialPage)
{
    auto opening = VeradOverlayHost::of(context)->open(makeGdRulesSheet(context, initialPage));
    (void)co_await std::move(opening);
}

void registerGdRulesSheet(GameRulesSheets& sheets)
{
    sheets.add(QStringLiteral("guandan"), [](QWidget* context, GameRulesRequest request) {
        // indexOf gives -1 for a rule that is not a page id, and the max below turns that into the
        // first page; "bomb" gives page 5.
        const int page = request.rule ? int(gdRulePageIds().indexOf(*request.rule)) : 0;
        return showGdRules(context, std::max(page, 0));
    });
}

} // namespace kavo::guandan
