/*
 * Builds the illustrated pages of the doudizhu rules sheet and shows them. An ordered list of page
 * ids drives everything: cards::cardsRulesPages gets the ids together with a text lookup and a
 * factory for the drawings, and showRulesSheet presents the result. Each drawing is a felt whose
 * constructor calls fill, which picks a layout by page id and assembles it from the small helpers
 * for texts, chips, cards and seats. Cards are written as rank tokens and turned into card ids by
 * ddzRuleCards. The id strings in the list and in fill have to match.
 */
#include "games/doudizhu/ddz_rules_sheet.h"

#include "base/errors.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_rules_pages.h"
#include "games/cards/cards_rules_widgets.h"
#include "games/cards/cards_table_widgets.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/doudizhu/ddz_table.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kavo::doudizhu {
namespace {

// Colours are 0xAARRGGBB: alpha F2 is about 95 % opaque white, 99 is 60 %.
constexpr QRgb kNearWhite = 0xF2FFFFFF;
constexpr QRgb kDim = 0x99FFFFFF;
constexpr QRgb kGolden = 0xFFFFD166;
constexpr QRgb kAmberChip = 0xFFFFB020;
constexpr QRgb kRedChip = 0xFFE11D48;

// Wraps a fixed colour as a role that ignores the theme tokens, so felt texts keep their colour in
// both themes. The colour is captured by value because the lambda outlives this call.
GameLineText::Role rulesRole(QRgb colour)
{
    return [colour](const VeradTokens&) { return colour; };
}

QWidget* feltText(const QString& text, double size, int weight, QRgb colour, QWidget* parent)
{
    auto* label = new GameLineText(text, size, weight, rulesRole(colour), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A rounded pill with its text at 13 px, weight 800.
class RuleChip final : public QWidget {
public:
    RuleChip(QString text, QRgb background, QRgb foreground, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), background_(background), foreground_(foreground)
    {
        setObjectName(QStringLiteral("ddz-rules-chip"));
        // Measures text_, since the parameter has already been moved from. The extra 20 leaves 10
        // px on either side of the text, and the size is fixed here once.
        setFixedSize(QSizeF(QFontMetricsF(chipFont()).horizontalAdvance(text_) + 20, 26).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The radius 13 is half the height of 26, which makes the ends round. QColor::fromRgba
        // keeps the alpha byte that the plain QRgb constructor would drop, and the default chip is
        // translucent.
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(background_), 13);
        painter.setFont(chipFont());
        painter.setPen(QColor::fromRgba(foreground_));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }

private:
    // Used both for measuring in the constructor and for painting, so that the pill's width fits
    // the text drawn in it.
    QFont chipFont() const
    {
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::ExtraBold);
        return f;
    }
    QString text_;
    QRgb background_;
    QRgb foreground_;
};

// Without colours the chip is near white with dark ink. The parent may be null when the chip goes
// straight into stacked, which adopts it.
QWidget* chip(const QString& text, QWidget* parent, std::optional<QRgb> colour = std::nullopt,
              std::optional<QRgb> foreground = std::nullopt)
{
    return new RuleChip(text, colour.value_or(0xF2FFFFFF), foreground.value_or(0xFF1E2233), parent);
}

// A small hand above the name of its play: cards holds rank tokens for ddzRuleCards, type is the
// key that ddzTypeName turns into the shown name.
QWidget* example(const QString& cards, const QString& type, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addWidget(new cards::DdzCardRow(ddzRuleCards(cards), 38, 0.36, 12, cards::DdzRowAlign::center, box), 0, Qt::AlignHCenter);
    column->addWidget(feltText(ddzTypeName(parent, type), 12, 700, kNearWhite, box), 0, Qt::AlignHCenter);
    return box;
}

QWidget* arrow(QWidget* parent, const QString& glyph = QStringLiteral("→"), QRgb colour = kNearWhite)
{
    return feltText(glyph, 18, 800, colour, parent);
}

QWidget* seat(DdzHat hat, const QString& label, int count, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ddzHatIcon(hat, 40, box), 0, Qt::AlignHCenter);
    column->addWidget(feltText(label, 13, 700, kNearWhite, box), 0, Qt::AlignHCenter);
    column->addWidget(new cards::DdzCountPill(count, false, box), 0, Qt::AlignHCenter);
    return box;
}

// Takes over both widgets by reparenting them to the box, so callers may create them without a
// parent. Neither may be null.
QWidget* stacked(QWidget* top, QWidget* bottom, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    top->setParent(box);
    bottom->setParent(box);
    column->addWidget(top, 0, Qt::AlignHCenter);
    column->addWidget(bottom, 0, Qt::AlignHCenter);
    return box;
}

// The row belongs to the column once added. It does not centre anything itself; the caller adds a
// stretch at both ends.
QHBoxLayout* evenRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    return row;
}

