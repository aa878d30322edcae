/*
 * Paints the glyph at the left and two lines of text beside it, every length being a layout pixel
 * times kScale. The text size is settled first, since the second line's font and the vertical
 * centring of both lines derive from it.
 */
#include "translation_attribution.h"

#include "verad/verad_glyph_icon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

QImage drawTranslationAttribution()
{
    constexpr int kScale = 3;
    constexpr double kWidth = 130 * kScale;
    constexpr double kHeight = 30 * kScale;
    constexpr double kPad = 4 * kScale;
    constexpr double kGlyph = 16 * kScale;
    const QRgb ink = qRgb(0x3c, 0x40, 0x43);
    QImage image(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The saved state keeps the glyph's shift, 12 across and (90 - 48) / 2 = 21 down, from moving
    // the text as well.
    painter.save();
    painter.translate(kPad, (kHeight - kGlyph) / 2);
    kavo::paintVeradGlyph(painter, kavo::VeradGlyph::translate, QSizeF(kGlyph, kGlyph), qRgb(0x1a, 0x73, 0xe8), 1.0);
    painter.restore();
    const double left = kPad + kGlyph + 5 * kScale;
    const QString said = QStringLiteral("Translated on this device");
    QFont line(QStringLiteral("DejaVu Sans"));
    // As large as fits beside the glyph, at most 9 px.
    for (int size = 9 * kScale; size > 4 * kScale; --size) {
        line.setPixelSize(size);
        // The text starts at 12 + 48 + 15 = 75, which leaves 390 - 75 - 12 = 303 pixels. Sizes are
        // tried from 27 down to 13, and 13 stays if none fits.
        if (QFontMetricsF(line).horizontalAdvance(said) <= kWidth - left - kPad) break;
    }
    QFont name = line;
    name.setPixelSize(line.pixelSize() + kScale);
    name.setBold(true);
    const QFontMetricsF lineMetrics(line);
    const QFontMetricsF nameMetrics(name);
    const double top = (kHeight - lineMetrics.height() - nameMetrics.height()) / 2;
    painter.setPen(QColor::fromRgb(ink));
    painter.setFont(line);
    painter.drawText(QPointF(left, top + lineMetrics.ascent()), said);
    painter.setFont(name);
    painter.setPen(QColor::fromRgb(qRgb(0x20, 0x21, 0x24)));
    painter.drawText(QPointF(left, top + lineMetrics.height() + nameMetrics.ascent()), QStringLiteral("· Apertium"));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
