// The widgets the card tables' rules sheets share.
#include "games/cards/cards_rules_widgets.h"

#include "games/cards/cards_hand.h"
#include "games/shell/game_rounded_fill.h"
#include "verad/gem_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kavo::cards {

// `label` is called with the chip as parent, and what it returns must already carry its text and
// accessible name, because size and name are read here once and not followed later.
CardsRuleChip::CardsRuleChip(const QString& objectName, QRgb background, const std::function<QWidget*(QWidget* chip)>& label,
                             QWidget* parent)
    : QWidget(parent), background_(background)
{
    setObjectName(objectName);
    QWidget* text = label(this);
    // Fixing the label at its size hint lets the chip be measured from it: a 60 × 18 label gives
    // an 80 × 30 chip, the label 10 in and 6 down.
    text->setFixedSize(text->sizeHint());
    text->move(10, 6);
    setFixedSize(text->width() + 20, text->height() + 12);
    setAccessibleName(text->accessibleName());
}

void CardsRuleChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(background_), 14);
}

QWidget* cardsRuleIcon(VeradGlyph glyph, double size, QRgb colour, QWidget* parent)
{
    auto* view = new GemIcon(GemIconData::fromGlyph(glyph), parent);
    view->setIconSize(size);
    view->setColor(colour);
    view->setFixedSize(int(size), int(size));
    return view;
}

CardsRuleDeckRow::CardsRuleDeckRow(const QString& objectName, std::vector<int> ids, double (*cardWidth)(double available),
                                   QWidget* parent)
    : QWidget(parent), ids_(std::move(ids)), cardWidth_(cardWidth)
{
    setObjectName(objectName);
    setMinimumHeight(int(std::ceil(44 / kDdzCardAspect)) + 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Passing the whole count as cards per row keeps the deck from wrapping. The 24 leaves 12 on each
// side of the row at its widest cards.
QSize CardsRuleDeckRow::sizeHint() const
{
    const int perRow = int(ids_.size());
    return QSizeF(DdzCardRow::sizeOf(ids_.size(), 44, 0.42, perRow).width() + 24, 44 / kDdzCardAspect + 2).toSize();
}

void CardsRuleDeckRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The card width is worked out again at each paint, so a resize needs no stored layout to be
    // refreshed.
    const double w = shownCardWidth();
    const int perRow = int(ids_.size());
    const QSizeF size = DdzCardRow::sizeOf(ids_.size(), w, 0.42, perRow);
    const auto places = DdzCardRow::placesOf(ids_.size(), w, 0.42, perRow, DdzRowAlign::center);
    // Half the leftover width shifts every place: a row of 260 in a widget of 300 starts at 20.
    const double left = (width() - size.width()) / 2;
    for (std::size_t i = 0; i < ids_.size(); ++i)
        paintDdzCard(painter, QRectF(places[i] + QPointF(left, 0), QSizeF(w, w / kDdzCardAspect)), ids_[i], font().family(), {},
                     &art_);
}

namespace {

// The items side by side in a row at the foot of the column, the room left before and after them, and
// between them too when spread.
void cardsRuleRow(QVBoxLayout* column, std::initializer_list<QWidget*> items, int spacing, bool spread)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(spacing);
    line->addStretch(1);
    for (QWidget* item : items) {
        line->addWidget(item, 0, Qt::AlignCenter);
        // Three spread items get four equal stretches, one before, two between and one after;
        // unspread, just the two outer ones remain and the items stay `spacing` apart.
        if (spread) line->addStretch(1);
    }
    if (!spread) line->addStretch(1);
    column->addLayout(line);
}

} // namespace

void cardsRuleCentredRow(QVBoxLayout* column, std::initializer_list<QWidget*> items, int spacing)
{
    cardsRuleRow(column, items, spacing, false);
}

void cardsRuleSpreadRow(QVBoxLayout* column, std::initializer_list<QWidget*> items, int spacing)
{
    cardsRuleRow(column, items, spacing, true);
}

} // namespace kavo::cards
