// Paints every glyph of the set as a line glyph and as a gem, in light and dark, on one sheet and writes
// it as a PNG, so a person can look the set over. Usage: verad_gallery [out.png] [pixel ratio]
#include "verad/gem_icon.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_tokens.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cmath>

using namespace kavo;

namespace {

// Lengths here are logical units; the pixel ratio enters only through the sheet's size and the
// ratio passed to the icon painters.
constexpr int kColumns = 8;
constexpr double kCellWidth = 124;
constexpr double kCellHeight = 92;
constexpr double kHeader = 44;
constexpr double kIcon = 28;

QRgb toneOf(VeradGlyph glyph, const VeradTokens& tokens)
{
    // A glyph whose tone has no colour of its own falls back to the theme's accent, so the result
    // can differ between the light and dark halves.
    return veradToneColor(veradToneOfGlyph(glyph)).value_or(tokens.accent);
}

void paintHalf(QPainter& painter, const VeradTokens& tokens, const QString& title, double ratio)
{
    // Integer division rounded up, so a partly filled last row still gets its height: 17 glyphs
    // give (17 + 7) / 8 = 3 rows.
    const int rows = (kVeradGlyphCount + kColumns - 1) / kColumns;
    const QRectF area(0, 0, kColumns * kCellWidth, kHeader + rows * kCellHeight);
    painter.fillRect(area, QColor::fromRgba(tokens.canvas));

    QFont titleFont = painter.font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(QRectF(16, 0, area.width() - 32, kHeader), Qt::AlignVCenter | Qt::AlignLeft, title);

    // This copies the title font just set on the painter, so bold has to be switched off again.
    QFont labelFont = painter.font();
    labelFont.setPixelSize(11);
    labelFont.setBold(false);
    for (int i = 0; i < kVeradGlyphCount; ++i) {
        const VeradGlyph glyph = veradGlyphAt(i);
        const QPointF cell((i % kColumns) * kCellWidth, kHeader + (i / kColumns) * kCellHeight);
        const QRectF card(cell + QPointF(6, 4), QSizeF(kCellWidth - 12, kCellHeight - 8));
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
        painter.setBrush(QColor::fromRgba(tokens.surface));
        painter.drawRoundedRect(card, 10, 10);

        const QRgb color = toneOf(glyph, tokens);
        // The save and restore pair keeps this translation from adding to the next one, as both
        // icons are placed from the card's corner. In a card 112 wide the glyph spans 18 to 46 and
        // the gem 66 to 94.
        painter.save();
        painter.translate(card.left() + 18, card.top() + 12);
        paintVeradGlyph(painter, glyph, QSizeF(kIcon, kIcon), color, ratio);
        painter.restore();

        painter.save();
        painter.translate(card.right() - 18 - kIcon, card.top() + 12);
        paintGemIcon(painter, GemIconData::fromGlyph(glyph), kIcon, color, {}, QSizeF(kIcon, kIcon), ratio);
        painter.restore();

        painter.setFont(labelFont);
        painter.setPen(QColor::fromRgba(tokens.inkSecondary));
        painter.drawText(QRectF(card.left(), card.bottom() - 30, card.width(), 24), Qt::AlignCenter,
                         veradGlyphName(glyph));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = args.size() > 1 ? args[1] : QStringLiteral("verad_gallery.png");
    bool ratioOk = false;
    double ratio = args.size() > 2 ? args[2].toDouble(&ratioOk) : 2.0;
    if (args.size() > 2 && (!ratioOk || !(ratio >= 1 && ratio <= 4))) {
        QTextStream(stderr) << "pixel ratio must be a number from 1 to 4\n";
        return 2;
    }

    // Must match the size worked out in paintHalf, or the halves would overlap or be cut off.
    const int rows = (kVeradGlyphCount + kColumns - 1) / kColumns;
    const QSizeF half(kColumns * kCellWidth, kHeader + rows * kCellHeight);
    // Rounding up keeps a fractional last pixel: two halves of 992 at ratio 1.3 need 2579.2, so
    // 2580 pixels.
    QImage sheet(int(std::ceil(half.width() * 2 * ratio)), int(std::ceil(half.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that it draws in logical units.
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintHalf(painter, VeradTokens::of(VeradBrightness::light), QStringLiteral("Light"), ratio);
        // paintHalf draws from the origin, so the dark half is moved right by one half's width.
        painter.translate(half.width(), 0);
        paintHalf(painter, VeradTokens::of(VeradBrightness::dark), QStringLiteral("Dark"), ratio);
    }
    if (!sheet.save(out, "PNG")) {
        QTextStream(stderr) << "could not write " << out << "\n";
        return 1;
    }
    QTextStream(stdout) << "wrote " << out << " (" << kVeradGlyphCount << " glyphs, " << sheet.width() << " x "
                        << sheet.height() << " pixels)\n";
    return 0;
}
