// Arrangement, painting and input of the switch row.
#include "settings/verad_settings_switch_row.h"

#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_rules.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_tap.h"
#include "settings/verad_settings_text_block.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_switch.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kavo {

// Measures, places and paints the row from one calculation. arrange() turns a width into boxes,
// text blocks and a height; heightForWidth(), place() and paintEvent() each call it, so the asked
// height, the child widgets and the painted text agree. A tap or a request of the switch goes to
// the handler with the wanted value, while value_ itself changes only in setValue(). Whether a
// handler is set decides the enabled state, and followEnabled() carries that to the switch, focus
// and cursor.
struct VeradSettingsSwitchRow::Arrangement {
    bool stacked = false;
    VeradTextBlock title;
    VeradTextBlock subtitle;
    QRect icon;
    QRect text;
    QRect control;
    int height = kMinHeight;
};

VeradSettingsSwitchRow::VeradSettingsSwitchRow(QString title, QString subtitle, VeradSettingsIcon* icon, bool value,
                                               std::function<void(bool)> onChanged, QString key, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), subtitle_(std::move(subtitle)), icon_(icon),
      switch_(new VeradSwitch(value, this)), value_(value), onChanged_(std::move(onChanged))
{
    setObjectName(key.isEmpty() ? QStringLiteral("settings-switch-row") : key);
    installVeradSettingsAccessible();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    icon_->setParent(this);
    // The row is the one stop of the keyboard; the switch follows it.
    switch_->setFocusPolicy(Qt::NoFocus);
    connect(switch_, &VeradSwitch::changeRequested, this, [this](bool next) {
        // Calls a copy: the handler may call setOnChanged() on this row, which would otherwise
        // destroy the function while it runs.
        if (const auto changed = onChanged_) changed(next);
    });
    tap_ = new VeradSettingsTap(this, [this] { return enabled(); }, [this] { tap(); });
    followEnabled();
    // A change of theme, view or text scale can move the boxes without any resize, so the children
    // are placed here too.
    veradWatchScopes(this, [this] {
        updateGeometry();
        place();
        update();
    });
}

void VeradSettingsSwitchRow::setValue(bool value)
{
    // tap() negates value_ and accessibleState() reports it, so it has to change together with the
    // switch.
    value_ = value;
    switch_->setValue(value);
}

void VeradSettingsSwitchRow::setOnChanged(std::function<void(bool)> onChanged)
{
    // Read before the move below, since enabled() looks at onChanged_. Swapping one handler for
    // another changes nothing visible and stops early.
    const bool was = enabled();
    onChanged_ = std::move(onChanged);
    if (enabled() == was) return;
    followEnabled();
    update();
}

void VeradSettingsSwitchRow::followEnabled()
{
    switch_->setEnabled(enabled());
    setFocusPolicy(enabled() ? Qt::StrongFocus : Qt::NoFocus);
    if (enabled()) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
}

void VeradSettingsSwitchRow::setSubtitle(const QString& subtitle)
{
    if (subtitle == subtitle_) return;
    subtitle_ = subtitle;
    updateGeometry();
    update();
}

// Asks the current parent each time, so the answer follows a row that is moved into or out of a
// group.
bool VeradSettingsSwitchRow::ownCard() const { return !VeradSettingsGroup::contains(parentWidget()); }

bool VeradSettingsSwitchRow::stacked() const { return arrange(width()).stacked; }

QRgb VeradSettingsSwitchRow::titleColor() const { return arrange(width()).title.color; }

