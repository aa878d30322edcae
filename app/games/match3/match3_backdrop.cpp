// The backdrop's gradient and its seeded bokeh circles.
#include "games/match3/match3_backdrop.h"

#include "games/match3/match3_gems.h"
#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <random>

namespace kavo::match3 {

// Paints a vertical two-colour wash and scatters sixteen soft circles over it, in tones chosen by
// the dark flag. M3Backdrop calls it on each paint with its whole area and lays the child widget
// on top.
void paintM3Backdrop(QPainter& painter, const QRectF& area, bool dark)
{
    QLinearGradient wash(area.topLeft(), area.bottomLeft());
    wash.setColorAt(0, QColor::fromRgba(dark ? 0xFF15173A : 0xFFF3EEFF));
    wash.setColorAt(1, QColor::fromRgba(dark ? 0xFF0B0C22 : 0xFFE2F0FF));
    painter.fillRect(area, wash);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) {
        // Drawn in separate statements to fix their order; as arguments of one call they could be
        // evaluated in any order and change the picture.
        const double u1 = unit(random);
        const double u2 = unit(random);
        const double u3 = unit(random);
        const QPointF centre(area.left() + u1 * area.width(), area.top() + u2 * area.height());
        // Ranges from 18 to 78 and does not scale with the area; a draw of 0.5 gives 48.
        const double radius = 18 + 60 * u3;
        QColor glow = m3Color(i % 6).glow;
        glow.setAlphaF(dark ? 0.10 : 0.13);
        // Same hue with no opacity, so the circle fades out without a tint at its rim.
        QColor clear = glow;
        clear.setAlphaF(0);
        QRadialGradient spot(centre, radius);
        spot.setColorAt(0, glow);
        spot.setColorAt(1, clear);
        painter.setBrush(spot);
        painter.drawEllipse(centre, radius, radius);
    }
}

M3Backdrop::M3Backdrop(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the child a child of this widget, which then deletes it.
    layout->addWidget(child_);
    veradWatchScopes(this);
}

void M3Backdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintM3Backdrop(painter, QRectF(rect()), gameTokens(this).isDark());
}

} // namespace kavo::match3
