// Cards, groups, panels and tiles of the settings.
#include "settings/verad_settings_group.h"

#include "settings/verad_settings_accessible.h"
#include "settings/verad_settings_text_block.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_cast_shadow.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {
namespace {

// The group's heading: body small, weight 600, secondary ink; read out as a heading.
class GroupHeading final : public QWidget, public VeradSettingsNode {
public:
    // The size policy and the overridden height-for-width methods work together: the layout asks
    // for the height at the width it gives, so a heading that wraps to two lines gets two lines of
    // room.
    GroupHeading(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        setObjectName(QStringLiteral("settings-group-title"));
        installVeradSettingsAccessible();
        // A scope change can bring another font as well as other colours, so the height is asked
        // for again before the repaint; a repaint alone would keep the old height.
        veradWatchScopes(this, [this] {
            updateGeometry();
            update();
        });
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Heading; }
    QString accessibleText() const override { return text_; }

    bool hasHeightForWidth() const override { return true; }
    // The text wraps at the width less 16 px on either side, the same width paintEvent() uses, so
    // the measured and painted lines agree. The 8 px are room below the text: a block 17.2 px high
    // gives 18 + 8 = 26.
    int heightForWidth(int width) const override { return int(std::ceil(block().height(width - 32))) + 8; }
    QSize sizeHint() const override
    {
        // Before the first layout the width may be 0, which would leave a negative text width; 200
        // stands in until there is a real one.
        const int w = width() > 0 ? width() : 200;
        return {w, heightForWidth(w)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        block().paint(painter, QPointF(16, 0), width() - 32, layoutDirection());
    }

private:
    // Built anew for each measurement and each paint, so both follow the current theme and nothing
    // has to be invalidated when it changes.
    [[nodiscard]] VeradTextBlock block() const
    {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        VeradTextStyle style = theme.textTheme[VeradTextRole::bodySmall];
        style.weight = 600;
        return {text_, veradContextFont(this, style), theme.tokens.inkSecondary, std::nullopt};
    }

    QString text_;
};

// The footer's padding: start 16, top 8, end 16.
QWidget* footerBox(QWidget* footer)
{
    // Made without a parent: the group's layout takes the box in when it is added, as the box's
    // own layout takes in the footer.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 8, 16, 0);
    layout->addWidget(footer);
    return box;
}

} // namespace

VeradSettingsCard::VeradSettingsCard(double radius, std::optional<double> dividerIndent, QWidget* parent)
    : QWidget(parent), radius_(radius), dividerIndent_(dividerIndent), column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("settings-card"));
    // At least as high as its children at its width; the holder decides about room beyond.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column_->setContentsMargins(0, 0, 0, 0);
    // With dividers the 1 px of spacing is the strip paintEvent() draws the line in. Without it
    // the line would fall under the child above, since children paint over their parent.
    column_->setSpacing(dividerIndent ? 1 : 0);
    veradWatchScopes(this);
}

void veradCastSettingsShadow(QWidget* card, double radius)
{
    // The look is a callback that reads the card's rectangle and theme tokens when it runs, so it
    // carries no size or colour fixed at the time of this call.
    veradCastShadow(card, veradShadowBleed(VeradElevation::e2()), [card, radius] {
        return VeradShadowLook{QRectF(card->rect()), radius, VeradThemeScope::tokensOf(card).e2()};
    });
}

void VeradSettingsCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the card is hidden and shown; the flag keeps it to one cast
    // per card.
    if (shadowCast_) return;
    shadowCast_ = true;
    veradCastSettingsShadow(this, radius_);
}

QPainterPath VeradSettingsCard::shapeIn(const QWidget* widget) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    // The card must be the widget itself or an ancestor of it, as mapFrom() requires. For a row at
    // y 57 in the card the offset is (0, -57), so the outline starts above the row and the row can
    // clip to the card's corners.
    const QPoint offset = widget->mapFrom(this, QPoint(0, 0));
    return path.translated(offset);
}

VeradSettingsCard* VeradSettingsCard::enclosing(const QWidget* widget)
{
    // Climbs from the widget itself, so the nearest card wins when cards are nested; a null widget
    // gives nullptr at once.
    for (const QWidget* level = widget; level != nullptr; level = level->parentWidget())
        if (auto* card = qobject_cast<VeradSettingsCard*>(const_cast<QWidget*>(level))) return card;
    return nullptr;
}

void VeradSettingsCard::paintCard(QPainter& painter, const QRectF& box, double radius, const QObject* context)
{
    // The painter belongs to the caller, who gets its pen, brush and render hints back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(context).surface));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

void VeradSettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), radius_, this);
    if (!dividerIndent_) return;
    // A 1 px line in each gap between consecutive children, from the indent to the end edge.
    const QRgb line = VeradThemeScope::tokensOf(this).line;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int indent = int(*dividerIndent_);
    bool first = true;
    for (int i = 0; i < column_->count(); ++i) {
        // Hidden children and items without a widget are passed over, so no line stands above the
        // first visible row. With rows 56 px high, the second lies at y 57 and its line at y 56,
        // in the gap.
        QWidget* child = column_->itemAt(i)->widget();
        if (child == nullptr || child->isHidden()) continue;
        if (!first) {
            const int y = child->y() - 1;
            // At width 400 and indent 66 both cases are 334 px wide: from x 66 when reading left
            // to right, from x 0 when reading right to left.
            painter.fillRect(rtl ? QRect(0, y, width() - indent, 1) : QRect(indent, y, width() - indent, 1),
                             QColor::fromRgba(line));
        }
        first = false;
    }
}

// The card is made without a parent and gets one when the layout takes it in. The order of the
// addWidget() calls is the order on screen: heading, card, footer.
VeradSettingsGroup::VeradSettingsGroup(std::vector<QWidget*> children, std::optional<QString> title, QWidget* footer,
                                       double dividerIndent, QWidget* parent)
    : QWidget(parent), card_(new VeradSettingsCard(VeradSettingsCard::kGroupRadius, dividerIndent))
{
    setObjectName(QStringLiteral("settings-group"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (title) layout->addWidget(new GroupHeading(*title, this));
    layout->addWidget(card_);
    if (footer != nullptr) layout->addWidget(footerBox(footer));
    for (QWidget* child : children) addRow(child);
}

// Also usable after construction. The card paints the dividers, not the rows, so it has to be
// repainted when a row joins.
void VeradSettingsGroup::addRow(QWidget* row)
{
    card_->column()->addWidget(row);
    card_->update();
}

bool VeradSettingsGroup::contains(const QWidget* context) { return VeradSettingsCard::enclosing(context) != nullptr; }

// The padding sits on a box between the child and the card. With that box as the only row, the
// indent of 66 draws nothing; it would count only if addRow() were called later.
VeradSettingsGroup* veradSettingsPanel(QWidget* child, std::optional<QMargins> padding)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding.value_or(QMargins(16, 16, 16, 16)));
    layout->addWidget(child);
    return new VeradSettingsGroup({box}, std::nullopt, nullptr, 66);
}

// Without a divider indent the card has no spacing and paints no lines.
VeradSettingsTile::VeradSettingsTile(QWidget* child, QWidget* parent)
    : QWidget(parent), card_(new VeradSettingsCard(VeradSettingsCard::kTileRadius, std::nullopt, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
    card_->column()->addWidget(child);
}

} // namespace kavo