VeradSettingsSwitchRow::Arrangement VeradSettingsSwitchRow::arrange(int width) const
{
    Arrangement a;
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // Stacking depends on the width of the surrounding view and its text scale, not on the row's
    // own width.
    a.stacked = veradSettingsSwitchRowStacked(VeradViewScope::layoutOf(this).size.width(), VeradViewScope::textScaleOf(this));
    const VeradTextStyle titleStyle = veradSettingsTitleStyle(this, enabled() ? tokens.ink : tokens.inkSecondary);
    const VeradTextStyle subtitleStyle = veradSettingsDetailStyle(this);
    a.title = {title_, veradContextFont(this, titleStyle), titleStyle.color, std::nullopt};
    a.subtitle = {subtitle_, veradContextFont(this, subtitleStyle), subtitleStyle.color, std::nullopt};
    const int margin = icon_->shadowMargin();
    // The icon's hint includes room for its shadow on every side. With a hint of 56 and a margin
    // of 8 the layout counts 40; place() adds the margin back.
    const QSize iconSize = icon_->sizeHint() - QSize(2 * margin, 2 * margin);
    const QSize control = switch_->sizeHint();
    const auto textHeight = [&a](int w) {
        double h = a.title.height(w);
        if (!a.subtitle.text.isEmpty()) h += 2 + a.subtitle.height(w);
        return int(std::ceil(h));
    };
    // Padding: start 16, top 6, end 12, bottom 6.
    const int left = 16;
    const int right = width - 12;
    // Stacked: icon and switch share the top line, the text takes the full width below. With an
    // icon 40 high, a switch 32 high and text 44 high, the height is 6 + 40 + 4 + 44 + 4 + 6 =
    // 104, and the text starts at 50.
    if (a.stacked) {
        const int top = std::max(iconSize.height(), control.height());
        const int textH = textHeight(right - left);
        a.height = std::max(kMinHeight, 6 + top + 4 + textH + 4 + 6);
        a.icon = QRect(QPoint(left, 6 + (top - iconSize.height()) / 2), iconSize);
        a.control = QRect(QPoint(right - control.width(), 6 + (top - control.height()) / 2), control);
        a.text = QRect(left, 6 + top + 4, right - left, textH);
    } else {
        const int x = left + iconSize.width() + 14;
        // What is left between icon and switch: at width 360, with an icon 40 wide and a switch 52
        // wide, x is 70 and the text gets 348 - 52 - 8 - 70 = 218. A very narrow row gives 0
        // instead of a negative width.
        const int textW = std::max(0, right - control.width() - 8 - x);
        const int textH = textHeight(textW);
        a.height = std::max(kMinHeight, std::max({textH, iconSize.height(), control.height()}) + 12);
        // Taken from the final height, so a row raised to kMinHeight still centres its parts: at
        // 56 this is 44, and an icon 40 high sits at 8.
        const int middle = a.height - 12;
        a.icon = QRect(QPoint(left, 6 + (middle - iconSize.height()) / 2), iconSize);
        a.text = QRect(x, 6 + (middle - textH) / 2, textW, textH);
        a.control = QRect(QPoint(right - control.width(), 6 + (middle - control.height()) / 2), control);
    }
    const QRect whole(0, 0, width, a.height);
    // The boxes above are worked out left to right; this mirrors them for right-to-left layouts.
    // In a row 360 wide, an icon 40 wide at 16 moves to 304.
    for (QRect* box : {&a.icon, &a.text, &a.control}) *box = QStyle::visualRect(layoutDirection(), whole, *box);
    return a;
}

void VeradSettingsSwitchRow::place()
{
    const Arrangement a = arrange(width());
    const int m = icon_->shadowMargin();
    icon_->setGeometry(a.icon.adjusted(-m, -m, m, m));
    switch_->setGeometry(a.control);
}

int VeradSettingsSwitchRow::heightForWidth(int width) const { return arrange(width).height; }

QSize VeradSettingsSwitchRow::sizeHint() const
{
    // The height at the width the row has (a guess before it has one).
    const int w = width() > 0 ? width() : 320;
    return {w, heightForWidth(w)};
}

void VeradSettingsSwitchRow::paintEvent(QPaintEvent*)
{
    const Arrangement a = arrange(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // Order matters: card, press tint and focus ring go first, so the text stays on top of them.
    if (ownCard()) VeradSettingsCard::paintCard(painter, QRectF(rect()), VeradSettingsCard::kTileRadius, this);
    if (tap_->pressed()) painter.fillRect(rect(), QColor::fromRgba(tokens.fillSubtle));
    if (veradShowsFocusRing(this)) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 14, 14);
        veradPaintFocusRing(painter, ring, tokens);
    }
    a.title.paint(painter, a.text.topLeft(), a.text.width(), layoutDirection());
    // The offset of 2 has to match the gap in arrange()'s textHeight, or the subtitle leaves the
    // space measured for it.
    if (!a.subtitle.text.isEmpty())
        a.subtitle.paint(painter, QPointF(a.text.left(), a.text.top() + a.title.height(a.text.width()) + 2),
                         a.text.width(), layoutDirection());
}

void VeradSettingsSwitchRow::resizeEvent(QResizeEvent* event)
{
    // Another width gives another height: the holder asks again.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
    place();
}

bool VeradSettingsSwitchRow::event(QEvent* event)
{
    // Shown in its final place: the view and text scale around it may differ from when it was laid out.
    if (event->type() == QEvent::Show) updateGeometry();
    // Outside any group the row is its own card, with the card's shadows.
    if (event->type() == QEvent::Show && !shadowCast_ && ownCard()) {
        shadowCast_ = true;
        veradCastSettingsShadow(this, VeradSettingsCard::kTileRadius);
    }
    // The focus ring is part of this widget's own painting, so gaining or losing focus needs a
    // repaint.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::event(event);
}

void VeradSettingsSwitchRow::tap()
{
    // Only asks: value_ stays as it is, so two taps on an off row both request true until
    // setValue() is called. Without a handler nothing happens.
    if (const auto changed = onChanged_) changed(!value_);
}

QAccessible::State VeradSettingsSwitchRow::accessibleState() const
{
    QAccessible::State state;
    state.checkable = true;
    state.checked = value_;
    state.disabled = !enabled();
    return state;
}

} // namespace kavo