// Runs once per felt, as it installs the felt's layout. Texts are looked up here and stored as
// plain strings, so another language needs a new illustration.
void fill(DdzRulesIllustration* felt, const QString& id)
{
    auto* column = new QVBoxLayout(felt);
    column->setContentsMargins(12, 14, 12, 14);
    column->setSpacing(10);
    const auto t = [felt](const char* key) { return ddzText(felt, QString::fromLatin1(key)); };
    if (id == u"goal") {
        // The counts add up to the 54-card deck: 17 + 17 + 20, where the landlord's 20 are 17
        // dealt cards plus the three bottom cards drawn below.
        cards::cardsRuleSpreadRow(column, {seat(DdzHat::farmer, t("farmer"), 17, felt), seat(DdzHat::landlord, t("landlord"), 20, felt),
                                           seat(DdzHat::farmer, t("farmer"), 17, felt)}, 8);
        auto* bottom = evenRow(column);
        bottom->addStretch(1);
        for (int i = 0; i < 3; ++i) bottom->addWidget(new cards::DdzCard(i, 30, false, true, felt));
        bottom->addSpacing(6);
        bottom->addWidget(feltText(t("bottom_cards"), 13, 600, kDim, felt));
        bottom->addStretch(1);
    } else if (id == u"order") {
        // The width function is handed over rather than a width, so the card size can be derived
        // from the space available to the row.
        column->addWidget(new cards::CardsRuleDeckRow(QStringLiteral("ddz-rules-order"),
                                                    ddzRuleCards(QStringLiteral("3 4 5 6 7 8 9 10 J Q K A 2 SJ BJ")),
                                                    &DdzRulesIllustration::orderCardWidth, felt));
        cards::cardsRuleCentredRow(column, {arrow(felt, QStringLiteral("↙"), kDim), feltText(QStringLiteral("——"), 14, 400, kDim, felt),
                                            arrow(felt, QStringLiteral("↗"), kGolden)}, 8);
    } else if (id == u"basic" || id == u"chain" || id == u"bomb") {
        // Pairs of card tokens and play type key, both plain ASCII and passed on to example.
        std::vector<std::pair<const char*, const char*>> plays;
        if (id == u"basic")
            plays = {{"7", "DAN_TIAO"}, {"9 9", "DUI_ZI"}, {"J J J", "SAN_TIAO"}, {"Q Q Q 5", "SAN_DAI_YI"}, {"K K K 4 4", "SAN_DAI_YI_DUI"}};
        else if (id == u"chain")
            plays = {{"5 6 7 8 9", "DAN_SHUN_ZI"}, {"3 3 4 4 5 5", "SHUANG_SHUN_ZI"}, {"8 8 8 9 9 9 4 J", "FEI_JI_DAI_DAN"}};
        else
            plays = {{"6 6 6 6", "ZHA_DAN"}, {"SJ BJ", "WANG_ZHA"}, {"10 10 10 10 3 K", "SI_TIAO_DAI_SHUANG_DAN"}};
        auto* grid = new QGridLayout;
        grid->setSpacing(6);
        // Five plays in three columns give rows of three and two; the three plays of the other
        // pages give two and one. Play i = 3 on the basic page lands in row 1, column 0.
        const int columns = id == u"basic" ? 3 : 2;
        for (std::size_t i = 0; i < plays.size(); ++i)
            grid->addWidget(example(QString::fromLatin1(plays[i].first), QString::fromLatin1(plays[i].second), felt),
                            int(i) / columns, int(i) % columns, Qt::AlignCenter);
        column->addLayout(grid);
    } else if (id == u"beat") {
        cards::cardsRuleCentredRow(column, {example(QStringLiteral("4 4"), QStringLiteral("DUI_ZI"), felt), arrow(felt),
                                            example(QStringLiteral("Q Q"), QStringLiteral("DUI_ZI"), felt), arrow(felt),
                                            example(QStringLiteral("2 2 2 2"), QStringLiteral("ZHA_DAN"), felt)}, 8);
    } else if (id == u"bid") {
        // The wrap of chips, in two lines so it fits the narrowest sheet.
        cards::cardsRuleCentredRow(column, {chip(t("call"), felt, kAmberChip), arrow(felt), chip(t("rob") + QStringLiteral(" ×2"), felt, kAmberChip),
                                            arrow(felt)}, 8);
        cards::cardsRuleCentredRow(column, {chip(t("no_rob"), felt), arrow(felt), chip(t("rob") + QStringLiteral(" ×2"), felt, kAmberChip),
                                            ddzHatIcon(DdzHat::landlord, 30, felt)}, 8);
    } else if (id == u"double") {
        // The worked product is 4 × 2 × 2 = 16. The 4 agrees with the two ×2 robs on the bid page,
        // and the score page goes on with the 16, so change these figures together.
        cards::cardsRuleCentredRow(column, {chip(t("m_bid") + QStringLiteral(" ×4"), felt), arrow(felt, QStringLiteral("×")),
                                            chip(t("m_bombs") + QStringLiteral(" ×2"), felt, kRedChip, 0xFFFFFFFF), arrow(felt, QStringLiteral("×"))}, 8);
        cards::cardsRuleCentredRow(column, {chip(t("double") + QStringLiteral(" ×2"), felt, kRedChip, 0xFFFFFFFF),
                                            arrow(felt, QStringLiteral("=")), chip(QStringLiteral("×16"), felt, kGolden)}, 8);
    } else if (id == u"score") {
        // The scores sum to zero: the landlord gains 16 and each farmer pays half, 8.
        cards::cardsRuleSpreadRow(column, {stacked(ddzHatIcon(DdzHat::landlord, 36), chip(QStringLiteral("+16"), nullptr, 0xFFFFE4E6, 0xFFE11D48), felt),
                                           stacked(ddzHatIcon(DdzHat::farmer, 36), chip(QStringLiteral("−8"), nullptr, 0xFFDCFCE7, 0xFF16A34A), felt),
                                           stacked(ddzHatIcon(DdzHat::farmer, 36), chip(QStringLiteral("−8"), nullptr, 0xFFDCFCE7, 0xFF16A34A), felt),
                                           chip(t("fx_spring"), felt, 0xFFFF4D8D, 0xFFFFFFFF)}, 8);
    } else {
        // Last branch, for the id "time" and for every id not matched above. A new page id without
        // its own branch would therefore show this drawing.
        auto* robot = new GameRoundFace(cards::ddzRobotAvatar(0), 46);
        auto* alarm = new GemIcon(GemIconData::fromGlyph(VeradGlyph::clock));
        alarm->setIconSize(40);
        alarm->setColor(0xFFFFB020);
        cards::cardsRuleSpreadRow(column, {stacked(robot, chip(t("trust"), nullptr, 0xFF4F46E5, 0xFFFFFFFF), felt),
                                           stacked(alarm, chip(QStringLiteral("15 / 20 / 5"), nullptr), felt)}, 8);
    }
}

} // namespace

