// Painted plain text of the task screens.
#include "tasks/screens/task_text.h"

#include "verad/verad_elided_lines.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kavo {

// Paints a text wrapped to a line limit in the font and colour of the theme around it. Measuring,
// shownLines and painting all go through textFont and linesAt, so the height a layout grants
// matches the lines drawn at that width. Changes to text, weight or scopes ask for a new layout
// and a repaint, while colour and alignment only repaint.
TaskText::TaskText(QString text, VeradTextRole role, Color color, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), role_(role), color_(std::move(color)), maxLines_(maxLines)
{
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    veradWatchScopes(this, [this] {
        updateGeometry();
        update();
    });
}

void TaskText::setText(const QString& text)
{
    // An equal text returns here, so setting it repeatedly costs no new layout.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void TaskText::setWeight(int weight)
{
    weight_ = weight;
    updateGeometry();
    update();
}

void TaskText::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void TaskText::setColor(Color color)
{
    color_ = std::move(color);
    update();
}

QFont TaskText::textFont() const
{
    VeradTextStyle style = VeradThemeScope::of(this).textTheme[role_];
    // A weight of 0 or less keeps the one the role has in the theme.
    if (weight_ > 0) style.weight = weight_;
    return veradContextFont(this, style);
}

QStringList TaskText::linesAt(int width) const
{
    if (text_.isEmpty() || width <= 0) return {};
    // A typed line break ends a line here as well.
    QString laid = text_;
    laid.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    // Without a limit the count is still capped, at 10'000 lines.
    return elidedLines(laid, textFont(), width, maxLines_ > 0 ? maxLines_ : 10'000);
}

QStringList TaskText::shownLines() const { return linesAt(width()); }

int TaskText::heightForWidth(int width) const
{
    const double line = QFontMetricsF(textFont()).height();
    // An empty text still takes one line, so the row keeps its height. Three lines of 18.4 make
    // 55.2, rounded up to 56.
    const qsizetype lines = std::max<qsizetype>(1, linesAt(width).size());
    return int(std::ceil(line * double(lines)));
}

QSize TaskText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // A text wider than 480 on one line prefers 480 and gets its height from wrapping there.
    const int width = int(std::ceil(std::min(metrics.horizontalAdvance(text_), 480.0)));
    return {width, heightForWidth(std::max(width, 1))};
}

QSize TaskText::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(textFont()).height()))};
}

void TaskText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont());
    // The colour function runs at each paint, so a theme change needs no new setColor.
    painter.setPen(QColor::fromRgba(color_(VeradThemeScope::tokensOf(this))));
    (void)drawElidedLines(painter, QRectF(rect()), linesAt(width()), alignment_);
}

QRgb taskMuted(const VeradTokens& tokens) { return tokens.inkMuted; }
QRgb taskAccent(const VeradTokens& tokens) { return tokens.accent; }
QRgb taskError(const VeradTokens& tokens) { return tokens.danger; }
QRgb taskInk(const VeradTokens& tokens) { return tokens.ink; }

} // namespace kavo
