// Registration of the filled icon face and the code points of the filled forms.
#include "verad/verad_icon_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo {

bool registerVeradIconFont()
{
    // The database is the process's: a second registration would add a second copy of the face.
    if (QFontDatabase::hasFamily(kVeradFilledFamily)) return true;
    return QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/KavoSymbolsFilled.ttf")) >= 0;
}

void paintVeradFacePoint(QPainter& painter, char32_t point, const QRectF& box, QRgb color)
{
    QFont face(kVeradFilledFamily);
    face.setPixelSize(std::max(1, int(std::lround(box.height()))));
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(face);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&point, 1));
    painter.restore();
}

std::optional<char32_t> veradFilledCodePoint(VeradGlyph glyph)
{
    switch (glyph) {
    case VeradGlyph::chat: return 0xE0CA;   // chat_bubble
    case VeradGlyph::circle: return 0xE87A; // explore
    case VeradGlyph::games: return 0xEA28;  // sports_esports
    case VeradGlyph::person: return 0xE7FD; // person
    case VeradGlyph::people: return 0xF233; // groups
    case VeradGlyph::bell: return 0xE7F4;   // notifications
    case VeradGlyph::mail: return 0xE158;   // mail
    default: return std::nullopt;
    }
}

std::optional<GemIconData> veradFilledGem(VeradGlyph glyph)
{
    const std::optional<char32_t> point = veradFilledCodePoint(glyph);
    if (!point || !QFontDatabase::hasFamily(kVeradFilledFamily)) return std::nullopt;
    return GemIconData::fromFont(*point, kVeradFilledFamily);
}

GemIconData veradSelectedGem(VeradGlyph glyph) { return veradFilledGem(glyph).value_or(GemIconData::fromGlyph(glyph)); }

} // namespace kavo