const QStringList& ddzRulePageIds()
{
    // Built on first use and shared afterwards, which is why a reference can be returned.
    static const QStringList ids{"goal", "order", "basic", "chain", "bomb", "beat", "bid", "double", "score", "time"};
    return ids;
}

std::vector<int> ddzRuleCards(const QString& text)
{
    std::vector<int> ids;
    std::set<int> given;
    // The suit offset to try first for the next card; it runs from 0 to 3.
    int r = 0;
    for (const QString& token : text.split(u' ')) {
        int rank = 0;
        if (token == u"J") rank = 11;
        else if (token == u"Q") rank = 12;
        else if (token == u"K") rank = 13;
        else if (token == u"A") rank = 14;
        else if (token == u"2") rank = 15;
        else if (token == u"SJ") rank = 16;
        else if (token == u"BJ") rank = 17;
        else rank = token.toInt();
        // Jokers have one fixed id each, above the 52 suited cards. They skip the suit search and
        // leave the turn of suits unchanged.
        if (rank == 16 || rank == 17) {
            ids.push_back(rank == 16 ? 52 : 53);
            continue;
        }
        // Ids run in blocks of four per rank starting with the ace, although ace and 2 rank high
        // here: A gives ids 0 to 3, 2 gives 4 to 7, 3 gives 8 to 11 and K gives 48 to 51.
        const int index = rank == 14 ? 0 : rank == 15 ? 1 : rank - 1;
        std::optional<int> chosen;
        for (int i = 0; i < 4 && !chosen; ++i) {
            // Starts at the suit whose turn it is and wraps round. "4 4" gives 12, then 13. In "3
            // 4 5 6 3" the turn is back at 0 for the last card, id 8 is taken, and so it becomes
            // 9.
            const int candidate = index * 4 + ((i + r) & 3);
            if (!given.contains(candidate)) chosen = candidate;
        }
        if (!chosen) throw StateError("no more " + token.toStdString());
        given.insert(*chosen);
        ids.push_back(*chosen);
        // Advances by one per placed card, whichever suit the search ended on.
        r = (r + 1) & 3;
    }
    return ids;
}

