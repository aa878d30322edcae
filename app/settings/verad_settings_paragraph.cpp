// The settings paragraph.
#include "settings/verad_settings_paragraph.h"

#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_text_block.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"

#include <QPainter>

#include <cmath>

namespace kavo {
namespace {

VeradTextBlock blockOf(const QWidget* widget, const QString& text, const VeradSettingsParagraph::Style& style)
{
    // An empty style function means the settings detail style. The block is built anew for each
    // measurement and each paint, so font and colour come from the current scopes and there is no
    // cache to invalidate.
    const VeradTextStyle s = style ? style(widget) : veradSettingsDetailStyle(widget);
    return {text, veradContextFont(widget, s), s.color, std::nullopt};
}

} // namespace

VeradSettingsParagraph::VeradSettingsParagraph(QString text, double sidePadding, Style style, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), side_(sidePadding), style_(std::move(style))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
    // A change in the scopes around the widget can change the font and with it the wrapped height,
    // so the layout has to ask again.
    veradWatchScopes(this, [this] { updateGeometry(); });
}

void VeradSettingsParagraph::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

int VeradSettingsParagraph::heightForWidth(int width) const
{
    // Rounded up so a fractional height does not cut the last line. Painting takes its width from
    // textWidth() too, so the text wraps as measured: 320 px with 16 px sides leaves 288 px.
    return int(std::ceil(blockOf(this, text_, style_).height(textWidth(width))));
}

QSize VeradSettingsParagraph::sizeHint() const
{
    // Before the first layout there is no width to wrap at, so 320 px stands in.
    const int w = width() > 0 ? width() : 320;
    return {w, heightForWidth(w)};
}

QSize VeradSettingsParagraph::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 320)}; }

void VeradSettingsParagraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    blockOf(this, text_, style_).paint(painter, QPointF(side_, 0), textWidth(width()), layoutDirection());
}

} // namespace kavo
