// The settings page title.
#include "settings/verad_settings_title.h"

#include "settings/verad_settings_rules.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kavo {
namespace {
// The start margin is taken off both sides, so the text has the width less 8; top and bottom add
// 24 to the height.
constexpr int kStart = 4;
constexpr int kTop = 8;
constexpr int kBottom = 16;
} // namespace

VeradSettingsTitle::VeradSettingsTitle(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title))
{
    setObjectName(QStringLiteral("settings-page-title"));
    installVeradSettingsAccessible();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // View height and text scale decide the font, and the theme its colour, so a scope change
    // needs both a new size and a repaint.
    veradWatchScopes(this, [this] {
        updateGeometry();
        update();
    });
}

void VeradSettingsTitle::setTitle(const QString& title)
{
    if (title == title_) return;
    title_ = title;
    updateGeometry();
    update();
}

double VeradSettingsTitle::fontSize() const
{
    // Taken from the height of the view, not of this widget, so resizing the title does not alter
    // its own font size.
    return veradSettingsTitleMetrics(VeradViewScope::layoutOf(this).size.height(), VeradViewScope::textScaleOf(this)).size;
}

double VeradSettingsTitle::lineHeight() const
{
    return veradSettingsTitleMetrics(VeradViewScope::layoutOf(this).size.height(), VeradViewScope::textScaleOf(this))
        .lineHeight;
}

QFont VeradSettingsTitle::baseFont() const
{
    const VeradSettingsTitleMetrics metrics =
        veradSettingsTitleMetrics(VeradViewScope::layoutOf(this).size.height(), VeradViewScope::textScaleOf(this));
    QFont font;
    // QFont accepts only pixel sizes above 0, hence the lower bound of 1.
    font.setPixelSize(std::max(1, int(std::lround(metrics.size))));
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, metrics.letterSpacing);
    return font;
}

QFont VeradSettingsTitle::drawnFont() const
{
    QFont font = baseFont();
    // Rounded down to stay on the narrow side: at 34 px, a natural width of 400 in a room of 300
    // gives floor(25.5) = 25. With no room at all the base size is kept.
    const double room = width() - 2 * kStart;
    const double natural = QFontMetricsF(font).horizontalAdvance(title_);
    // Shrunk, never wrapped: the whole line fits the width.
    if (natural > room && room > 0) font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * room / natural))));
    return font;
}

QSize VeradSettingsTitle::sizeHint() const
{
    // Measured with the unshrunk font: drawnFont() depends on the current width, so a hint built
    // on it would follow the width it is meant to suggest.
    return {int(QFontMetricsF(baseFont()).horizontalAdvance(title_)) + 2 * kStart,
            int(std::ceil(lineHeight())) + kTop + kBottom};
}

// A minimum width of 0 lets a layout squeeze the title, which then shrinks its font; the height
// stays that of the full size.
QSize VeradSettingsTitle::minimumSizeHint() const { return {0, sizeHint().height()}; }

void VeradSettingsTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(drawnFont());
    painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).ink));
    // The box keeps the unshrunk line height, so a shrunk title stays centred in the same space.
    const QRectF box(kStart, kTop, width() - 2 * kStart, lineHeight());
    painter.drawText(box, int(Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine), title_);
}

} // namespace kavo