QString ddzRulesText(const QWidget* context, const QString& key) { return ddzRulesTexts().text(context, key); }

DdzRulesIllustration::DdzRulesIllustration(const QString& id, QWidget* parent)
    : CardsRuleFelt(QStringLiteral("ddz-rules-"), id, 16, parent)
{
    fill(this, id);
}

// Grows with the available width up to a cap of 44, reached at about 327 px; 300 px gives (300 -
// 24) / 6.88, about 40.1.
double DdzRulesIllustration::orderCardWidth(double available) { return std::min((available - 24) / 6.88, 44.0); }

// Reads the theme at each paint, so a repaint after a theme change picks up the new felt.
void DdzRulesIllustration::paintFelt(QPainter& painter) const { DdzFeltPainter{gameTokens(this).isDark()}.paint(painter, size()); }

std::vector<RulesPage> ddzRulesPages(QWidget* context)
{
    // The context is captured as a raw pointer, so it must live as long as the text lookup may be
    // called. Illustrations are created without a parent, leaving ownership to the code that calls
    // the factory.
    return cards::cardsRulesPages(ddzRulePageIds(), [context](const QString& key) { return ddzRulesText(context, key); },
                                  [](const QString& id) { return new DdzRulesIllustration(id); });
}

RulesSheetOptions ddzRulesOptions() { return boardRulesOptions(0.82, 460, 720); }

QCoro::Task<void> showDdzRules(QWidget* context)
{
    // Not a coroutine itself: the pages are prepared during the call, and the caller receives the
    // task of showRulesSheet directly.
    return showRulesSheet(context, ddzRulesPages(context), ddzRulesOptions());
}

} // namespace kavo::doudizhu
