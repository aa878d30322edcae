// The history search page's buttons, painted from the theme they stand in.
#include "conversation/history_search_button.h"

#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_type.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Shared by sizeHint and paintButton, so the room asked for and the room painted into change
// together.
constexpr double kGlyph = 20;
constexpr double kPadX = 14;
constexpr double kGap = 8;
constexpr int kIconSide = 40;

VeradTextStyle labelStyle() { return {14, 600, 0, 20, 0, std::nullopt}; }
VeradTextStyle detailStyle() { return {13, 400, 0, 18, 0, std::nullopt}; }

} // namespace

// The text has been moved into its member by the time the body runs, so the body reads only the
// member.
HistorySearchButton::HistorySearchButton(VeradGlyph glyph, QString text, Look look, QString key, QWidget* parent)
    : VeradPaintedButton(parent, 0.96), glyph_(glyph), text_(std::move(text)), look_(look)
{
    setObjectName(key);
    setAccessibleName(text_);
    // This look paints no text, so the tooltip is where a user sees its name.
    if (look_ == Look::icon) setToolTip(text_);
    setCursor(Qt::PointingHandCursor);
    // A repaint is enough, since paintButton looks the theme tokens up afresh each time.
    veradWatchScopes(this, [this] { update(); });
}

// Leaving out the detail clears the second line. Unchanged lines return early and cause no layout
// or repaint.
void HistorySearchButton::setLines(QString text, QString detail)
{
    if (text == text_ && detail == detail_) return;
    text_ = std::move(text);
    detail_ = std::move(detail);
    setAccessibleName(detail_.isEmpty() ? text_ : text_ + QLatin1Char(' ') + detail_);
    if (look_ == Look::icon) setToolTip(text_);
    // The size hint depends on both lines, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize HistorySearchButton::sizeHint() const
{
    if (look_ == Look::icon) return {kIconSide, kIconSide};
    const QFontMetricsF label(labelStyle().font());
    // A label 100 wide asks for 28 + 20 + 8 + 100 + 6 = 162; after the inset and padding,
    // paintButton has 104 left for it.
    double width = label.horizontalAdvance(text_);
    // One line needs 20 + 16 = 36 and is raised to 40; two lines need 38 + 16 = 54.
    double height = labelStyle().lineHeight;
    if (!detail_.isEmpty()) {
        width = std::max(width, QFontMetricsF(detailStyle().font()).horizontalAdvance(detail_));
        height += detailStyle().lineHeight;
    }
    // Two pixels of the border on each side, and a little room so that the label never elides at rest.
    return {int(std::ceil(kPadX * 2 + kGlyph + kGap + width + 6)), int(std::ceil(std::max(40.0, height + 16)))};
}

void HistorySearchButton::paintButton(QPainter& painter)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the antialiased edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A 40 px icon button has a box 38 high, so its radius of 19 makes a circle; the other looks
    // stop at 14.
    const double radius = look_ == Look::icon ? box.height() / 2 : std::min(14.0, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const bool enabled = isEnabled();
    QRgb ink = enabled ? tokens.accent : tokens.inkMuted;
    // The pill keeps its one fill under the pointer; the other looks are filled only while hovered
    // or pressed.
    if (look_ == Look::pill) painter.fillPath(shape, QColor::fromRgba(tokens.accentSoft));
    else if (underMouse() || isDown()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
    if (look_ == Look::icon) {
        ink = enabled ? tokens.inkSecondary : tokens.inkMuted;
        painter.save();
        painter.translate(box.center() - QPointF(kGlyph / 2, kGlyph / 2));
        paintVeradGlyph(painter, glyph_, {kGlyph, kGlyph}, ink, devicePixelRatioF());
        painter.restore();
        paintFocusRing(painter, shape);
        // Leaves before the text layout, which is why this branch paints its own focus ring.
        return;
    }
    const double lines = labelStyle().lineHeight + (detail_.isEmpty() ? 0 : detailStyle().lineHeight);
    // Centres the lines as one block: in a button 54 high, two lines take 38 and start at 27 - 19
    // = 8.
    const double top = box.center().y() - lines / 2;
    painter.save();
    painter.translate(box.left() + kPadX, box.center().y() - kGlyph / 2);
    paintVeradGlyph(painter, glyph_, {kGlyph, kGlyph}, ink, devicePixelRatioF());
    painter.restore();
    const double left = box.left() + kPadX + kGlyph + kGap;
    // Stays positive when the button is squeezed narrower than its glyph and padding.
    const double width = std::max(1.0, box.right() - kPadX - left);
    painter.setFont(labelStyle().font());
    // With a detail line the label takes the plain ink, and only the glyph keeps the accent or
    // muted colour.
    painter.setPen(QColor::fromRgba(detail_.isEmpty() ? ink : tokens.ink));
    const QFontMetricsF label(labelStyle().font());
    painter.drawText(QRectF(left, top, width, labelStyle().lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     label.elidedText(text_, Qt::ElideRight, width));
    if (!detail_.isEmpty()) {
        painter.setFont(detailStyle().font());
        painter.setPen(QColor::fromRgba(tokens.inkSecondary));
        const QFontMetricsF detail(detailStyle().font());
        painter.drawText(QRectF(left, top + labelStyle().lineHeight, width, detailStyle().lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, detail.elidedText(detail_, Qt::ElideRight, width));
    }
    // Painted last so that the fill and the text cannot cover it.
    paintFocusRing(painter, shape);
}

} // namespace kavo
