// The inset outline field: the border under the line edit's own text, caret and selection.
#include "verad/verad_text_field.h"

#include "verad/verad_color.h"
#include "verad/verad_inset_outline_border.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

VeradTextField::VeradTextField(const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setProperty(kInsetProperty, true);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFrame(false);
    veradWatchScopes(this, [this] {
        applyTheme();
        update();
    });
    applyTheme();
}

// Base is transparent because QLineEdit paints after the pill and would otherwise cover its fill.
// The side margins of 14 keep the text clear of the rounded ends.
void VeradTextField::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    setFont(veradContextFont(this, theme.textTheme[VeradTextRole::bodyLarge]));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, QColor::fromRgba(theme.tokens.ink));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(theme.looks.fieldHint));
    p.setColor(QPalette::Highlight, QColor::fromRgba(theme.looks.selection));
    setPalette(p);
    setTextMargins(14, 0, 14, 0);
    updateGeometry();
}

void VeradTextField::setError(bool error)
{
    error_ = error;
    update();
}

QRectF VeradTextField::pill() const
{
    const VeradInsetOutlineInputBorder border{{}, 0, 4, kInset};
    // The 0.75 inset must stay equal to the one in paintEvent(), which takes its corner radius
    // from this rectangle.
    return border.visibleRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
}

QSize VeradTextField::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Never under 52: a font 20 high needs 20 + 8 + 20 = 48 and gets 52, one 30 high gets 58.
    return {240, int(std::ceil(std::max(52.0, metrics.height() + 2 * kInset + 20)))};
}

QSize VeradTextField::minimumSizeHint() const { return {80, sizeHint().height()}; }

void VeradTextField::paintEvent(QPaintEvent* event)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const QRectF outer = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // Half the pill's height makes both ends full half circles.
    const double radius = pill().height() / 2;
    VeradBorderSide side{theme.tokens.line, 1};
    // Error is tested first, so a focused field with bad input keeps the error line.
    if (error_)
        side = {theme.looks.fieldErrorLine, theme.looks.fieldErrorWidth + 0.5};
    else if (hasFocus())
        side = {theme.looks.fieldFocusLine, theme.looks.fieldFocusWidth};
    const VeradInsetOutlineInputBorder border{side, radius, 4, kInset};
    {
        // The inner block ends this painter before QLineEdit::paintEvent() opens its own; two
        // painters may not be active on one widget at once. The opacity for a disabled field ends
        // with it, so it fades the box and not the text.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.45);
        painter.fillPath(border.outerPath(outer), QColor::fromRgba(theme.looks.fieldFill));
        border.paint(painter, outer);
    }
    QLineEdit::paintEvent(event);
}

} // namespace kavo
