// The placeholder avatar.
#include "home/home_avatar.h"

#include "verad/verad_tokens.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace kavo {

// Draws a disc tinted by the name's hash with the name's first grapheme centred on it, and leaves
// the painter's state as it was.
void HomeAvatar::paint(QPainter& painter, const QRectF& disc, const QString& name, const VeradTokens& tokens)
{
    // A stable hue per name, soft enough for the ink on it in either brightness.
    const int hue = int(qHash(name) % 360);
    // The canvas's grey level decides the brightness: below 128 the disc gets lightness 70 of 255,
    // else 205.
    const bool dark = qGray(tokens.canvas) < 128;
    const QColor fill = QColor::fromHsl(hue, 120, dark ? 70 : 205);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name.trimmed());
    const int end = graphemes.toNextBoundary();
    // An empty or all-blank name has no boundary to move to, so end is not positive and the disc
    // shows a question mark.
    const QString initial = end > 0 ? name.trimmed().left(end).toUpper() : QStringLiteral("?");
    QFont font = painter.font();
    font.setPixelSize(int(disc.height() * 0.42));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(disc, Qt::AlignCenter, initial);
    painter.restore();
}

} // namespace kavo
